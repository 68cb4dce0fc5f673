// The flight's texts over the HUD: timed banners (intro, completion, gifts, open outpost, toast,
// all ships lost) and the hint pill that teaches the first levels.
#include "screens/flight/messages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/widgets.h"
#include "game/levels.h"
#include "game/rescue.h"
#include "gfx/draw.h"
#include "gfx/ui_palette.h"
#include "platform/i18n.h"
#include "screens/flight/flight.h"
#include "screens/save_notice.h"

namespace screens {

namespace {

constexpr const char* kSeparator = "  \u00b7  ";

// "Level N" in the interface language; the pattern is a translated printf text, so snprintf
// keeps a long translation inside the buffer.
void appendLevelTitle(std::string& out, int level) {
  char text[96];
  std::snprintf(text, sizeof text, i18n::T("level.title"), level);
  out += text;
}

void appendWorldName(std::string& out, const game::Site& site) {
  char key[48];
  std::snprintf(key, sizeof key, "world.%s", site.body.name);
  out += i18n::T(key);
}

// Centred, and faded with the banner.
gfx::TextStyle messageStyle(double size, bool bold, std::uint32_t color, double alpha) {
  gfx::TextStyle t = ui::textStyle(size, bold, color, 0);
  t.alpha = alpha;
  t.align = 1;
  return t;
}

void drawBanner(app::Ctx& ctx, double top, double fade, const std::string& title,
                const std::string& subtitle) {
  cairo_t* cr = ctx.cr;
  const double u = ctx.scale;
  const gfx::TextStyle ts = messageStyle(std::round(30 * u), true, 0xffffff, fade);
  gfx::TextStyle ss = messageStyle(std::round(16 * u), false, gfx::kUiAmber, fade);
  double tw = 0, th = 0, sw = 0, sh = 0;
  gfx::measureText(cr, title, ts, &tw, &th);
  if (!subtitle.empty()) gfx::measureText(cr, subtitle, ss, &sw, &sh);
  const double w = 60 * u + std::max(tw, sw);
  const double h = th + sh + 26 * u;
  cairo_new_path(cr);
  gfx::roundedRectPath(cr, {ctx.width / 2 - w / 2, top, w, h}, 14 * u);
  gfx::setColor(cr, 0x05070c, 0.6 * fade);
  cairo_fill(cr);
  gfx::drawText(cr, ctx.width / 2, top + 10 * u, title, ts);
  if (!subtitle.empty()) gfx::drawText(cr, ctx.width / 2, top + 14 * u + th, subtitle, ss);
}

void drawHintPill(app::Ctx& ctx, const std::string& text) {
  cairo_t* cr = ctx.cr;
  const double u = ctx.scale;
  gfx::TextStyle t = messageStyle(std::round(16 * u), false, 0xffffff, 1);
  t.maxWidth = ctx.width / 2;
  double tw = 0, th = 0;
  gfx::measureText(cr, text, t, &tw, &th);
  const gfx::Rect box{ctx.width / 2 - tw / 2 - 20 * u, ctx.height - 70 * u, tw + 40 * u,
                      th + 18 * u};
  cairo_new_path(cr);
  gfx::roundedRectPath(cr, box, box.h / 2);
  gfx::setColor(cr, 0x05070c, 0.65);
  cairo_fill(cr);
  gfx::drawTextCentered(cr, box.x + box.w / 2, box.y + box.h / 2, text, t);
}

}  // namespace

int shownBanners(const Flight& f, ShownBanner (&out)[kBannerKinds]) {
  // The pause menu's title and buttons stand where the banners do; with the clock stopped the
  // banners wait and come back as they were when the flight resumes.
  if (f.run().paused) return 0;
  const double c = f.run().clock;
  const bool done = f.run().completedAt >= 0;
  int n = 0;
  auto add = [&](Banner b, double top, double fade) { out[n++] = {b, top, fade}; };
  if (f.level() > 0 && c < 3.5 && !done) {
    add(Banner::Intro, 0.22, std::min((3.5 - c) / 0.8, 1.0));
  }
  if (done) add(Banner::Complete, 0.5, 1);
  if (f.shown().armGifted && c > 3.6 && c < 7.5 && !done) {
    add(Banner::NewArm, 0.22, std::min((7.5 - c) / 0.8, 1.0));
  }
  if (f.shown().laserGifted && c > 8 && c < 13 && !done) {
    add(Banner::NewLaser, 0.22, std::min((13 - c) / 0.8, 1.0));
  }
  if (f.shown().outpostFreeAt >= 0 && c - f.shown().outpostFreeAt < 3 && !done) {
    add(Banner::OutpostOpen, 0.3, std::min((3 - (c - f.shown().outpostFreeAt)) / 0.6, 1.0));
  }
  if (f.shown().toastAt >= 0 && c - f.shown().toastAt < 2.5 && !f.shown().toastKey.empty()) {
    add(Banner::Toast, 0.32, std::min((2.5 - (c - f.shown().toastAt)) / 0.6, 1.0));
  }
  if (f.shown().allLostAt >= 0 && c - f.shown().allLostAt < 3.5) add(Banner::AllLost, 0.4, 1);
  return n;
}

void bannerText(const Flight& f, Banner b, std::string& title, std::string& subtitle) {
  title.clear();
  subtitle.clear();
  switch (b) {
    case Banner::Intro:
      appendLevelTitle(title, f.level());
      appendWorldName(subtitle, f.site());
      break;
    case Banner::Complete:
      title += i18n::T("level.complete");
      if (f.level() > 0) {
        appendLevelTitle(subtitle, f.level());
        subtitle += kSeparator;
        appendWorldName(subtitle, f.site());
      }
      break;
    case Banner::NewArm:
      title += i18n::T("eq.arm_new");
      subtitle += i18n::T("eq.arm_new_hint");
      break;
    case Banner::NewLaser:
      title += i18n::T("eq.laser_new");
      subtitle += i18n::T("eq.laser_new_hint");
      break;
    case Banner::OutpostOpen:
      title += i18n::T("outpost.free");
      break;
    case Banner::Toast:
      title += i18n::T(f.shown().toastKey.c_str());
      break;
    case Banner::AllLost:
      title += i18n::T("level.all_lost");
      break;
  }
}

const char* hintKey(const Flight& f) {
  const core::ShipState& ship = f.sim().ship;
  const bool wreck = ship.phase == core::FlightPhase::Destroyed;
  if (!wreck && ship.passengers >= f.sim().spec.seats) {
    for (const game::Stranded& s : f.sim().rescue.people) {
      if (s.state == game::StrandedState::Waiting) return "level.cabin_full";
    }
  }
  const game::Site& site = f.site();
  if (site.hasOutpost && !wreck && f.sim().combat.guardsLeft() > 0 &&
      std::abs(ship.pos.x - site.outpost.x) < 45 && ship.pos.y > site.outpost.y - 6 &&
      ship.pos.y < site.outpost.y + 40) {
    return "outpost.locked";
  }
  // Crate in reach is the HUD record's, filled earlier in the same frame.
  if (f.level() <= 5 && f.sim().gear.arm > 0 && !wreck && !f.sim().gear.armAuto &&
      f.shown().hud.crateInReach) {
    return "level.hint_arm";
  }
  if (f.level() <= 2 && f.run().completedAt < 0) {
    if (!f.run().inputUsed) return "level.hint_climb";
    if (ship.passengers > 0) return "level.hint_deliver";
    if (f.session().rescued() == 0 && ship.pos.y < -8) return "level.hint_land";
  }
  return nullptr;
}

void Flight::drawMessages(app::Ctx& ctx) {
  // One pair of buffers for the run, so the texts never allocate once they have grown.
  static std::string title;
  static std::string subtitle;
  ShownBanner shown[kBannerKinds];
  const int n = shownBanners(*this, shown);
  for (int i = 0; i < n; ++i) {
    bannerText(*this, shown[i].which, title, subtitle);
    drawBanner(ctx, shown[i].top * ctx.height, shown[i].fade, title, subtitle);
  }
  if (run_.paused) return;  // the pill too would sit under the menu
  // Once the level is done the player looks up from the flying: the time to say that it could
  // not be saved. Narrow enough to keep clear of the control pad on either side.
  if (run_.completedAt >= 0 && level() > 0) {
    drawSaveNotices(ctx, ctx.width / 2, ctx.height - 96 * ctx.scale, ctx.width - 600 * ctx.scale);
  }
  if (const char* key = hintKey(*this)) {
    title = i18n::T(key);
    drawHintPill(ctx, title);
  }
}

}  // namespace screens
