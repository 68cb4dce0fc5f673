// The hangar's frame: status panel with the last result, balances and shield repair, the two
// tabs, the ship upgrades, and the ways on to the next level or back to the menu.
#include "screens/hangar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

#include "app/nav.h"
#include "core/angles.h"
#include "game/level_cache.h"
#include "game/shield_repair.h"
#include "gfx/ui_palette.h"
#include "platform/audio.h"
#include "platform/i18n.h"
#include "platform/store.h"
#include "screens/backdrop.h"
#include "screens/factory.h"
#include "screens/save_notice.h"

namespace screens {

namespace {

using i18n::T;

// A card's description: one line at its size, or two a little smaller.
constexpr double kCardTextSize = 13;
constexpr double kCardTwoLineSize = 11.5;

void text(app::Ctx& ctx, double x, double y, const std::string& str, double size, bool bold,
          uint32_t color, int align = 0, double maxWidth = 0) {
  gfx::TextStyle style;
  style.size = std::round(size * ctx.scale);
  style.bold = bold;
  style.color = color;
  style.align = align;
  style.maxWidth = maxWidth;
  style.minScale = 0.6;
  gfx::drawText(ctx.cr, x, y, str, style);
}

// A gold coin with a darker ring, centred at (cx, cy).
void drawCoin(cairo_t* cr, double cx, double cy, double c) {
  cairo_pattern_t* grad =
      cairo_pattern_create_radial(cx - 0.35 * c, cy - 0.35 * c, 0.1 * c, cx, cy, c);
  cairo_pattern_add_color_stop_rgb(grad, 0, 1, 0.95, 0.65);
  cairo_pattern_add_color_stop_rgb(grad, 0.6, 0.95, 0.7, 0.18);
  cairo_pattern_add_color_stop_rgb(grad, 1, 0.55, 0.35, 0.05);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, c, 0, core::kTwoPi);
  cairo_set_source(cr, grad);
  cairo_fill(cr);
  cairo_pattern_destroy(grad);
  gfx::strokeCircle(cr, cx, cy, 0.62 * c, std::max(0.14 * c, 1.0), 0x6A4206, 0.7);
}

}  // namespace

double shieldMissing(const game::Progress& progress, double* maxShield) {
  return game::shownShieldMissing(progress, maxShield);
}

Offer repairOffer(const game::Progress& progress, double missing) {
  const game::ShieldRepair r = game::shieldRepair(missing, progress.xp);
  if (r.offered) return {ui::fmt("hangar.repair", r.price), ui::Style::Normal, r.cost > 0};
  return {T("hangar.repaired"), ui::Style::Normal, false};
}

Offer upgradeOffer(const game::Progress& progress, game::Upgrade u) {
  const int cost = game::nextCost(u, progress.upgrades[static_cast<int>(u)]);
  if (cost == 0) return {T("hangar.max"), ui::Style::Ghost, false};
  return {ui::fmt("hangar.buy", cost), ui::Style::Normal, progress.xp >= cost};
}

namespace {

// The lines of a description at the smaller size: never below the legible size, so at small
// scales the lines stand further apart than the card was drawn for.
struct TwoLines {
  double size;
  double step;    // from one line's top to the next
  double height;  // of one line's box
};

TwoLines twoLines(app::Ctx& ctx) {
  const double s = ctx.scale;
  const double size = gfx::legibleSize(ctx.cr, std::round(kCardTwoLineSize * s));
  // The line's height in the language's fonts: Chinese and Japanese stand taller than Latin.
  gfx::TextStyle style;
  style.size = size;
  double h = 0;
  gfx::measureText(ctx.cr, T("eq.laser_desc"), style, nullptr, &h);
  return {size, std::max(13 * s, 0.85 * h), h};
}

// The most lines a description is set in; a text that needs more is cut short on its last.
constexpr int kCardMaxLines = 4;

// A card's description as it is set: one line at the card's size, or as many lines at the
// smaller size as it needs to be read whole.
struct CardText {
  std::string lines[kCardMaxLines];
  int count = 0;
};

// The description of key on a card of the given width.
void setCardText(app::Ctx& ctx, const char* key, double width, CardText* out) {
  const double s = ctx.scale;
  const std::string desc = T((std::string(key) + "_desc").c_str());
  const double maxW = width - 250 * s;
  gfx::TextStyle style;
  style.size = std::round(kCardTextSize * s);
  style.maxWidth = maxW;
  const TwoLines two = twoLines(ctx);
  // One line as long as it stays no smaller than the lines below would be: shrunk further it
  // is harder to read than they are.
  double natural = 0, fitted = 0;
  gfx::TextStyle full = style;
  full.maxWidth = 0;
  gfx::measureText(ctx.cr, desc, full, &natural, nullptr);
  gfx::measureText(ctx.cr, desc, style, &fitted, nullptr);
  if (fitted <= maxW && natural * two.size / gfx::legibleSize(ctx.cr, style.size) <= maxW) {
    out->lines[0] = desc;
    out->count = 1;
    return;
  }
  // The fewest lines that each fit at the smaller size; a text that breaks in no more places
  // takes the lines it has.
  gfx::TextStyle line;
  line.size = two.size;
  for (int n = 2; n <= kCardMaxLines; ++n) {
    out->count = ui::breakLines(desc, n, out->lines);
    if (out->count < n) return;
    bool fits = true;
    for (int i = 0; i < n && fits; ++i) {
      double w = 0;
      gfx::measureText(ctx.cr, out->lines[i], line, &w, nullptr);
      fits = w <= maxW;
    }
    if (fits) return;
  }
}

// A card's description as last set, with the width, scale and language it was set for: setting
// it asks Pango where the text may break and measures each line, which the card's height and
// its drawing would otherwise redo every frame.
struct SetCard {
  const char* key = nullptr;
  double width = 0, scale = 0;
  std::string language;
  CardText text;
};

// The description of key on a card of the given width, set again only when the width, the
// scale or the language changed. The reference stays valid: cards are only ever added.
const CardText& cardText(app::Ctx& ctx, const char* key, double width) {
  static std::deque<SetCard> cards;  // one per key; the keys are the rule tables' own strings
  auto it = std::find_if(cards.begin(), cards.end(), [&](const SetCard& c) {
    return c.key == key || std::strcmp(c.key, key) == 0;
  });
  if (it == cards.end()) {
    cards.push_back({key, -1, 0, {}, {}});
    it = cards.end() - 1;
  }
  const std::string& lang = i18n::effectiveLanguage();
  if (it->width != width || it->scale != ctx.scale || it->language != lang) {
    it->width = width;
    it->scale = ctx.scale;
    it->language = lang;
    setCardText(ctx, key, width, &it->text);
  }
  return it->text;
}

// The top of the first of two or more description lines.
constexpr double kLinesTop = 32;

// The card's height for a description of the given number of lines.
double heightFor(app::Ctx& ctx, int lines) {
  const double s = ctx.scale;
  const TwoLines t = twoLines(ctx);
  // The last line's box, descenders and all, stays a pixel clear of the pips along the bottom,
  // whose outlines reach 20.75 above the card's bottom; where the legible size sets the lines
  // larger than the card was drawn for, their descenders reach further, and half of what it
  // adds is kept clear as well.
  const double lift = t.size - std::round(kCardTwoLineSize * s);
  const double below = t.height + 1 + 0.5 * lift + 20.75 * s;
  return std::max(82 * s, kLinesTop * s + (std::max(lines, 2) - 1) * t.step + below);
}

}  // namespace

double cardHeight(app::Ctx& ctx, const char* key, double width) {
  return heightFor(ctx, cardText(ctx, key, width).count);
}

gfx::Rect drawCard(app::Ctx& ctx, const gfx::Rect& c, const char* key) {
  const double s = ctx.scale;
  ui::panel(ctx.cr, c, 14 * s, 1);
  text(ctx, c.x + 16 * s, c.y + 12 * s, T(key), 17, true, 0xFFFFFF);
  const CardText& desc = cardText(ctx, key, c.w);
  gfx::TextStyle style;
  style.color = 0xB9C3D6;
  style.maxWidth = c.w - 250 * s;
  if (desc.count == 1) {
    style.size = std::round(kCardTextSize * s);
    gfx::drawText(ctx.cr, c.x + 16 * s, c.y + 40 * s, desc.lines[0], style);
  } else {
    // The lines at the smaller size between the name and the pips, clear of both; a line that
    // does not fit at the legible size is cut short.
    const TwoLines two = twoLines(ctx);
    style.size = two.size;
    for (int i = 0; i < desc.count; ++i) {
      gfx::drawText(ctx.cr, c.x + 16 * s, c.y + kLinesTop * s + i * two.step, desc.lines[i], style);
    }
  }
  return {c.x + c.w - 220 * s, c.y + c.h / 2 - 22 * s, 204 * s, 44 * s};
}

void drawPips(app::Ctx& ctx, const gfx::Rect& c, int count, int filled, uint32_t color) {
  const double s = ctx.scale;
  for (int j = 0; j < count; ++j) {
    const double x = c.x + 22 * s + 20 * s * j, y = c.y + c.h - 14 * s;
    if (j < filled) {
      gfx::fillCircle(ctx.cr, x, y, 6 * s, color, 1);
    } else {
      gfx::strokeCircle(ctx.cr, x, y, 6 * s, 1.5 * s, gfx::kUiMuted, 0.6);
    }
  }
}

void Hangar::drawStatus(app::Ctx& ctx, const gfx::Rect& L, double missing, double maxShield) {
  const double s = ctx.scale;
  game::Progress& p = *store::progress();
  ui::panel(ctx.cr, L, 16 * s, 1);
  const double xL = L.x + 18 * s, xR = L.x + L.w - 18 * s;
  double y = L.y + 16 * s;

  if (level >= 1) {
    const LastResult& r = lastResult();
    text(ctx, xL, y, ui::fmt("hangar.level_done", level), 20, true, 0x5CF08E);
    y += 36 * s;
    auto row = [&](const char* key, const std::string& value) {
      text(ctx, xL, y, T(key), 15, false, gfx::kUiText);
      text(ctx, xR, y, value, 15, true, 0xFFFFFF, 2);
      y += 26 * s;
    };
    row("hangar.time", ui::clock(r.time));
    row("hangar.rescued", std::to_string(r.rescued));
    row("hangar.fuel", std::to_string(std::lround(r.fuelUsed)) + " kg");
    row("hangar.lost", std::to_string(r.shipsLost));
    row("hangar.xp_earned", "+" + std::to_string(r.rescueXp) + " XP");
    if (r.bonusXp > 0) row("hangar.bonus", "+" + std::to_string(r.bonusXp) + " XP");
    y += 8 * s;
    gfx::drawLine(ctx.cr, xL, y, xR, y, 1, 0xAAB6CC, 0.25);
    y += 14 * s;
  }

  text(ctx, xL, y, ui::fmt("hangar.rank", game::shipRank(p.xpTotal)), 15, true, gfx::kUiAmber);
  y += 28 * s;
  text(ctx, xL, y, T("hangar.balance"), 13, false, gfx::kUiMuted);
  y += 18 * s;
  text(ctx, xL, y, std::to_string(p.xp) + " XP", 32, true, gfx::kUiGold);
  y += 44 * s;

  const double c = 11 * s;
  drawCoin(ctx.cr, xL + c, y + 13 * s, c);
  text(ctx, xL + 30 * s, y, std::to_string(p.credits), 22, true, gfx::kUiGold);
  text(ctx, xR, y + 5 * s, T("hangar.credits"), 13, false, gfx::kUiMuted, 2);
  y += 42 * s;

  const double f = maxShield > 0 ? 1 - missing / maxShield : 1;
  const bool low = f < 0.3;
  text(ctx, xL, y, T("hangar.shield"), 15, false, gfx::kUiText);
  text(ctx, xR, y, std::to_string(std::lround(100 * f)) + " %", 15, true, low ? 0xFF8A6A : 0xFFFFFF,
       2);
  y += 26 * s;
  gfx::fillRoundedRect(ctx.cr, {xL, y, xR - xL, 14 * s}, 7 * s, 0x000000, 0.45);
  if (f > 0) {
    gfx::fillRoundedRect(ctx.cr, {xL, y, std::max((xR - xL) * f, 14 * s), 14 * s}, 7 * s,
                         low ? 0xD9442A : 0x4A9AFF, 1);
  }
  y += 26 * s;

  const Offer repair = repairOffer(p, missing);
  if (ui::button(ctx, focus, {xL, y, xR - xL, 44 * s}, repair.label, repair.style, {},
                 repair.enabled)) {
    if (game::repairShield(p)) {
      store::saveProgress();
      audio::hatch();
    }
  }
}

void Hangar::drawShip(app::Ctx& ctx, const gfx::Rect& R) {
  const double s = ctx.scale;
  game::Progress& p = *store::progress();
  ui::scrollBegin(ctx, shipScroll, R);
  double y = R.y;
  for (int i = 0; i < game::kUpgradeCount; ++i) {
    const auto u = static_cast<game::Upgrade>(i);
    const double w = R.w - 10 * s;
    const gfx::Rect C{R.x, y, w, cardHeight(ctx, game::upgradeKey(u), w)};
    y += C.h + 10 * s;
    const gfx::Rect b = drawCard(ctx, C, game::upgradeKey(u));
    drawPips(ctx, C, game::maxLevel(u), p.upgrades[i], gfx::kUiAccent);
    const Offer offer = upgradeOffer(p, u);
    if (ui::button(ctx, focus, b, offer.label, offer.style, {}, offer.enabled)) {
      p.xp -= game::nextCost(u, p.upgrades[i]);
      p.upgrades[i] += 1;
      store::saveProgress();
      audio::pickup();
    }
  }
  ui::scrollEnd(ctx, shipScroll, R, y - R.y);
}

void Hangar::update(app::Ctx& ctx) {
  const double s = ctx.scale, W = ctx.width, H = ctx.height;
  game::Progress& p = *store::progress();
  drawBackdrop(ctx);
  if (ctx.cr == nullptr) return;
  ui::dim(ctx, 0.7);
  double maxShield = 0;
  const double missing = shieldMissing(p, &maxShield);

  ui::begin(ctx, focus);
  if (level == 0 && ui::backButton(ctx, focus)) nav::pop();
  ui::screenTitle(ctx, T("hangar.title"));

  const gfx::Rect L{24 * s, 70 * s, std::min(0.36 * W, 400 * s), H - 154 * s};
  drawStatus(ctx, L, missing, maxShield);

  const double x0 = L.x + L.w + 24 * s;
  if (ui::button(ctx, focus, {x0, 70 * s, 200 * s, 40 * s}, T("hangar.tab_ship"),
                 tab == 0 ? ui::Style::Primary : ui::Style::Normal)) {
    tab = 0;
  }
  if (ui::button(ctx, focus, {x0 + 210 * s, 70 * s, 200 * s, 40 * s}, T("hangar.tab_gear"),
                 tab == 1 ? ui::Style::Primary : ui::Style::Normal)) {
    tab = 1;
  }
  const gfx::Rect R{x0, 122 * s, W - x0 - 24 * s, H - 206 * s};
  if (tab == 1) {
    drawGear(ctx, R);
  } else {
    drawShip(ctx, R);
  }

  const int n = game::levelCount();
  const int next = level > 0 ? std::min(level + 1, n) : std::clamp(p.current, 1, std::max(n, 1));
  if (ui::button(ctx, focus, {W - 324 * s, H - 70 * s, 300 * s, 52 * s}, T("hangar.next"),
                 ui::Style::Primary, ui::fmt("level.title", next))) {
    nav::replace(nav::Id::Flight, next);
  }
  if (level > 0 && ui::button(ctx, focus, {W - 560 * s, H - 70 * s, 220 * s, 52 * s},
                              T("hangar.menu"), ui::Style::Normal)) {
    nav::root(nav::Id::Menu, 0);
  }
  ui::end(focus);
  // Below the status panel, left of the buttons.
  const double noticeW = W - 608 * s;
  drawSaveNotices(ctx, 24 * s + noticeW / 2, H - 18 * s, noticeW);
}

std::unique_ptr<app::Screen> makeHangar(int level) {
  auto hangar = std::make_unique<Hangar>(level);
  const char* tab = std::getenv("TQDELVEWICK_TAB");
  if (tab != nullptr && std::strcmp(tab, "gear") == 0) hangar->tab = 1;
  // From level 3 on every pilot has the first stage of the arm, also one who reaches the
  // hangar before flying such a level.
  game::Progress& p = *store::progress();
  int& arm = p.equipment[static_cast<int>(game::Equip::Arm)];
  if (p.unlocked > 2 && arm == 0) {
    arm = 1;
    store::saveProgress();
  }
  return hangar;
}

}  // namespace screens
