// The mission gallery with three made-up solves: the records it shows, the page it opens on
// and keeps, and the cards' layout. Nothing it shows is ever written.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "app/widgets.h"
#include "game/records.h"
#include "platform/store.h"
#include "screen_test_util.h"
#include "screens/gallery.h"

namespace {

using app::UiKey;
using qdtest::ScreenHarness;
namespace fs = std::filesystem;

// Read once, on the first gallery frame of the run.
const bool kSolves = setenv("TQDELVEWICK_SOLVES", "3", 1) == 0;

// At 1280 x 720: ten page buttons of 104 from x 84, 8 apart, y 70 to 114.
double pageButtonX(int i) {
  return 84 + i * 112 + 52;
}
bool pageShown(const ScreenHarness& h, int i) {
  return qdtest::orange(h.pixel(static_cast<int>(pageButtonX(i)), 100));
}
bool markerOn(const ScreenHarness& h, int i) {
  const int x = static_cast<int>(84 + i * 112 + 104 - 8);
  return qdtest::countPixels(h, x - 2, 76, x + 3, 81, [](uint32_t p) {
           return qdtest::red(p) > 230 && qdtest::green(p) > 140 && qdtest::blue(p) < 110;
         }) > 10;
}
// Pixels of the mini maps' ground colour 0c1120 in a rectangle.
int mapPixels(const ScreenHarness& h, int x0, int y0, int x1, int y1) {
  return qdtest::countPixels(h, x0, y0, x1, y1, [](uint32_t p) { return p == 0xFF0C1120; });
}

game::LevelRecord realRecord(double time, int xp) {
  game::LevelRecord r;
  r.done = true;
  r.time = time;
  r.xp = xp;
  r.path = {{0, 2}};  // a single point draws no path
  return r;
}

TEST(MissionGallery, MadeUpSolvesGiveLevelsOneToThree) {
  ASSERT_TRUE(kSolves);
  game::Progress p;
  const struct {
    int level;
    const char* time;
    int xp;
  } want[] = {{1, "1:07", 49}, {2, "1:14", 58}, {3, "1:21", 67}};
  for (const auto& w : want) {
    const game::LevelRecord* r = screens::galleryRecord(p, w.level);
    ASSERT_NE(r, nullptr) << w.level;
    EXPECT_TRUE(r->done);
    EXPECT_EQ(ui::clock(r->time), w.time);
    EXPECT_EQ(r->xp, w.xp);
    ASSERT_GE(r->path.size(), 2u);
    EXPECT_EQ(r->path.front(), (core::Vec2{0, 2}));
    EXPECT_EQ(r->path.back(), (core::Vec2{0, 2}));
  }
  EXPECT_EQ(screens::galleryRecord(p, 4), nullptr);
  EXPECT_EQ(screens::galleryRecord(p, 0), nullptr);

  p.records[2] = realRecord(99, 5);
  p.records[3].done = false;  // not completed: the made-up one stays
  EXPECT_EQ(screens::galleryRecord(p, 2), &p.records[2]);
  EXPECT_EQ(screens::galleryRecord(p, 3)->xp, 67);
}

class GalleryScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    *store::progress() = game::Progress{};
    qdtest::removeSaves();
  }
  void TearDown() override { nav::reset(); }
  void click(double x, double y) {
    h.moveTo(x, y);
    h.press();
    h.navFrame();
    h.release();
    h.navFrame();
  }
  ScreenHarness h;
};

// These run in order: the first visit of the run opens on the current level's page, a page
// the player picks is kept for the next visit.
TEST_F(GalleryScreen, FirstOpensOnTheCurrentLevelsPageThenKeepsTheChosenOne) {
  store::progress()->current = 37;
  qdtest::startOn(h, nav::Id::Gallery);
  h.navFrame();
  EXPECT_TRUE(pageShown(h, 3)) << "31-40";
  EXPECT_FALSE(pageShown(h, 0));
  for (int i : {0, 2, 4}) EXPECT_FALSE(markerOn(h, i)) << "a marker on " << i;
  EXPECT_EQ(mapPixels(h, 30, 130, 1250, 706), 0) << "31-40 has no card";

  click(pageButtonX(0), 92);
  h.navFrame();
  EXPECT_TRUE(pageShown(h, 0));
  EXPECT_TRUE(markerOn(h, 3)) << "the current level's page while another is shown";
  EXPECT_FALSE(markerOn(h, 1));
  EXPECT_GT(mapPixels(h, 40, 164, 312, 265), 100) << "the card of level 1";

  h.key(UiKey::Left);  // already on the first page
  h.navFrame();
  EXPECT_TRUE(pageShown(h, 0));

  qdtest::startOn(h, nav::Id::Gallery);  // leave and come back
  h.navFrame();
  EXPECT_TRUE(pageShown(h, 0));
  h.key(UiKey::Right);
  h.navFrame();
  h.navFrame();
  EXPECT_TRUE(pageShown(h, 1));
}

TEST_F(GalleryScreen, CardsLieInFourColumnsOrThreeWhenNarrow) {
  for (int level = 4; level <= 10; ++level) store::progress()->records[level] = realRecord(80, 1);
  qdtest::startOn(h, nav::Id::Gallery);
  h.key(UiKey::Left);  // to the first page, wherever the run left it
  h.navFrame();
  for (int i = 0; i < 9; ++i) {
    h.key(UiKey::Left);
    h.navFrame();
  }
  h.navFrame();
  ASSERT_TRUE(pageShown(h, 0));
  // 4 + 4 + 2: cards 292 x 181 from (30, 130), 14 apart; the tenth is second in the third row.
  EXPECT_GT(mapPixels(h, 346, 554, 612, 620), 100);
  EXPECT_EQ(mapPixels(h, 652, 554, 918, 620), 0);

  ScreenHarness narrow(790, 720);
  qdtest::startOn(narrow, nav::Id::Gallery);
  narrow.navFrame();
  // 3 + 3 + 3 + 1: cards 230.7 x 150, 164 apart; the tenth opens the fourth row at y 622.
  EXPECT_GT(mapPixels(narrow, 40, 660, 250, 700), 100);
  EXPECT_EQ(mapPixels(narrow, 290, 660, 480, 700), 0);
  EXPECT_FALSE(fs::exists(qdtest::progressFile())) << "the gallery wrote the progress";
  EXPECT_EQ(store::progress()->records.size(), 7u) << "made-up records leaked into the progress";
}

}  // namespace
