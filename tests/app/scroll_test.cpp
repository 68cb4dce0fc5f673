// Scroll areas and the modal list through the screen harness: drag threshold, wheel, the bar,
// focus kept in view, and the list's answers.
#include "app/scroll.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screen_harness.h"

namespace {

using app::UiKey;
using qdtest::ScreenHarness;

const gfx::Rect kView{100, 100, 400, 400};

// A header button, then twenty rows of 80 px (1600 px of content) in a 400 px viewport. The
// header holds the focus at first, so the area is free to scroll.
struct ListScreen {
  ui::Focus focus;
  ui::Scroll scroll;
  double content = 1600;
  int clicked = -1;
  void operator()(app::Ctx& ctx) {
    clicked = -1;
    ui::begin(ctx, focus);
    ui::button(ctx, focus, {600, 20, 200, 50}, "Kopf", ui::Style::Normal);
    ui::scrollBegin(ctx, scroll, kView);
    const int rows = static_cast<int>(content / 80);
    for (int i = 0; i < rows; ++i) {
      if (ui::button(ctx, focus, {kView.x, kView.y + i * 80, 380, 70}, std::to_string(i),
                     ui::Style::Normal)) {
        clicked = i;
      }
    }
    ui::scrollEnd(ctx, scroll, kView, content);
    ui::end(focus);
  }
};

TEST(ScrollArea, ShortDragClicksLongerDragScrollsWithoutClicking) {
  struct Case {
    double move;
    int clicked;
    double offset;
  };
  const Case cases[] = {{6, 0, 0}, {-6, 0, 0}, {7, -1, 0}, {-7, -1, 7}, {-50, -1, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move);
    ScreenHarness h;
    ListScreen screen;
    screen.scroll.offset = 0;
    h.frame(std::ref(screen));
    h.moveTo(200, 130);
    h.press();
    h.frame(std::ref(screen));
    h.moveTo(200, 130 + c.move);
    h.frame(std::ref(screen));
    h.release();
    h.frame(std::ref(screen));
    EXPECT_EQ(screen.clicked, c.clicked);
    EXPECT_DOUBLE_EQ(screen.scroll.offset, c.offset);
    EXPECT_FALSE(screen.scroll.dragging);
  }
}

TEST(ScrollArea, DragPastTheThresholdKeepsFollowingAndTheNextClickWorks) {
  ScreenHarness h(1280, 720, 2);  // threshold 12 px at scale 2
  ListScreen screen;
  h.frame(std::ref(screen));
  h.moveTo(200, 300);
  h.press();
  h.frame(std::ref(screen));
  h.moveTo(200, 288);
  h.frame(std::ref(screen));
  EXPECT_DOUBLE_EQ(screen.scroll.offset, 0) << "12 px is not past 6 s";
  h.moveTo(200, 250);
  h.frame(std::ref(screen));
  EXPECT_DOUBLE_EQ(screen.scroll.offset, 50);
  h.moveTo(200, 296);  // back inside the threshold: still following
  h.frame(std::ref(screen));
  EXPECT_DOUBLE_EQ(screen.scroll.offset, 4);
  h.release();
  h.frame(std::ref(screen));
  EXPECT_EQ(screen.clicked, -1);
  // A fresh press and release is a click again, on the row under the shifted content.
  h.press();
  h.frame(std::ref(screen));
  h.release();
  h.frame(std::ref(screen));
  EXPECT_EQ(screen.clicked, 2);
}

TEST(ScrollArea, WheelScrollsOnlyOverTheViewport) {
  ScreenHarness h;
  ListScreen screen;
  h.frame(std::ref(screen));
  h.moveTo(200, 200);
  h.wheel(-3);
  h.frame(std::ref(screen));
  EXPECT_DOUBLE_EQ(screen.scroll.offset, 180);
  h.wheel(1);
  h.frame(std::ref(screen));
  EXPECT_DOUBLE_EQ(screen.scroll.offset, 120);
  h.moveTo(700, 200);
  h.wheel(-3);
  h.frame(std::ref(screen));
  EXPECT_DOUBLE_EQ(screen.scroll.offset, 120);
  h.moveTo(200, 200);
  h.wheel(-100);
  h.frame(std::ref(screen));
  EXPECT_DOUBLE_EQ(screen.scroll.offset, 1200) << "clamped to content minus viewport";
}

TEST(ScrollArea, ThumbSizeAndPlaceForAQuarterView) {
  ScreenHarness h;
  ListScreen screen;
  const int barX = static_cast<int>(kView.x + kView.w - 3);
  auto lit = [&](double y) { return (h.pixel(barX, static_cast<int>(y)) >> 24) > 0; };
  h.frame(std::ref(screen));
  EXPECT_TRUE(lit(kView.y + 50));
  EXPECT_TRUE(lit(kView.y + 98));
  EXPECT_FALSE(lit(kView.y + 102)) << "the thumb is 100 high";
  screen.scroll.offset = 1200;
  h.frame(std::ref(screen));
  EXPECT_FALSE(lit(kView.y + 298));
  EXPECT_TRUE(lit(kView.y + 302));
  EXPECT_TRUE(lit(kView.y + 398));
}

TEST(ScrollArea, ShortContentNeverScrollsAndShowsNoBar) {
  ScreenHarness h;
  ListScreen screen;
  screen.content = 320;
  screen.scroll.offset = 90;
  h.moveTo(200, 200);
  h.wheel(-2);
  h.frame(std::ref(screen));
  EXPECT_DOUBLE_EQ(screen.scroll.offset, 0);
  for (int y = 100; y < 500; y += 10) {
    EXPECT_EQ(h.pixel(static_cast<int>(kView.x + kView.w - 3), y) >> 24, 0u) << y;
  }
}

TEST(ScrollArea, FocusMovedBelowTheViewScrollsItIntoView) {
  ScreenHarness h;
  ListScreen screen;
  h.frame(std::ref(screen));
  for (int i = 0; i < 6; ++i) {
    h.key(UiKey::Down);
    h.frame(std::ref(screen));
  }
  // Row 5 spans 400..470 of content; its bottom sits 10 px above the viewport's bottom.
  EXPECT_DOUBLE_EQ(screen.scroll.offset, 500 + 70 - 500 + 10);
  h.key(UiKey::Up);
  h.key(UiKey::Up);  // one step per frame
  h.frame(std::ref(screen));
  EXPECT_DOUBLE_EQ(screen.scroll.offset, 80);
  screen.focus.index = 0;  // the header: Up wraps to the last row
  h.key(UiKey::Up);
  h.frame(std::ref(screen));
  EXPECT_EQ(screen.focus.index, 20);
  EXPECT_DOUBLE_EQ(screen.scroll.offset, 1200);
  // The wheel cannot take the focused row out of view.
  h.moveTo(200, 200);
  h.wheel(5);
  h.frame(std::ref(screen));
  EXPECT_DOUBLE_EQ(screen.scroll.offset, 1200);
}

struct ModalList {
  ui::Focus focus;
  ui::Scroll scroll;
  std::vector<std::string> items;
  int result = 0;
  ModalList() {
    for (int i = 0; i < 44; ++i) items.push_back("Sprache " + std::to_string(i));
  }
  void operator()(app::Ctx& ctx) {
    ui::begin(ctx, focus);
    result = ui::dropdownList(ctx, focus, scroll, "Sprache", items, 3);
    ui::end(focus);
  }
};

TEST(ModalList, AnswersCloseNothingOrTheChosenIndex) {
  // At 1280 x 720: panel (230, 60, 820, 600), viewport (246, 118, 788, 526), three columns of
  // (788 - 10 - 16) / 3 = 254 px.
  struct Case {
    const char* name;
    double x, y;
    bool click;
    UiKey key;
    int want;
    bool taken;
  };
  const Case cases[] = {
      {"escape", 600, 300, false, UiKey::Back, -2, false},
      {"click on the dimmed screen", 100, 300, true, UiKey::Left, -2, true},
      {"click in the panel between buttons", 400, 160, true, UiKey::Left, -1, false},
      {"click on the first item", 260, 130, true, UiKey::Left, 0, true},
      {"click on the fourth item: second row", 260, 178, true, UiKey::Left, 3, true},
      {"click on the third column", 246 + 2 * 262 + 5, 130, true, UiKey::Left, 2, true},
      {"nothing", 600, 300, false, UiKey::Left, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHarness h;
    ModalList list;
    h.frame(std::ref(list));
    h.moveTo(c.x, c.y);
    if (c.click) h.release();
    h.key(c.key);
    bool taken = false;
    h.frame([&](app::Ctx& ctx) {
      list(ctx);
      taken = ctx.clickTaken;
    });
    EXPECT_EQ(list.result, c.want);
    EXPECT_EQ(taken, c.taken);
    if (c.want == -1 && !c.click) {
      ASSERT_TRUE(h.savePng(std::string(QD_BIN_DIR) + "/../modal-list.png"));
    }
  }
}

TEST(ModalList, NarrowWindowGivesTwoColumnsAndKeysWalkTheItems) {
  ScreenHarness h(640, 720);
  ModalList list;
  // Panel (30, 60, 580, 600), viewport x 46 and width 548: two columns of 265 px.
  h.frame(std::ref(list));
  h.moveTo(46 + 273 + 5, 130);
  h.release();
  h.frame(std::ref(list));
  EXPECT_EQ(list.result, 1);
  h.moveTo(50, 178);
  h.release();
  h.frame(std::ref(list));
  EXPECT_EQ(list.result, 2);

  for (int i = 0; i < 3; ++i) {  // the list's focus starts on item 0
    h.key(UiKey::Down);
    h.frame(std::ref(list));
  }
  h.key(UiKey::Confirm);
  h.frame(std::ref(list));
  EXPECT_EQ(list.result, 3);
}

}  // namespace
