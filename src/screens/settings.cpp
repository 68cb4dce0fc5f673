// The settings screen: sound, display, control pad, difficulty and language, each change in
// effect at once and written when the pointer is up.
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/nav.h"
#include "app/scroll.h"
#include "app/widgets.h"
#include "core/angles.h"
#include "game/difficulty.h"
#include "game/progress.h"
#include "gfx/draw.h"
#include "gfx/ui_palette.h"
#include "platform/audio.h"
#include "platform/i18n.h"
#include "platform/store.h"
#include "screens/backdrop.h"
#include "screens/factory.h"

namespace screens {

namespace {

using i18n::T;

constexpr uint32_t kAccent = gfx::kUiAccent;
using core::kPi;

enum class Icon : int {
  Sound = 0,
  Display = 1,
  Controls = 2,
  Language = 3,
  Cog = 4,
  Difficulty = 5
};

double px(double k, double s) {
  return std::round(k * s);
}

void drawIcon(cairo_t* cr, Icon icon, double x, double y, double k, uint32_t color) {
  cairo_save(cr);
  gfx::setColor(cr, color, 1);
  cairo_set_line_width(cr, std::max(0.16 * k, 1.5));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_new_path(cr);
  switch (icon) {
    case Icon::Sound:
      cairo_move_to(cr, x - 0.85 * k, y - 0.3 * k);
      cairo_line_to(cr, x - 0.45 * k, y - 0.3 * k);
      cairo_line_to(cr, x + 0.05 * k, y - 0.75 * k);
      cairo_line_to(cr, x + 0.05 * k, y + 0.75 * k);
      cairo_line_to(cr, x - 0.45 * k, y + 0.3 * k);
      cairo_line_to(cr, x - 0.85 * k, y + 0.3 * k);
      cairo_close_path(cr);
      cairo_fill(cr);
      for (double r : {0.67 * k, 0.99 * k}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + 0.05 * k, y, r, -0.7, 0.7);
        cairo_stroke(cr);
      }
      break;
    case Icon::Display:
      gfx::roundedRectPath(cr, {x - 0.9 * k, y - 0.65 * k, 1.8 * k, 1.15 * k}, 0.15 * k);
      cairo_stroke(cr);
      cairo_move_to(cr, x - 0.35 * k, y + 0.85 * k);
      cairo_line_to(cr, x + 0.35 * k, y + 0.85 * k);
      cairo_move_to(cr, x, y + 0.5 * k);
      cairo_line_to(cr, x, y + 0.85 * k);
      cairo_stroke(cr);
      break;
    case Icon::Controls: {
      const double a = 0.3 * k, b = 0.9 * k;
      const double pts[12][2] = {{-a, -b}, {a, -b}, {a, -a}, {b, -a}, {b, a},   {a, a},
                                 {a, b},   {-a, b}, {-a, a}, {-b, a}, {-b, -a}, {-a, -a}};
      cairo_move_to(cr, x + pts[0][0], y + pts[0][1]);
      for (int i = 1; i < 12; ++i) cairo_line_to(cr, x + pts[i][0], y + pts[i][1]);
      cairo_close_path(cr);
      cairo_stroke(cr);
      break;
    }
    case Icon::Language:
      cairo_arc(cr, x, y, 0.85 * k, 0, 2 * kPi);
      cairo_stroke(cr);
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_scale(cr, 0.4, 1);
      cairo_arc(cr, 0, 0, 0.85 * k, 0, 2 * kPi);
      cairo_restore(cr);
      cairo_stroke(cr);
      cairo_move_to(cr, x - 0.85 * k, y);
      cairo_line_to(cr, x + 0.85 * k, y);
      cairo_stroke(cr);
      break;
    case Icon::Cog:
      for (int i = 0; i < 8; ++i) {
        const double an = i * kPi / 4;
        cairo_move_to(cr, x + 0.6 * k * std::cos(an), y + 0.6 * k * std::sin(an));
        cairo_line_to(cr, x + 0.95 * k * std::cos(an), y + 0.95 * k * std::sin(an));
      }
      cairo_stroke(cr);
      cairo_arc(cr, x, y, 0.62 * k, 0, 2 * kPi);
      cairo_stroke(cr);
      cairo_arc(cr, x, y, 0.22 * k, 0, 2 * kPi);
      cairo_fill(cr);
      break;
    case Icon::Difficulty:
      for (int i = 0; i < 4; ++i) {
        const double h = (0.45 + 0.38 * i) * k;
        cairo_rectangle(cr, x - 0.75 * k + 0.5 * k * i - 0.14 * k, y + 0.8 * k - h, 0.28 * k, h);
      }
      cairo_fill(cr);
      break;
  }
  cairo_restore(cr);
}

// The still part of a card (panel, accent bar, icon), painted once at the overlay's device
// resolution and copied each frame.
struct CardLook {
  cairo_surface_t* surface = nullptr;
  double w = 0, h = 0, scale = 0, deviceScale = 0;
};

constexpr double kCardPad = 2;  // logical pixels around the card for the outline's edge

void paintCardLook(cairo_t* cr, const gfx::Rect& r, Icon icon, double s) {
  ui::panel(cr, r, 18 * s, 1);
  cairo_new_path(cr);
  gfx::roundedRectPath(cr, {r.x, r.y + 18 * s, 3 * s, r.h - 36 * s}, 1.5 * s);
  gfx::setColor(cr, kAccent, 0.8);
  cairo_fill(cr);
  gfx::fillCircle(cr, r.x + 34 * s, r.y + 28 * s, 17 * s, kAccent, 0.16);
  drawIcon(cr, icon, r.x + 34 * s, r.y + 28 * s, 10 * s, kAccent);
}

// One section card; returns the content rectangle inside it.
gfx::Rect card(app::Ctx& ctx, const gfx::Rect& r, Icon icon, const std::string& title,
               CardLook& look) {
  const double s = ctx.scale;
  cairo_t* cr = ctx.cr;
  double f = 1, unused = 0;
  cairo_user_to_device_distance(cr, &f, &unused);
  f = std::max(std::fabs(f), 0.01);
  if (look.surface == nullptr || look.w != r.w || look.h != r.h || look.scale != s ||
      look.deviceScale != f) {
    if (look.surface != nullptr) cairo_surface_destroy(look.surface);
    const int pw = std::max(1, static_cast<int>(std::ceil((r.w + 2 * kCardPad) * f)));
    const int ph = std::max(1, static_cast<int>(std::ceil((r.h + 2 * kCardPad) * f)));
    look.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* lc = cairo_create(look.surface);
    cairo_scale(lc, f, f);
    paintCardLook(lc, {kCardPad, kCardPad, r.w, r.h}, icon, s);
    cairo_destroy(lc);
    cairo_surface_flush(look.surface);
    look.w = r.w;
    look.h = r.h;
    look.scale = s;
    look.deviceScale = f;
  }
  cairo_save(cr);
  cairo_translate(cr, r.x - kCardPad, r.y - kCardPad);
  cairo_scale(cr, 1 / f, 1 / f);
  cairo_set_source_surface(cr, look.surface, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);

  const gfx::TextStyle t = ui::textStyle(px(18, s), true, 0xFFFFFF, 0);
  double h = 0;
  gfx::measureText(cr, title, t, nullptr, &h);
  gfx::drawText(cr, r.x + 60 * s, r.y + 28 * s - h / 2, title, t);
  return {r.x + 22 * s, r.y + 54 * s, r.w - 44 * s, r.h - 64 * s};
}

// The option lists of the page, made again only when the language in use changes.
struct OptionTexts {
  std::string language;
  std::vector<std::string> effects, padSides, languages;
};

const OptionTexts& texts() {
  static OptionTexts t;
  if (t.effects.empty() || t.language != i18n::effectiveLanguage()) {
    t.language = i18n::effectiveLanguage();
    t.effects = {T("settings.effects_low"), T("settings.effects_medium"),
                 T("settings.effects_high")};
    t.padSides = {T("settings.pad_left"), T("settings.pad_right")};
    t.languages.clear();
    t.languages.emplace_back(T("settings.system"));
    for (const auto& l : i18n::languages()) t.languages.push_back(l.name);
  }
  return t;
}

// The difficulty buttons in a content row of width w from (x, y), R high each: four of even
// width where every name fits its button at the smallest size the fit rule gives it, else each
// as wide as its name needs with the rest of the row shared out, else two rows of two. Returns
// the number of rows.
int difficultyButtons(app::Ctx& ctx, double x, double y, double w, double R, gfx::Rect out[4]) {
  const double s = ctx.scale, gap = 8 * s;
  constexpr int n = game::kDifficultyCount;
  // The chosen button's bold label is the largest: every name is measured as that, at the
  // smallest size the fit rule shrinks it to (hinted widths do not shrink in step with the size).
  gfx::TextStyle label = ui::textStyle(px(20, s), true, 0, 0);
  label.size = std::max(label.size * label.minScale, gfx::legibleSize(ctx.cr, 0));
  double need[n], total = 0;
  bool even = true;
  const double share = (w - (n - 1) * gap) / n;
  for (int i = 0; i < n; ++i) {
    double smallest = 0;
    gfx::measureText(ctx.cr, T(game::difficultyKey(i)), label, &smallest, nullptr);
    // The label keeps 20 of padding.
    need[i] = smallest + 20 * s;
    total += need[i];
    even = even && need[i] <= share;
  }
  const double spare = w - (n - 1) * gap - total;
  if (even || spare >= 0) {
    double left = x;
    for (int i = 0; i < n; ++i) {
      const double bw = even ? share : need[i] + spare / n;
      out[i] = {left, y + 4 * s, bw, R - 8 * s};
      left += bw + gap;
    }
    return 1;
  }
  const double half = (w - gap) / 2;
  for (int i = 0; i < n; ++i) {
    out[i] = {x + (i % 2) * (half + gap), y + (i / 2) * R + 4 * s, half, R - 8 * s};
  }
  return 2;
}

void separator(app::Ctx& ctx, const gfx::Rect& c, double y) {
  gfx::drawLine(ctx.cr, c.x, y, c.x + c.w, y, 1, 0xAAB6CC, 0.12);
}

void applySound(const game::Settings& st, bool master, bool music) {
  if (master) audio::setMasterVolume(st.soundOn ? st.sfxVolume : 0);
  if (music) audio::setMusicVolume(st.soundOn ? st.musicVolume : 0);
}

class Settings : public app::Screen {
 public:
  Settings(bool overFlight, bool listOpen) : overFlight_(overFlight), listOpen_(listOpen) {}
  // Image surfaces are plain memory: releasing them needs no renderer, even after main.
  ~Settings() override {
    for (CardLook& l : looks_) {
      if (l.surface != nullptr) cairo_surface_destroy(l.surface);
    }
  }
  void update(app::Ctx& ctx) override;
  // The backdrop is drawn first on every frame, over the whole window.
  bool coversWindow() const override { return true; }

 private:
  // Returns whether this frame changed a setting.
  bool drawPage(app::Ctx& ctx, bool* opened);
  bool drawList(app::Ctx& ctx);

  ui::Focus focus_;
  ui::Focus listFocus_;
  ui::Scroll scroll_;
  ui::Scroll listScroll_;
  bool dirty_ = false;
  // A flight is paused under this screen: its difficulty cannot change mid-flight.
  bool overFlight_ = false;
  bool listOpen_ = false;
  std::array<CardLook, 5> looks_{};  // sound, display, controls, difficulty, language
};

// Index in the language list (0 the system entry) and the text the dropdown shows.
int currentLanguage(const std::string& setting, std::string* shown) {
  const auto& langs = i18n::languages();
  for (size_t i = 0; i < langs.size(); ++i) {
    if (langs[i].code == setting) {
      if (shown != nullptr) *shown = langs[i].name;
      return static_cast<int>(i) + 1;
    }
  }
  if (shown != nullptr) *shown = T("settings.system");
  return 0;
}

void drawHeader(app::Ctx& ctx) {
  const double s = ctx.scale;
  const double W = ctx.width;
  cairo_t* cr = ctx.cr;
  cairo_pattern_t* band = cairo_pattern_create_linear(0, 0, 0, 68 * s);
  cairo_pattern_add_color_stop_rgba(band, 0, 0.06, 0.08, 0.13, 0.92);
  cairo_pattern_add_color_stop_rgba(band, 1, 0.03, 0.04, 0.07, 0.8);
  cairo_rectangle(cr, 0, 0, W, 68 * s);
  cairo_set_source(cr, band);
  cairo_fill(cr);
  cairo_pattern_destroy(band);
  cairo_pattern_t* line = cairo_pattern_create_linear(0, 0, W, 0);
  cairo_pattern_add_color_stop_rgba(line, 0, 1, 0.54, 0.16, 0);
  cairo_pattern_add_color_stop_rgba(line, 0.5, 1, 0.54, 0.16, 0.9);
  cairo_pattern_add_color_stop_rgba(line, 1, 1, 0.54, 0.16, 0);
  cairo_rectangle(cr, 0, 66 * s, W, 2 * s);
  cairo_set_source(cr, line);
  cairo_fill(cr);
  cairo_pattern_destroy(line);

  const std::string title = T("settings.title");
  const gfx::TextStyle t = ui::textStyle(px(26, s), true, 0xFFFFFF, 0);
  double w = 0, h = 0;
  gfx::measureText(cr, title, t, &w, &h);
  const double x = W / 2 - w / 2 + 16 * s;
  gfx::drawText(cr, x, 34 * s - h / 2, title, t);
  drawIcon(cr, Icon::Cog, x - 22 * s, 34 * s, 13 * s, kAccent);
}

bool Settings::drawPage(app::Ctx& ctx, bool* opened) {
  const double s = ctx.scale;
  const double W = ctx.width;
  const double H = ctx.height;
  game::Settings& st = *store::settings();
  game::Progress& pr = *store::progress();
  bool changed = false;

  const double R = 50 * s;
  const double G = 18 * s;
  const bool twoColumns = W >= 1100 * s;
  const double C =
      twoColumns ? std::min((W - 80 * s - 18 * s) / 2, 560 * s) : std::min(720 * s, W - 60 * s);
  const double total = twoColumns ? 2 * C + G : C;
  const double X0 = (W - total) / 2;
  const gfx::Rect view{0, 72 * s, W, H - 76 * s};
  ui::scrollBegin(ctx, scroll_, view);
  const double y0 = 86 * s;

  auto rowAt = [&](const gfx::Rect& c, int i) { return gfx::Rect{c.x, c.y + i * R, c.w, R}; };

  // Sound.
  const gfx::Rect soundCard{X0, y0, C, 3 * R + 64 * s};
  gfx::Rect c = card(ctx, soundCard, Icon::Sound, T("settings.sound"), looks_[0]);
  if (ui::toggle(ctx, focus_, rowAt(c, 0), T("settings.sound"), &st.soundOn)) {
    applySound(st, true, true);
    changed = true;
  }
  separator(ctx, c, c.y + R);
  if (ui::slider(ctx, focus_, rowAt(c, 1), T("settings.volume"), &st.sfxVolume)) {
    applySound(st, true, false);
    changed = true;
  }
  separator(ctx, c, c.y + 2 * R);
  if (ui::slider(ctx, focus_, rowAt(c, 2), T("settings.music"), &st.musicVolume)) {
    applySound(st, false, true);
    changed = true;
  }

  // Display.
  const gfx::Rect displayCard{X0, soundCard.y + soundCard.h + G, C, 2 * R + 64 * s};
  c = card(ctx, displayCard, Icon::Display, T("settings.display"), looks_[1]);
  changed |= ui::toggle(ctx, focus_, rowAt(c, 0), T("settings.fullscreen"), &st.fullscreen);
  separator(ctx, c, c.y + R);
  {
    const std::vector<std::string>& levels = texts().effects;
    int effects = std::clamp(st.effects, 0, 2);
    if (ui::choice(ctx, focus_, rowAt(c, 1), T("settings.effects"), levels, &effects)) {
      st.effects = effects;
      changed = true;
    }
  }
  const double leftBottom = displayCard.y + displayCard.h + G;

  // Controls.
  const gfx::Rect controlsCard{twoColumns ? X0 + C + G : X0, twoColumns ? y0 : leftBottom, C,
                               R + 64 * s};
  c = card(ctx, controlsCard, Icon::Controls, T("settings.controls"), looks_[2]);
  {
    const std::vector<std::string>& sides = texts().padSides;
    int side = st.padLeft ? 0 : 1;
    if (ui::choice(ctx, focus_, rowAt(c, 0), T("settings.pad_side"), sides, &side)) {
      st.padLeft = side == 0;
      changed = true;
    }
  }

  // Difficulty: its change is a progress change, written at once. The card's content starts
  // 54 below its top and 22 in from each side.
  gfx::Rect buttons[game::kDifficultyCount];
  const int rows =
      difficultyButtons(ctx, controlsCard.x + 22 * s, controlsCard.y + controlsCard.h + G + 54 * s,
                        C - 44 * s, R, buttons);
  const gfx::Rect difficultyCard{controlsCard.x, controlsCard.y + controlsCard.h + G, C,
                                 (rows + 1) * R + 64 * s};
  c = card(ctx, difficultyCard, Icon::Difficulty, T("settings.difficulty"), looks_[3]);
  {
    int chosen = -1;
    for (int i = 0; i < game::kDifficultyCount; ++i) {
      const gfx::Rect& r = buttons[i];
      const bool open = i <= pr.maxDifficulty;
      const ui::Style style = i == pr.difficulty ? ui::Style::Primary : ui::Style::Normal;
      if (ui::button(ctx, focus_, r, T(game::difficultyKey(i)), style, std::string(),
                     open && !overFlight_)) {
        chosen = i;
      }
      // In the corner above the label's capitals: a long name reaches near the right edge.
      if (!open) ui::lockIcon(ctx.cr, r.x + r.w - 10 * s, r.y + 8 * s, 12 * s);
    }
    if (chosen >= 0 && chosen != pr.difficulty) {
      game::switchDifficulty(pr, chosen);
      store::saveProgress();
    }
    // Over a paused flight every button is off, and the note says why.
    const char* note = overFlight_            ? "difficulty.in_flight"
                       : pr.maxDifficulty > 2 ? "difficulty.all_open"
                                              : "difficulty.locked";
    // Long translations take a second line in the card rather than shrinking out of reading.
    ui::noteText(ctx.cr, c.x, c.y + rows * R + 8 * s, 17 * s, T(note),
                 ui::textStyle(px(13, s), false, gfx::kUiMuted, c.w));
  }

  // Language.
  const gfx::Rect languageCard{controlsCard.x, difficultyCard.y + difficultyCard.h + G, C,
                               R + 64 * s};
  c = card(ctx, languageCard, Icon::Language, T("settings.language"), looks_[4]);
  {
    std::string shown;
    currentLanguage(st.language, &shown);
    if (ui::dropdown(ctx, focus_, rowAt(c, 0), T("settings.language"), shown, listOpen_) &&
        !listOpen_) {
      listOpen_ = true;
      listScroll_ = ui::Scroll{};
      *opened = true;
    }
  }

  const double contentBottom = std::max(languageCard.y + languageCard.h + G, leftBottom);
  ui::scrollEnd(ctx, scroll_, view, contentBottom - view.y);
  return changed;
}

bool Settings::drawList(app::Ctx& ctx) {
  game::Settings& st = *store::settings();
  const auto& langs = i18n::languages();
  const std::vector<std::string>& items = texts().languages;
  const int current = currentLanguage(st.language, nullptr);

  ui::begin(ctx, listFocus_);
  const int r =
      ui::dropdownList(ctx, listFocus_, listScroll_, T("settings.language"), items, current);
  ui::end(listFocus_);
  if (r >= 0 && r <= static_cast<int>(langs.size())) {
    st.language = r == 0 ? std::string("auto") : langs[r - 1].code;
    i18n::setLanguage(st.language);
    listOpen_ = false;
    return true;
  }
  if (r == -2) listOpen_ = false;
  return false;
}

void Settings::update(app::Ctx& ctx) {
  drawBackdrop(ctx);
  ui::dim(ctx, 0.55);

  // While the list is open the page beneath it sees no buttons, wheel or keys.
  const bool down = ctx.mouseDown, pressed = ctx.mousePressed, released = ctx.mouseReleased;
  const double wheel = ctx.wheel;
  std::vector<app::UiKey> keys;
  if (listOpen_) {
    keys.swap(ctx.keys);
    ctx.mouseDown = ctx.mousePressed = ctx.mouseReleased = false;
    ctx.wheel = 0;
  }

  ui::begin(ctx, focus_);
  drawHeader(ctx);
  if (!listOpen_ && ui::backButton(ctx, focus_)) {
    store::saveSettings();
    dirty_ = false;
    nav::pop();
  }
  bool opened = false;
  bool changed = drawPage(ctx, &opened);
  ui::end(focus_);

  if (listOpen_) {
    ctx.mouseDown = down;
    ctx.mousePressed = pressed;
    ctx.mouseReleased = released;
    ctx.wheel = wheel;
    // The key that opened the list is not also a choice in it.
    if (opened) {
      ctx.keys.clear();
    } else {
      ctx.keys = std::move(keys);
    }
    changed |= drawList(ctx);
  }

  if (changed) dirty_ = true;
  if (dirty_ && !ctx.mouseDown) {
    store::saveSettings();
    dirty_ = false;
  }
}

}  // namespace

std::unique_ptr<app::Screen> makeSettings(int arg) {
  const char* tab = std::getenv("TQDELVEWICK_TAB");
  const bool languageTab = tab != nullptr && std::strcmp(tab, "language") == 0;
  return std::make_unique<Settings>(arg == kSettingsOverFlight, languageTab);
}

}  // namespace screens
