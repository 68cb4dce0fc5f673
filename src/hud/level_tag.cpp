// The level tag pill at the top centre of the flight HUD.
#include "hud/level_tag.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "game/levels.h"
#include "game/rescue.h"
#include "gfx/cached_layer.h"
#include "gfx/ui_palette.h"
#include "hud/hud_common.h"
#include "platform/i18n.h"

namespace gfx {

namespace {

constexpr const char* kSeparator = "  \u00b7  ";

TextStyle labelStyle(double u) {
  TextStyle s;
  s.size = std::round(15 * u);
  s.bold = true;
  return s;
}

// Writes the tag's text into text (emptied first); nothing for the test field.
void buildLevelTag(const HudInfo& info, std::string& text) {
  text.clear();
  if (info.level < 1 || info.site == nullptr) return;
  // The title is a translated printf pattern; snprintf keeps a long translation inside the
  // buffer instead of running past it.
  char title[64];
  std::snprintf(title, sizeof title, i18n::T("level.title"), info.level);
  text += title;
  text += kSeparator;
  text += i18n::T(("world." + std::string(info.site->body.name)).c_str());
  if (info.difficultyKey != nullptr) {
    text += kSeparator;
    text += i18n::T(info.difficultyKey);
  }
}

// What the tag is painted from.
struct TagFrame {
  const std::string* text;
  const char* counter;  // null without a rescue
  uint32_t counterColour;
  double tw;
  double u;
  Rect pill;
};

void paintTag(cairo_t* cr, const void* data) {
  const TagFrame& f = *static_cast<const TagFrame*>(data);
  const double u = f.u, h = f.pill.h;
  TextStyle L = labelStyle(u);
  cairo_new_path(cr);
  fillRoundedRect(cr, f.pill, h / 2, 0x05070c, 0.55);
  strokeRoundedRect(cr, f.pill, h / 2, 1.2 * u, kUiAccent, 0.55);
  drawText(cr, f.pill.x + 14 * u, 15 * u, *f.text, L);
  if (f.counter != nullptr) {
    const double x0 = f.pill.x + 14 * u + f.tw + 10 * u;
    drawLine(cr, x0, 16 * u, x0, 10 * u + h - 6 * u, u, 0xffffff, 0.3);
    iconPerson(cr, x0 + 15 * u, 10 * u + h / 2, 16 * u, 0x5cf08e, true);
    L.color = f.counterColour;
    drawText(cr, x0 + 26 * u, 15 * u, f.counter, L);
  }
}

}  // namespace

std::string levelTagText(const HudInfo& info) {
  std::string text;
  buildLevelTag(info, text);
  return text;
}

Rect drawLevelTag(app::Ctx& ctx, const HudInfo& info, HudCaches& caches) {
  std::string& text = caches.tagText;
  buildLevelTag(info, text);
  if (text.empty()) return {};
  cairo_t* cr = ctx.cr;
  const double u = ctx.scale;
  TextStyle L = labelStyle(u);
  double tw = 0, th = 0;
  measureText(cr, text, L, &tw, &th);

  char counter[24] = "";
  double extra = 0;
  const int people = info.rescue != nullptr ? static_cast<int>(info.rescue->people.size()) : 0;
  if (info.rescue != nullptr) {
    std::snprintf(counter, sizeof counter, "%d/%d", info.rescue->delivered, people);
    double cw = 0, chh = 0;
    measureText(cr, counter, L, &cw, &chh);
    extra = cw + 36 * u;
  }

  const double h = th + 10 * u;
  const Rect pill{ctx.width / 2 - (tw + extra) / 2 - 14 * u, 10 * u, tw + extra + 28 * u, h};
  const uint32_t colour =
      info.rescue != nullptr && info.rescue->delivered < people ? 0xffffff : 0x9cf8bc;
  const TagFrame f{&text, info.rescue != nullptr ? counter : nullptr, colour, tw, u, pill};
  // The pill's place follows from the texts' sizes, so the texts and the frame's size decide it.
  uint64_t key = hashText(hashText(kHashStart, text), f.counter != nullptr ? counter : "-");
  key = hashMix(hashMix(hashMix(key, colour), u), ctx.width);
  const double pad = 2 * u;
  drawCached(cr, caches.tag, key, {pill.x - pad, pill.y - pad, pill.w + 2 * pad, pill.h + 2 * pad},
             paintTag, &f);
  return pill;
}

}  // namespace gfx
