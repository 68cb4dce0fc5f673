// The saves' notice panel: drawn only while a notice waits, each notice logged once, and gone
// once it has been on screen long enough to be seen.
#include "screens/save_notice.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/i18n.h"
#include "platform/store.h"
#include "support/child_process.h"
#include "support/screen_harness.h"

namespace {

using qdtest::ScreenHarness;
using qdtest::StdoutCapture;

class SaveNotice : public ::testing::Test {
 protected:
  void SetUp() override {
    i18n::setLanguage("en");
    store::notices()->clear();
  }
  void TearDown() override { store::notices()->clear(); }
  // One frame of dt seconds with the panel at the bottom of the overlay.
  void frame(double dt) {
    h.frame([dt](app::Ctx& c) {
      c.dt = dt;
      screens::drawSaveNotices(c, 640, 700, 1240);
    });
  }
  // Opaque pixels in the overlay's lower part, where the panel stands.
  int drawn() const {
    int n = 0;
    for (int y = 500; y < 720; y += 2) {
      for (int x = 0; x < 1280; x += 2) n += (h.pixel(x, y) >> 24) > 0;
    }
    return n;
  }
  ScreenHarness h;
};

TEST_F(SaveNotice, NothingWithoutANotice) {
  frame(0.1);
  EXPECT_EQ(drawn(), 0);
}

TEST_F(SaveNotice, ShownAndLoggedOnceUntilSeen) {
  const std::string saves = "/data/tqQuorvaleDelvewick/saves.dat";
  store::notices()->push_back({store::NoticeKind::SaveFailed, saves});
  store::notices()->push_back({store::NoticeKind::SetAside, saves + ".manipuliert"});
  StdoutCapture out;
  frame(0.1);
  const int panel = drawn();
  // The amber mark on the panel's left edge (760 wide, centred on 640).
  const uint32_t mark = h.pixel(262, 640);
  EXPECT_TRUE(h.savePng("save_notice.png"));
  for (int i = 0; i < 10; ++i) frame(0.1);
  EXPECT_EQ(out.text(), "[hinweis] notice.save_failed: " + saves +
                            "\n[hinweis] notice.set_aside: " + saves + ".manipuliert\n");
  EXPECT_GT(panel, 4000);
  const int r = (mark >> 16) & 0xFF, g = (mark >> 8) & 0xFF, b = mark & 0xFF;
  EXPECT_TRUE(r > 200 && g > 130 && g < 190 && b < 130) << std::hex << mark;
  EXPECT_EQ(store::notices()->size(), 2u);

  // A notice that comes later is seen on its own time.
  store::notices()->push_back({store::NoticeKind::LeftAlone, "/data/settings.dat"});
  for (int i = 0; i < 200 && store::notices()->size() == 3; ++i) frame(0.1);
  ASSERT_EQ(store::notices()->size(), 1u);
  EXPECT_EQ(store::notices()->front().kind, store::NoticeKind::LeftAlone);
  EXPECT_NEAR(store::notices()->front().shownFor, 6.9, 0.15);
  frame(0.1);
  EXPECT_GT(drawn(), 0);
  for (int i = 0; i < 15; ++i) frame(0.1);
  EXPECT_TRUE(store::notices()->empty());
  EXPECT_EQ(drawn(), 0);
}

// A data folder whose name is not UTF-8 is shown readable, without a word from Pango, and the
// log line keeps the name's own bytes.
TEST_F(SaveNotice, PathThatIsNotUtf8IsShownAsValidText) {
  const std::string saves = "/home/j\xf6rg/\xff\xfe/tqQuorvaleDelvewick/saves.dat";
  store::notices()->push_back({store::NoticeKind::LeftAlone, saves});
  StdoutCapture out;
  qdtest::StderrCapture err;
  frame(0.1);
  frame(0.1);
  const std::string logged = out.text(), warned = err.text();
  EXPECT_EQ(warned, "");
  EXPECT_EQ(logged, "[hinweis] notice.left_alone: " + saves + "\n");
  EXPECT_GT(drawn(), 4000);
  EXPECT_TRUE(h.savePng("save_notice_not_utf8.png"));
}

}  // namespace
