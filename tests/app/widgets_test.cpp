// Widgets through the screen harness: focus moves, the click rule, each widget's keys and
// pointer, the button looks, and the two text helpers.
#include "app/widgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/button_sprites.h"
#include "app/nav.h"
#include "app/scroll.h"
#include "platform/i18n.h"
#include "platform/i18n_data.h"
#include "support/screen_harness.h"

namespace {

using app::UiKey;
using qdtest::ScreenHarness;

// Draws widgets frame by frame into a screen harness, queues keys and pointer events between
// frames, and checks what the widget calls returned and which pixels they left. A typical screen
// is a callable that runs ui::begin, its widgets in order and ui::end, while its Focus lives on
// between frames. The widget count learned in one frame serves the focus moves of the next, so
// many tests draw once before sending input. The text helpers are checked on strings, widths and
// ink, and the sprites by comparing pixels. The language is global, so tests that switch it end by
// setting English again.
int channel(uint32_t p, int shift) {
  return static_cast<int>((p >> shift) & 0xFF);
}

// Shifts 16, 8 and 0 pick red, green and blue. Alpha is ignored, so a caller that cares must test
// it itself. With tol 12, the red 0x7C (124) accepts 112 to 136.
bool nearRgb(uint32_t p, uint32_t rgb, int tol) {
  return std::abs(channel(p, 16) - channel(rgb, 16)) <= tol &&
         std::abs(channel(p, 8) - channel(rgb, 8)) <= tol &&
         std::abs(channel(p, 0) - channel(rgb, 0)) <= tol;
}

// Whether some pixel of the rectangle is close to rgb and nearly opaque.
bool anyPixel(const ScreenHarness& h, const gfx::Rect& r, uint32_t rgb, int tol) {
  // The bounds are cut to whole pixels, and the right and bottom edges are left out: a rectangle
  // at y 256 with height 3 covers rows 256 to 258.
  for (int y = int(r.y); y < int(r.y + r.h); ++y) {
    for (int x = int(r.x); x < int(r.x + r.w); ++x) {
      const uint32_t p = h.pixel(x, y);
      if ((p >> 24) > 200 && nearRgb(p, rgb, tol)) return true;
    }
  }
  return false;
}

// The gaps of 30 px leave room for a focus ring outside one button without touching the next.
const gfx::Rect kRows[3] = {{100, 100, 300, 50}, {100, 180, 300, 50}, {100, 260, 300, 50}};

// A screen of three buttons; the middle one may be disabled. Returns which acted.
struct ThreeButtons {
  ui::Focus focus;
  bool middleEnabled = true;
  // Lowering this between frames makes the screen shrink while the focus stays where it was.
  int shown = 3;
  // Rewritten in each frame for the rows shown; a row no longer shown keeps its last answer.
  bool acted[3] = {};

  void operator()(app::Ctx& ctx) {
    ui::begin(ctx, focus);
    for (int i = 0; i < shown; ++i) {
      acted[i] =
          ui::button(ctx, focus, kRows[i], "Knopf", ui::Style::Normal, "", i != 1 || middleEnabled);
    }
    ui::end(focus);
  }
};

TEST(Focus, MovesOneStepPerFrameAndWraps) {
  struct Case {
    const char* name;
    std::vector<UiKey> keys;
    int start;
    int want;
  };
  // All keys of a frame add up to one step at most. With three buttons the index wraps, so Up from
  // 0 gives 2 and Down from 2 gives 0.
  const Case cases[] = {
      {"two downs move one", {UiKey::Down, UiKey::Down}, 0, 1},
      {"down and up cancel", {UiKey::Down, UiKey::Up}, 1, 1},
      {"up from the first wraps", {UiKey::Up}, 0, 2},
      {"down from the last wraps", {UiKey::Down}, 2, 0},
      {"other keys leave it", {UiKey::Left, UiKey::Confirm}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHarness h;
    ThreeButtons screen;
    h.frame(std::ref(screen));  // the first frame knows no widget count yet
    screen.focus.index = c.start;
    for (UiKey k : c.keys) h.key(k);
    h.frame(std::ref(screen));
    EXPECT_EQ(screen.focus.index, c.want);
    EXPECT_EQ(screen.focus.count, 3);
  }
}

TEST(Focus, FirstFrameAndShrinkingScreenKeepAValidIndex) {
  ScreenHarness h;
  ThreeButtons screen;
  // Queued before anything was drawn, so there is no count to move within and the index has to
  // stay 0.
  h.key(UiKey::Down);
  h.frame(std::ref(screen));
  EXPECT_EQ(screen.focus.index, 0) << "a new screen has one place to go in its first frame";

  screen.focus.index = 2;
  screen.shown = 2;
  // The smaller count is known only once this frame has drawn its two buttons; the second frame
  // starts from it, and index 2 has become 1.
  h.frame(std::ref(screen));
  h.frame(std::ref(screen));
  EXPECT_EQ(screen.focus.index, 1);
  EXPECT_EQ(screen.focus.count, 2);
}

TEST(Focus, DisabledButtonIsSkippedUnringedAndGrey) {
  ScreenHarness h;
  ThreeButtons screen;
  screen.middleEnabled = false;
  h.frame(std::ref(screen));
  // A disabled button is drawn but takes no focus number, so the third button becomes number 1.
  EXPECT_EQ(screen.focus.count, 2);
  h.key(UiKey::Down);
  // In the same frame as Down: the focus moves before the buttons look at Confirm, so the newly
  // focused one acts.
  h.key(UiKey::Confirm);
  h.frame(std::ref(screen));
  EXPECT_EQ(screen.focus.index, 1);
  EXPECT_FALSE(screen.acted[1]);
  EXPECT_TRUE(screen.acted[2]) << "the second number belongs to the third button";

  // The ring sits 3 px outside the focused button; the disabled one has none.
  const gfx::Rect ringOf2{kRows[2].x + 40, kRows[2].y - 4, 200, 3};
  // Both strips lie just above their button, rows 256 to 258 for the third and 176 to 178 for the
  // second, so the fill and label cannot be mistaken for a ring.
  const gfx::Rect ringOf1{kRows[1].x + 40, kRows[1].y - 4, 200, 3};
  EXPECT_TRUE(anyPixel(h, ringOf2, 0xFF8A2A, 40));
  EXPECT_FALSE(anyPixel(h, ringOf1, 0xFF8A2A, 40));
  EXPECT_TRUE(anyPixel(h, kRows[1], 0x7C8596, 12)) << "disabled label colour";
  EXPECT_FALSE(anyPixel(h, kRows[1], 0xEEF3FB, 12));
}

TEST(ClickRule, ReleaseOverOverlappingButtonsActsOnTheFirstDrawnOnly) {
  ScreenHarness h;
  ui::Focus focus;
  bool first = false, second = false;
  auto screen = [&](app::Ctx& ctx) {
    ui::begin(ctx, focus);
    first = ui::button(ctx, focus, {100, 100, 200, 60}, "Eins", ui::Style::Normal);
    second = ui::button(ctx, focus, {150, 120, 200, 60}, "Zwei", ui::Style::Normal);
    ui::end(focus);
  };
  h.frame(screen);
  // Inside both buttons: the first spans x 100 to 300 and y 100 to 160, the second x 150 to 350
  // and y 120 to 180.
  h.moveTo(200, 140);
  h.press();
  h.frame(screen);
  EXPECT_FALSE(first || second) << "a press is not a click";
  h.release();
  h.frame(screen);
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);

  // Confirm still reaches the focused button in a frame whose click the other one took.
  focus.index = 1;
  h.press();
  h.frame(screen);
  h.release();
  // The release goes to the first button, which takes the click. Confirm follows the focus index
  // instead and is not used up by that, so both buttons act in one frame.
  h.key(UiKey::Confirm);
  h.frame(screen);
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);
}

TEST(ClickRule, ATakenClickOrAPointerOutsideDoesNotAct) {
  ScreenHarness h;
  ui::Focus focus;
  // Starts true, so the first check also proves that the button ran and answered no.
  bool acted = true;
  auto screen = [&](app::Ctx& ctx) {
    ui::begin(ctx, focus);
    acted = ui::button(ctx, focus, {100, 100, 200, 60}, "Eins", ui::Style::Normal);
    ui::end(focus);
  };
  h.moveTo(150, 130);
  // The button acts on the release alone, as the last case shows, so these cases need no press
  // frame before it.
  h.release();
  // Set before the frame, as if something drawn earlier had used the click. The harness clears it
  // after drawing, so it still reaches the button here and is gone for the next case.
  h.ctx().clickTaken = true;
  h.frame(screen);
  EXPECT_FALSE(acted);
  // The button covers x from 100 up to but not including 300, so buttons side by side cannot both
  // claim a shared edge.
  h.moveTo(300, 130);  // the right edge is outside
  h.release();
  h.frame(screen);
  EXPECT_FALSE(acted);
  h.moveTo(100, 100);  // the top-left corner is inside
  h.release();
  h.frame(screen);
  EXPECT_TRUE(acted);
}

TEST(Toggle, ClickAndConfirmInOneFrameFlipOnce) {
  ScreenHarness h;
  ui::Focus focus;
  bool value = false, flipped = false;
  const gfx::Rect row{100, 100, 500, 50};
  auto screen = [&](app::Ctx& ctx) {
    ui::begin(ctx, focus);
    flipped = ui::toggle(ctx, focus, row, "Ton", &value);
    ui::end(focus);
  };
  h.frame(screen);
  h.moveTo(120, 125);  // on the label: the whole row is clickable
  h.release();
  // Click and Confirm both reach the toggle in this frame. Flipping once for each would bring the
  // value back to false and look like no input at all.
  h.key(UiKey::Confirm);
  h.frame(screen);
  EXPECT_TRUE(flipped);
  EXPECT_TRUE(value);
  EXPECT_TRUE(h.ctx().clickTaken == false) << "the harness empties the frame";

  // Left and Right flip like Confirm instead of choosing a side: from true, the three frames give
  // false, true, false.
  for (UiKey k : {UiKey::Left, UiKey::Right, UiKey::Confirm}) {
    h.key(k);
    h.frame(screen);
  }
  EXPECT_FALSE(value) << "three keys over three frames flip three times";
  h.key(UiKey::Left);
  h.key(UiKey::Right);
  h.frame(screen);
  EXPECT_TRUE(value) << "two keys in one frame flip once";

  // On: the switch track is orange left of the knob, which sits at its right end.
  EXPECT_TRUE(anyPixel(h, {row.x + row.w - 50, row.y + 22, 6, 6}, 0xE06020, 60));
  // The row ends at x 600, so this looks at x 584 to 587, inside the knob when it is at the right
  // end.
  EXPECT_TRUE(anyPixel(h, {row.x + row.w - 16, row.y + 22, 4, 6}, 0xFFFFFF, 4));
}

struct SliderScreen {
  ui::Focus focus;
  double value = 0;
  bool changed = false;
  gfx::Rect row{100, 100, 600, 50};
  void operator()(app::Ctx& ctx) {
    ui::begin(ctx, focus);
    changed = ui::slider(ctx, focus, row, "Lautstärke", &value);
    ui::end(focus);
  }
  // The track is 200 px wide and ends 14 px before the row's right edge: here it runs from x 486
  // to 686.
  double trackX() const { return row.x + row.w - 214; }
};

TEST(Slider, KeysStepByATenthAndStopAtTheEnds) {
  ScreenHarness h;
  SliderScreen screen;
  // A full step would reach 1.05, so the first Right also shows the value being held at 1.
  screen.value = 0.95;
  h.frame(std::ref(screen));
  h.key(UiKey::Right);
  h.key(UiKey::Right);
  h.frame(std::ref(screen));
  EXPECT_TRUE(screen.changed);
  EXPECT_DOUBLE_EQ(screen.value, 1.0) << "only the first Right of a frame";
  h.key(UiKey::Right);
  h.frame(std::ref(screen));
  // The answer reports a changed value, not a key received: at 1.0 another Right changes nothing.
  EXPECT_FALSE(screen.changed);
  h.key(UiKey::Left);
  h.frame(std::ref(screen));
  // Compared with a tolerance, as steps of 0.1 are not exact in binary floating point.
  EXPECT_NEAR(screen.value, 0.9, 1e-12);
  h.key(UiKey::Left);
  h.key(UiKey::Right);
  h.frame(std::ref(screen));
  EXPECT_NEAR(screen.value, 0.9, 1e-12) << "a Left and a Right cancel";
}

TEST(Slider, DragFollowsThePointerInsideTheTrackBand) {
  ScreenHarness h;
  SliderScreen screen;
  const double tx = screen.trackX();
  h.frame(std::ref(screen));
  // 50 px along the 200 px track is a quarter of it, and y 125 is the middle of the row.
  h.moveTo(tx + 50, 125);
  // No release follows, so the button stays held through the later frames and each of them may
  // move the value.
  h.press();
  h.frame(std::ref(screen));
  EXPECT_DOUBLE_EQ(screen.value, 0.25);
  h.moveTo(tx - 10, 125);  // inside the band's 14 px of slack: clamped to 0
  h.frame(std::ref(screen));
  EXPECT_DOUBLE_EQ(screen.value, 0.0);
  // The row ends at y 150. A held button alone does not move the value: the pointer's place is
  // tested in this frame too, otherwise 150 of 200 px would give 0.75.
  h.moveTo(tx + 150, 160);  // below the row: no effect
  h.frame(std::ref(screen));
  EXPECT_DOUBLE_EQ(screen.value, 0.0);
  EXPECT_FALSE(screen.changed);
}

TEST(Choice, KeysStopAtTheEndsAndAClickSelectsASegment) {
  ScreenHarness h;
  ui::Focus focus;
  int value = 2;
  bool changed = false;
  const gfx::Rect row{100, 100, 700, 50};
  const std::vector<std::string> options = {"Aus", "Niedrig", "Hoch"};
  auto screen = [&](app::Ctx& ctx) {
    ui::begin(ctx, focus);
    changed = ui::choice(ctx, focus, row, "Effekte", options, &value);
    ui::end(focus);
  };
  h.frame(screen);
  // Already on the last option. Unlike the focus, a choice does not wrap, so the value stays 2 and
  // no change is reported.
  h.key(UiKey::Right);
  h.frame(screen);
  EXPECT_EQ(value, 2);
  EXPECT_FALSE(changed);
  h.key(UiKey::Left);
  h.frame(screen);
  EXPECT_EQ(value, 1);
  EXPECT_TRUE(changed);
  // The three segments of 104 px end at the row's right edge, so the group starts at 800 - 312 =
  // 488, and 10 px further is still in the first segment.
  const double groupX = row.x + row.w - 3 * 104;
  h.moveTo(groupX + 10, 125);
  h.release();
  h.frame(screen);
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(changed);
}

TEST(Dropdown, FieldButNotLabelIsClickableAndConfirmOpensIt) {
  ScreenHarness h;
  ui::Focus focus;
  bool opened = false;
  const gfx::Rect row{100, 100, 700, 50};
  auto screen = [&](app::Ctx& ctx) {
    ui::begin(ctx, focus);
    // Drawn first to hold the focus, so that a Confirm meant for another widget can be told from
    // one meant for the dropdown.
    ui::button(ctx, focus, {100, 300, 200, 50}, "Davor", ui::Style::Normal);
    opened = ui::dropdown(ctx, focus, row, "Sprache", "Deutsch", false);
    ui::end(focus);
  };
  h.frame(screen);
  h.moveTo(120, 125);
  h.release();
  h.frame(screen);
  EXPECT_FALSE(opened);
  // x 700 lies on the field at the right of the row, while x 120 before lay on the label.
  h.moveTo(row.x + row.w - 100, 125);
  h.release();
  h.frame(screen);
  EXPECT_TRUE(opened);
  // The click opened the dropdown without moving the focus to it, so this Confirm still goes to
  // the first button.
  h.key(UiKey::Confirm);
  h.frame(screen);
  EXPECT_FALSE(opened) << "Confirm belongs to the focused button";
  h.key(UiKey::Down);
  h.key(UiKey::Confirm);
  h.frame(screen);
  EXPECT_TRUE(opened);
}

TEST(BackButton, AnswersBackWhileAnotherWidgetHasTheFocus) {
  ScreenHarness h;
  ui::Focus focus;
  bool back = false, other = false;
  auto screen = [&](app::Ctx& ctx) {
    ui::begin(ctx, focus);
    other = ui::button(ctx, focus, {100, 300, 200, 50}, "Andere", ui::Style::Normal);
    back = ui::backButton(ctx, focus);
    ui::end(focus);
  };
  h.frame(screen);
  // Back is not tied to the focus: the back button answers it while the other button stays quiet.
  h.key(UiKey::Back);
  h.frame(screen);
  EXPECT_TRUE(back);
  EXPECT_FALSE(other);
  // No new input here, so one key press must not answer for a second frame and leave two screens
  // at once.
  h.frame(screen);
  EXPECT_FALSE(back);
  h.moveTo(30, 30);
  h.release();
  h.frame(screen);
  EXPECT_TRUE(back) << "a click on it";
}

// The fill between the gradient's ends, left of the label and below the gloss.
TEST(ButtonLooks, FillFollowsTheColourTable) {
  struct Case {
    const char* name;
    ui::Style style;
    bool enabled;
    bool hover;
    bool down;
    // Red, green, blue and alpha from 0 to 1 at the upper end of the gradient; bottom holds the
    // lower end.
    double top[4];
    double bottom[4];
  };
  // Normal is multiplied by 1.25 when hovered and by 0.8 when pressed, with alpha unchanged.
  // Disabled takes half of Normal even for a Primary button under a pressed pointer. Primary
  // pressed darkens the lower end only.
  const Case cases[] = {
      {"primary",
       ui::Style::Primary,
       true,
       false,
       false,
       {1, 0.66, 0.30, 1},
       {0.86, 0.33, 0.06, 1}},
      {"primary pressed",
       ui::Style::Primary,
       true,
       true,
       true,
       {1, 0.66, 0.30, 1},
       {0.70, 0.25, 0.06, 1}},
      {"normal",
       ui::Style::Normal,
       true,
       false,
       false,
       {0.20, 0.24, 0.32, 0.88},
       {0.08, 0.10, 0.15, 0.92}},
      {"normal hovered",
       ui::Style::Normal,
       true,
       true,
       false,
       {0.25, 0.30, 0.40, 0.88},
       {0.10, 0.125, 0.1875, 0.92}},
      {"normal pressed",
       ui::Style::Normal,
       true,
       true,
       true,
       {0.16, 0.192, 0.256, 0.88},
       {0.064, 0.08, 0.12, 0.92}},
      {"disabled",
       ui::Style::Primary,
       false,
       true,
       true,
       {0.10, 0.12, 0.16, 0.88},
       {0.04, 0.05, 0.075, 0.92}},
      {"ghost hovered", ui::Style::Ghost, true, true, false, {1, 1, 1, 0.10}, {1, 1, 1, 0.06}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHarness h;
    ui::Focus focus;
    // ui::begin is not called in this test, so nothing pulls the index back to the one button
    // drawn.
    focus.index = 5;  // no ring
    const gfx::Rect r{100, 100, 240, 60};
    // The button spans x 100 to 340, so 300 hovers it and 600 does not.
    h.moveTo(c.hover ? 300 : 600, 130);
    if (c.down) h.press();
    h.frame([&](app::Ctx& ctx) { ui::button(ctx, focus, r, "Los", c.style, "", c.enabled); });
    // The sampled row 145 is 45 px below the top of a button 60 px high, so three quarters of the
    // way down the gradient.
    const double t = 45.0 / 60;
    const uint32_t p = h.pixel(108, 145);
    const double a = c.top[3] + t * (c.bottom[3] - c.top[3]);
    EXPECT_NEAR(channel(p, 24), 255 * a, 3);
    for (int i = 0; i < 3; ++i) {
      // Green of primary: 0.66 + 0.75 * (0.33 - 0.66) = 0.4125, about 105 of 255. Alpha is not
      // multiplied in, so the ghost's white is expected as 255 although it is nearly transparent.
      const double want = 255 * (c.top[i] + t * (c.bottom[i] - c.top[i]));
      EXPECT_NEAR(channel(p, 16 - 8 * i), want, 4) << "channel " << i;
    }
  }
}

TEST(TextHelpers, ClockRoundsToWholeSecondsAndNeverGoesNegative) {
  // 59.5 rounds up and carries into the minutes. Minutes do not roll over into hours: 3661 seconds
  // are 61 minutes and 1 second.
  const std::pair<double, const char*> cases[] = {
      {-3, "0:00"}, {0, "0:00"}, {0.4, "0:00"}, {59.5, "1:00"}, {61, "1:01"}, {3661, "61:01"},
  };
  for (const auto& [seconds, want] : cases) EXPECT_EQ(ui::clock(seconds), want) << seconds;
}

// Lines break where the language lets them, nearest to even shares of the text: at blanks,
// which are dropped, between Han and kana characters, but never before a closing mark such as
// "。" nor after an opening one such as "「"; after a Japanese full stop where one is near.
TEST(TextHelpers, BreakLinesWhereTheLanguageLetsThem) {
  const struct {
    const char* language;
    const char* text;
    // The number of lines asked for; a text with fewer places to break gives fewer.
    int count;
    std::vector<std::string> lines;
  } cases[] = {
      {"en", "aa bb cc dd", 2, {"aa bb", "cc dd"}},
      {"en", "aa bb cc dd ee ff", 3, {"aa bb", "cc dd", "ee ff"}},
      {"en", "aa bb cc dd", 1, {"aa bb cc dd"}},
      {"de", "Rettungsflugbereitschaft", 2, {"Rettungsflugbereitschaft"}},  // one word stays
      {"en", "ab cd", 3, {"ab", "cd"}},  // no more lines than places to break
      {"en", "", 2, {""}},
      {"ja", "字", 2, {"字"}},
      {"ja", "難易度をクリア", 2, {"難易度", "をクリア"}},  // 21 bytes: 9 and 12 tie, 9 wins
      // The middle falls between 拾 and う; the full stop a character on is the better end.
      {"ja",
       "機体の腹から伸びてクレートを拾う。段階が上がるほど遠くまで届く。",
       2,
       {"機体の腹から伸びてクレートを拾う。", "段階が上がるほど遠くまで届く。"}},
      // The middle falls before 。 and after 「: neither is a place to break.
      {"ja", "ああああ。いいいい", 2, {"ああああ。", "いいいい"}},
      {"ja", "ああああ「いいいい」", 2, {"ああああ", "「いいいい」"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.count));
    // Set before breaking, since the rules depend on the current language and not on an argument.
    i18n::setLanguage(c.language);
    std::string lines[3];
    const int made = ui::breakLines(c.text, c.count, lines);
    ASSERT_EQ(made, static_cast<int>(c.lines.size()));
    for (int i = 0; i < made; ++i) EXPECT_EQ(lines[i], c.lines[i]) << i;
    // breakInTwo must agree with breakLines for two lines, and answers false where the text stays
    // whole. Other counts have no such counterpart.
    if (c.count != 2) continue;
    std::string first, second;
    ASSERT_EQ(ui::breakInTwo(c.text, &first, &second), made == 2);
    if (made == 2) {
      EXPECT_EQ(first, c.lines[0]);
      EXPECT_EQ(second, c.lines[1]);
    }
  }
  i18n::setLanguage("en");
}

// Whether text starts with one of the marks.
bool startsWithAny(const std::string& text, const std::vector<std::string>& marks) {
  for (const std::string& m : marks) {
    // No length check is needed: compare shortens the range to the text's end, and a text shorter
    // than the mark is then unequal.
    if (text.compare(0, m.size(), m) == 0) return true;
  }
  return false;
}

bool endsWithAny(const std::string& text, const std::vector<std::string>& marks) {
  for (const std::string& m : marks) {
    // The size is tested first because the subtraction would wrap around for a shorter text, and
    // compare throws on a start past the end. Whole byte sequences are compared, so a multi-byte
    // mark cannot match in part.
    if (text.size() >= m.size() && text.compare(text.size() - m.size(), m.size(), m) == 0) {
      return true;
    }
  }
  return false;
}

// Every interface text of Chinese and Japanese, in two to four lines: no line but the first
// starts with closing punctuation, no line but the last ends with opening punctuation.
TEST(TextHelpers, ChineseAndJapaneseLinesKeepTheirPunctuation) {
  const std::vector<std::string> closing = {"。", "、", "，", "．", "！", "？", "：", "；", "）",
                                            "」", "』", "】", "〕", "〉", "》", "］", "…"};
  const std::vector<std::string> opening = {"（", "「", "『", "【", "〔", "〈", "《", "［"};
  // Counts the results that really had more than one line. Without it, a breakLines that left all
  // texts whole would pass the punctuation checks.
  int broken = 0;
  for (const char* language : {"ja", "zh", "zh_TW"}) {
    i18n::setLanguage(language);
    for (int k = 0; k < i18n_data::kKeyCount; ++k) {
      const std::string text = i18n::T(i18n_data::KEYS[k]);
      for (int count = 2; count <= 4; ++count) {
        // As many entries as the largest count asked for below, since breakLines gets no array
        // size.
        std::string lines[4];
        const int made = ui::breakLines(text, count, lines);
        broken += made > 1;
        for (int i = 0; i < made; ++i) {
          SCOPED_TRACE(std::string(language) + " " + i18n_data::KEYS[k] + " line " +
                       std::to_string(i) + " of " + std::to_string(made) + ": " + lines[i]);
          EXPECT_FALSE(lines[i].empty());
          // The first line begins where the text does, so a closing mark there is not the
          // breaker's doing; the same holds for an opening mark at the end of the last line.
          if (i > 0) {
            EXPECT_FALSE(startsWithAny(lines[i], closing));
          }
          if (i + 1 < made) {
            EXPECT_FALSE(endsWithAny(lines[i], opening));
          }
        }
      }
    }
  }
  EXPECT_GT(broken, 500);
  i18n::setLanguage("en");
}

// Shrunk to fit, a text lies within its width at any size and width: the cache finds the size
// that fits after hinting, or cuts the text short below its smallest size.
TEST(TextHelpers, ShrunkTextStaysInsideItsWidth) {
  ScreenHarness h;
  const std::string text = "Kusang humahaba at dumadampot kapag mahinahon kang lumulutang";
  for (double size : {8.0, 11.5, 13.0, 17.0}) {
    gfx::TextStyle style;
    style.size = size;
    // Copied before a maximum width is set, so this style measures the full width that the shares
    // are taken from.
    gfx::TextStyle natural = style;
    double full = 0;
    gfx::measureText(h.cr(), text, natural, &full, nullptr);
    for (double share : {0.99, 0.95, 0.9, 0.8, 0.7}) {
      // Each share is below 1 and the product is rounded down, so the text must give way in each
      // round.
      style.maxWidth = std::floor(full * share);
      double w = 0;
      gfx::measureText(h.cr(), text, style, &w, nullptr);
      // No tolerance: even a fraction of a pixel too wide counts as running over.
      EXPECT_LE(w, style.maxWidth) << size << " " << share;
    }
  }
}

// Ink of the white note in a band of rows, within or beyond its width.
bool inkIn(const ScreenHarness& h, double x0, double x1, double y0, double y1) {
  // Callers give edges, the rectangle wants a size. With tolerance 40 a channel from 215 up counts
  // as white, which lets slightly blended edges through.
  return anyPixel(h, {x0, y0, x1 - x0, y1 - y0}, 0xFFFFFF, 40);
}

TEST(TextHelpers, NoteTakesASecondLineOnlyWhenItDoesNotFitAtItsSize) {
  gfx::TextStyle style;
  style.size = 16;
  style.bold = true;
  // With the note starting at x 100, each line has to end by x 400.
  style.maxWidth = 300;
  const std::string shortNote = "Kurz und gut";
  const std::string longNote = "Gesperrte Stufen werden frei, sobald alle Level geschafft sind";
  {
    ScreenHarness h;
    h.frame([&](app::Ctx& c) { ui::noteText(c.cr, 100, 100, 24, shortNote, style); });
    EXPECT_TRUE(inkIn(h, 100, 400, 100, 122));
    // Lines are 24 px apart, so a second one would leave ink in rows 124 to 149. The short note
    // must leave that band empty.
    EXPECT_FALSE(inkIn(h, 100, 400, 124, 150));
  }
  {
    // A fresh surface, so ink of the short note cannot satisfy the checks on the long one.
    ScreenHarness h;
    h.frame([&](app::Ctx& c) { ui::noteText(c.cr, 100, 100, 24, longNote, style); });
    EXPECT_TRUE(inkIn(h, 100, 400, 100, 122));
    EXPECT_TRUE(inkIn(h, 100, 400, 124, 150));
    // Begins 2 px past the edge at 400, which leaves a little room for anti-aliasing.
    EXPECT_FALSE(inkIn(h, 402, 900, 90, 160)) << "a line ran past its width";
  }
}

// The conversions of a printf pattern, "%%" included, in order.
std::vector<std::string> conversions(const char* s) {
  std::vector<std::string> out;
  for (const char* p = std::strchr(s, '%'); p != nullptr; p = std::strchr(p, '%')) {
    // q skips flags, width, precision and length up to the conversion letter. The end of the text
    // is tested first, because strchr would also find the terminating zero in the set.
    const char* q = p + 1;
    while (*q != '\0' && std::strchr("-+ #0123456789.lhzjt", *q) != nullptr) ++q;
    // A pattern that ends inside a conversion keeps the rest as it stands, so it shows up as a
    // difference from English.
    if (*q == '\0') {
      out.emplace_back(p);
      break;
    }
    out.emplace_back(p, q + 1);
    // Goes on behind the letter, so the second sign of "%%" does not start another conversion:
    // "Level %d, 5%%" gives "%d" and "%%".
    p = q + 1;
  }
  return out;
}

// Each translated pattern that the screens fill in holds exactly English's conversions, in
// every language, and the int patterns come out of fmt with the number in them.
TEST(TextHelpers, FormatKeysHoldEnglishConversionsInEveryLanguage) {
  const char* keys[] = {"level.title", "hangar.level_done",  "hangar.rank",  "hangar.repair",
                        "hangar.buy",  "hangar.buy_credits", "about.version"};
  i18n::setLanguage("en");
  std::vector<std::vector<std::string>> english;
  // Collected while English is set, because T answers for the current language.
  for (const char* key : keys) english.push_back(conversions(i18n::T(key)));
  // Checks the helper on a known pattern first: had it found nothing anywhere, all languages would
  // agree.
  ASSERT_EQ(english.back(), (std::vector<std::string>{"%s", "%d"}));
  EXPECT_EQ(ui::fmt("level.title", 7), "Level 7");

  ASSERT_EQ(i18n::languages().size(), 44u);
  for (const i18n::Language& lang : i18n::languages()) {
    i18n::setLanguage(lang.code);
    // If the request fell back to another language, that language would be tested twice and this
    // one not at all.
    ASSERT_EQ(i18n::effectiveLanguage(), lang.code);
    for (size_t k = 0; k < std::size(keys); ++k) {
      SCOPED_TRACE(lang.code + " " + keys[k]);
      EXPECT_EQ(conversions(i18n::T(keys[k])), english[k]);
      // Only patterns with a single %d can be filled here; others would need different arguments.
      if (english[k] == std::vector<std::string>{"%d"}) {
        const std::string text = ui::fmt(keys[k], 4711);
        // The digits must stand together, so a separator put into the number would fail as well.
        EXPECT_NE(text.find("4711"), std::string::npos) << text;
        EXPECT_EQ(text.find('%'), std::string::npos) << text;
      }
    }
  }
  i18n::setLanguage("en");
}

// One frame of every widget kind, saved for a look.
TEST(Gallery, EveryWidgetDrawsIntoThePng) {
  ScreenHarness h;
  ui::Focus focus;
  bool on = true, off = false;
  double volume = 0.62;
  int effects = 1;
  const std::vector<std::string> options = {"Aus", "Mittel", "Voll"};
  auto screen = [&](app::Ctx& ctx) {
    ui::dim(ctx, 0.9);
    ui::begin(ctx, focus);
    ui::backButton(ctx, focus);
    ui::screenTitle(ctx, "Galerie der Bedienelemente");
    ui::panel(ctx.cr, {60, 80, 1160, 610}, 18, 1);
    ui::button(ctx, focus, {100, 110, 260, 64}, "Starten", ui::Style::Primary, "Level 12");
    ui::button(ctx, focus, {380, 110, 260, 64}, "Hangar", ui::Style::Normal, "1200 XP");
    ui::button(ctx, focus, {660, 110, 200, 64}, "Gesperrt", ui::Style::Normal, "", false);
    ui::button(ctx, focus, {880, 110, 200, 64}, "Zurück", ui::Style::Ghost);
    ui::toggle(ctx, focus, {100, 210, 520, 50}, "Ton an", &on);
    ui::toggle(ctx, focus, {100, 270, 520, 50}, "Vollbild", &off);
    ui::slider(ctx, focus, {100, 330, 520, 50}, "Musik", &volume);
    ui::choice(ctx, focus, {100, 390, 520, 50}, "Effekte", options, &effects);
    ui::dropdown(ctx, focus, {100, 450, 520, 50}, "Sprache", "Deutsch", false);
    ui::dropdown(ctx, focus, {100, 510, 520, 50}, "Steuerfeld", "Rechts", true);
    ui::lockIcon(ctx.cr, 720, 260, 40);
    ui::end(focus);
  };
  // This frame teaches the focus how many widgets there are before an index is chosen for the
  // picture.
  h.frame(screen);
  focus.index = 5;  // the slider
  // Over the second button, so the picture shows a hovered button beside the focused slider.
  h.moveTo(400, 140);
  h.frame(screen);
  const std::string path = std::string(QD_BIN_DIR) + "/../widgets-gallery.png";
  ASSERT_TRUE(h.savePng(path));
  EXPECT_TRUE(anyPixel(h, {100, 110, 260, 64}, 0xF0A050, 40)) << "primary button";
}

}  // namespace

namespace {

// Buttons copied from their sprites match buttons painted stroke by stroke: every look, with a
// focus ring, inside a scrolled and clipped area, at a fractional scale and a device ratio. Only
// the rounding of anti-aliased edges may differ by a few steps.
TEST(ButtonSprites, CopiesMatchDirectPainting) {
  struct Geometry {
    const char* name;
    int w, h;
    double ratio, scale;
  };
  const Geometry geometries[] = {{"u 1", 1280, 720, 1, 1},
                                 {"u 1.3", 1664, 936, 1, 1.3},
                                 {"ratio 2 at u 0.7", 1280, 720, 2, 0.7}};
  for (const Geometry& g : geometries) {
    ScreenHarness direct(g.w, g.h, g.scale), cached(g.w, g.h, g.scale);
    for (ScreenHarness* h : {&direct, &cached}) {
      // Both surfaces keep their size in device pixels while the drawing is enlarged. Width and
      // height are divided by the ratio, so at ratio 2 the screen believes it is 640 x 360.
      cairo_scale(h->cr(), g.ratio, g.ratio);
      h->ctx().width = g.w / g.ratio;
      h->ctx().height = g.h / g.ratio;
      // Over the first button, which shows as hovered and, in the last frame, as pressed.
      h->moveTo(130.5 * g.scale, 125 * g.scale);
    }
    ui::Focus focus;
    ui::Scroll scroll;
    // The half pixel puts rows between pixel lines at scale 1, and the first row, moved to y 162.5
    // to 202.5, is cut by the view's top edge at 200.
    scroll.offset = 37.5;
    auto screen = [&](app::Ctx& ctx) {
      const double s = ctx.scale;
      ui::begin(ctx, focus);
      ui::button(ctx, focus, {100 * s, 100 * s, 240 * s, 60 * s}, "Starten", ui::Style::Primary,
                 "Level 3");
      ui::button(ctx, focus, {360.5 * s, 100 * s, 200 * s, 44 * s}, "Hangar", ui::Style::Normal);
      ui::button(ctx, focus, {580 * s, 100.25 * s, 150 * s, 40 * s}, "Gesperrt", ui::Style::Ghost,
                 "", false);
      ui::backButton(ctx, focus);
      const gfx::Rect view{100 * s, 200 * s, 500 * s, 200 * s};
      ui::scrollBegin(ctx, scroll, view);
      for (int i = 0; i < 8; ++i) {
        ui::button(ctx, focus, {view.x, view.y + i * 48 * s, 300 * s, 40 * s},
                   "Zeile " + std::to_string(i), i == 2 ? ui::Style::Primary : ui::Style::Normal);
      }
      ui::scrollEnd(ctx, scroll, view, 8 * 48 * s);
      ui::end(focus);
    };
    for (int frame = 0; frame < 3; ++frame) {
      SCOPED_TRACE(std::string(g.name) + " frame " + std::to_string(frame));
      if (frame == 2) {
        for (ScreenHarness* h : {&direct, &cached}) h->press();
      }
      ui::detail::setButtonSprites(false);
      // Drawing can change the focus and the scroll state. Both are copied and put back, so the
      // second harness starts from the same state and a difference can only come from the sprites.
      ui::Focus f0 = focus;
      ui::Scroll s0 = scroll;
      direct.frame(screen);
      focus = f0;
      scroll = s0;
      ui::detail::setButtonSprites(true);
      cached.frame(screen);
      int worst = 0, wx = 0, wy = 0;
      for (int y = 0; y < g.h; ++y) {
        for (int x = 0; x < g.w; ++x) {
          // The stored pixels are compared channel by channel, alpha included, and the largest
          // difference is kept with its place for the message.
          const uint32_t a = direct.rawPixel(x, y), b = cached.rawPixel(x, y);
          for (int sh : {24, 16, 8, 0}) {
            const int d = std::abs(int((a >> sh) & 0xFF) - int((b >> sh) & 0xFF));
            if (d > worst) {
              worst = d;
              wx = x;
              wy = y;
            }
          }
        }
      }
      EXPECT_LE(worst, 6) << "at (" << wx << ", " << wy << ")";
      focus.index = (focus.index + 5) % 12;  // another look next frame
    }
  }
}

// The same Han label is drawn afresh in another language, whose glyph forms differ.
TEST(ButtonSprites, ALanguageSwitchRedrawsTheSameLabel) {
  ui::detail::setButtonSprites(true);
  ScreenHarness h;
  auto label = [&](const char* language) {
    i18n::setLanguage(language);
    // New for each label, so all three pictures show the button with the same focus.
    ui::Focus focus;
    h.frame([&](app::Ctx& ctx) {
      ui::begin(ctx, focus);
      ui::button(ctx, focus, {100, 100, 200, 60}, "直", ui::Style::Normal);
      ui::end(focus);
    });
    std::vector<uint32_t> px;
    for (int y = 100; y < 160; ++y) {
      // Collects exactly the button's rectangle, 200 x 60 pixels.
      for (int x = 100; x < 300; ++x) px.push_back(h.rawPixel(x, y));
    }
    return px;
  };
  const std::vector<uint32_t> ja = label("ja");
  // Text, style and size are the same as before, so a sprite looked up without its language would
  // give the Japanese picture again.
  EXPECT_NE(label("zh"), ja);
  // Back in Japanese the pixels must be identical, which shows that the difference came from the
  // language and not from drawing again.
  EXPECT_EQ(label("ja"), ja);
  i18n::setLanguage("en");
}

}  // namespace

namespace {

// A screen on the stack whose back button pops it, driven through the harness's stack frames.
class BackOnly : public app::Screen {
 public:
  void update(app::Ctx& ctx) override {
    ui::begin(ctx, focus_);
    ui::screenTitle(ctx, "Titel");
    // ui::end still uses focus_ after the pop, so the stack must keep this screen alive until
    // update returns.
    if (ui::backButton(ctx, focus_)) nav::pop();
    ui::end(focus_);
  }

 private:
  ui::Focus focus_;
};

TEST(ScreenStack, BackButtonClickPopsTheLastScreen) {
  nav::reset();
  // The factory ignores the id and the argument, so whichever screen is asked for has just a title
  // and a back button.
  nav::setFactory(
      [](nav::Id, int) -> std::unique_ptr<app::Screen> { return std::make_unique<BackOnly>(); });
  ScreenHarness h;
  // Makes this the only screen on the stack, so one pop empties it.
  nav::root(nav::Id::Settings, 0);
  h.navFrame();
  h.navFrame();
  EXPECT_FALSE(h.ctx().quit);
  EXPECT_TRUE(anyPixel(h, {500, 20, 280, 30}, 0xFFFFFF, 8)) << "the title is drawn";
  h.moveTo(90, 34);
  h.press();
  h.navFrame();
  // In a later frame than the press, since the button answers the release.
  h.release();
  h.navFrame();
  EXPECT_TRUE(h.ctx().quit) << "popping the last screen ends the program";
  // The stack is shared by the whole process, so it is cleared again for the tests that follow.
  nav::reset();
}

}  // namespace
