// The screen stack's rules, watched through fake screens that log what happens to them.
#include "app/nav.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Screens and tests share this log. Lines stand in the order things happened, so comparing the
// whole vector checks order as well as content.
std::vector<std::string> g_log;
int g_made = 0;
// What the top screen does during its update; each test sets it.
std::function<void(const std::string& name, app::Ctx&)> g_onUpdate;

// Indexed by the numeric value of nav::Id, so the names must stay in the order of that enum.
const char* kNames[] = {"menu",   "settings", "about",  "licenses", "levels",
                        "hangar", "gallery",  "flight", "ending"};

class Fake : public app::Screen {
 public:
  explicit Fake(std::string name) : name_(std::move(name)) { g_log.push_back("make " + name_); }
  ~Fake() override { g_log.push_back("gone " + name_); }
  void update(app::Ctx& ctx) override {
    g_log.push_back("draw " + name_);
    // The hook is empty outside frame() unless a test sets it, and calling an empty std::function
    // would throw.
    if (g_onUpdate) g_onUpdate(name_, ctx);
  }
  void resumed() override { g_log.push_back("resumed " + name_); }

 private:
  std::string name_;
};

// Does no range check before indexing kNames, so it relies on nav handing it known ids only. Id
// Flight with argument 12 gives a screen named "flight:12".
std::unique_ptr<app::Screen> fakeFactory(nav::Id id, int arg) {
  ++g_made;
  const int v = static_cast<int>(id);
  return std::make_unique<Fake>(std::string(kNames[v]) + ":" + std::to_string(arg));
}

class Nav : public ::testing::Test {
 protected:
  void SetUp() override {
    nav::reset();
    nav::setFactory(&fakeFactory);
    g_onUpdate = nullptr;
    g_made = 0;
  }
  void TearDown() override {
    g_onUpdate = nullptr;
    // Reset comes before the clear, because screens destroyed here still write their "gone" lines,
    // which would otherwise leak into the next test.
    nav::reset();
    g_log.clear();
  }
  // Builds a stack of the given screens, one request per frame, then forgets the log.
  void build(std::initializer_list<nav::Id> ids) {
    bool first = true;
    for (nav::Id id : ids) {
      if (first)
        nav::root(id, 0);
      else
        nav::push(id, 0);
      first = false;
      // Each request needs its own update: a second one in the same frame would replace the first
      // and leave the stack short.
      nav::update(ctx);
    }
    g_log.clear();
  }
  // One frame in which the top screen makes the requests of fn.
  void frame(std::function<void()> fn) {
    g_onUpdate = [fn](const std::string&, app::Ctx&) { fn(); };
    nav::update(ctx);
    // Unhooked at once, so that a plain nav::update() later in the test draws without making the
    // requests again.
    g_onUpdate = nullptr;
  }
  app::Ctx ctx;
};

using Log = std::vector<std::string>;

TEST_F(Nav, RootOnAnEmptyStackAppliesWithoutDrawing) {
  EXPECT_TRUE(nav::empty());
  nav::root(nav::Id::Menu, 0);
  EXPECT_TRUE(nav::empty()) << "requests only record";
  nav::update(ctx);
  EXPECT_FALSE(nav::empty());
  EXPECT_EQ(g_log, (Log{"make menu:0"}));
}

TEST_F(Nav, PushIsAppliedAfterTheTopHasDrawnAndDrawsNextFrame) {
  build({nav::Id::Menu});
  frame([] { nav::push(nav::Id::About, 0); });
  nav::update(ctx);
  EXPECT_EQ(g_log, (Log{"draw menu:0", "make about:0", "draw about:0"}));
}

TEST_F(Nav, LastRequestOfAFrameWins) {
  build({nav::Id::Menu, nav::Id::Levels});
  frame([] {
    nav::pop();
    nav::push(nav::Id::About, 0);
  });
  EXPECT_EQ(g_log, (Log{"draw levels:0", "make about:0"}));
  g_log.clear();
  frame([] {
    nav::push(nav::Id::Settings, 0);
    nav::replace(nav::Id::Flight, 4);
    nav::push(nav::Id::Gallery, 0);
    // Only this pop counts: the log shows no "make" for settings, flight or gallery, and levels
    // comes back from under about.
    nav::pop();
  });
  EXPECT_EQ(g_log, (Log{"draw about:0", "gone about:0", "resumed levels:0"}));
}

TEST_F(Nav, ReplaceDestroysTheOldScreenBeforeBuildingTheNew) {
  build({nav::Id::Menu, nav::Id::Levels});
  frame([] { nav::replace(nav::Id::Flight, 12); });
  // The order matters here: assigning a new screen over the old pointer would log "make" before
  // "gone".
  EXPECT_EQ(g_log, (Log{"draw levels:0", "gone levels:0", "make flight:12"}));
  g_log.clear();
  nav::update(ctx);
  EXPECT_EQ(g_log, (Log{"draw flight:12"})) << "no resumed after a replace";
}

TEST_F(Nav, PopResumesTheScreenBelowOnlyAfterAPop) {
  build({nav::Id::Menu, nav::Id::Flight});
  frame([] { nav::push(nav::Id::Settings, 0); });
  EXPECT_EQ(g_log, (Log{"draw flight:0", "make settings:0"})) << "no resumed after a push";
  g_log.clear();
  frame([] { nav::pop(); });
  nav::update(ctx);
  EXPECT_EQ(g_log,
            (Log{"draw settings:0", "gone settings:0", "resumed flight:0", "draw flight:0"}));
  EXPECT_FALSE(ctx.quit);
}

TEST_F(Nav, PopOnTheLastScreenSetsQuitAndKeepsIt) {
  build({nav::Id::Menu});
  frame([] { nav::pop(); });
  EXPECT_TRUE(ctx.quit);
  EXPECT_FALSE(nav::empty());
  EXPECT_EQ(g_log, (Log{"draw menu:0"}));

  // A new context, since ctx.quit is already true from the first half and would prove nothing.
  app::Ctx fresh;
  nav::reset();
  nav::pop();
  nav::update(fresh);
  EXPECT_TRUE(fresh.quit) << "a pop on an empty stack also ends the program";
}

TEST_F(Nav, RootClearsTheWholeStack) {
  build({nav::Id::Menu, nav::Id::Levels, nav::Id::Flight, nav::Id::Settings});
  frame([] { nav::root(nav::Id::Menu, 0); });
  EXPECT_EQ(g_log, (Log{"draw settings:0", "gone settings:0", "gone flight:0", "gone levels:0",
                        "gone menu:0", "make menu:0"}));
  g_log.clear();
  // A pop sets quit only when one screen is left, which shows that nothing remained beneath the
  // new menu.
  frame([] { nav::pop(); });
  EXPECT_TRUE(ctx.quit) << "the menu is alone after a root";
}

TEST_F(Nav, OnlyTheTopScreenDraws) {
  build({nav::Id::Menu, nav::Id::Levels, nav::Id::Hangar});
  nav::update(ctx);
  nav::update(ctx);
  EXPECT_EQ(g_log, (Log{"draw hangar:0", "draw hangar:0"}));
}

TEST_F(Nav, ArgumentsReachTheFactoryAndUnknownIdsMakeTheMenu) {
  build({nav::Id::Menu});
  frame([] { nav::push(nav::Id::Ending, 3); });
  // 42 and -1 lie outside kNames, so nav must turn them into the menu before it calls the factory.
  // The argument is still passed on, hence "menu:9" and "menu:1".
  frame([] { nav::replace(static_cast<nav::Id>(42), 9); });
  frame([] { nav::replace(static_cast<nav::Id>(-1), 1); });
  EXPECT_EQ(g_log, (Log{"draw menu:0", "make ending:3", "draw ending:3", "gone ending:3",
                        "make menu:9", "draw menu:9", "gone menu:9", "make menu:1"}));
}

TEST_F(Nav, ARequestLastsOneFrame) {
  build({nav::Id::Menu});
  frame([] { nav::push(nav::Id::About, 0); });
  nav::update(ctx);
  nav::update(ctx);
  // One for the menu and one for about. A request that stayed in force would push about again on
  // both plain updates and give 4.
  EXPECT_EQ(g_made, 2);
}

TEST_F(Nav, AScreenIsNeverDestroyedInsideItsOwnUpdate) {
  build({nav::Id::Menu, nav::Id::About});
  bool inside = false;
  g_onUpdate = [&inside](const std::string&, app::Ctx&) {
    inside = true;
    nav::pop();
    nav::replace(nav::Id::Levels, 0);
    // Checked after both requests but still inside the update: a screen made or destroyed right
    // away would have logged a later line.
    EXPECT_EQ(g_log.back(), "draw about:0") << "nothing happened during the update";
    inside = false;
  };
  nav::update(ctx);
  g_onUpdate = nullptr;
  // The replace overrides the pop, so the menu below is neither resumed nor removed.
  EXPECT_EQ(g_log, (Log{"draw about:0", "gone about:0", "make levels:0"}));
}

}  // namespace
