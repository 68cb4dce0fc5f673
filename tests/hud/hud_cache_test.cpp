// The HUD pieces that keep their painted picture: a change at the precision a piece shows
// repaints it, a change below it or elsewhere reuses the picture, and a reused picture is the one
// the same state would paint.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gfx/text_cache.h"
#include "hud/column.h"
#include "hud/level_tag.h"
#include "hud/status_panel.h"
#include "hud/weapon_dials.h"
#include "hud/world_marks.h"
#include "hud_flight.h"
#include "platform/i18n.h"

namespace {

using hudtest::HudFlight;
using qdtest::ScreenHarness;

enum class Piece { Panel, Column, Tag, Dials, Badge };

void drawPiece(Piece p, app::Ctx& c, const gfx::HudInfo& info, gfx::HudCaches& caches) {
  switch (p) {
    case Piece::Panel:
      gfx::drawStatusPanel(c, info, caches);
      break;
    case Piece::Column:
      gfx::drawColumn(c, info, caches);
      break;
    case Piece::Tag:
      gfx::drawLevelTag(c, info, caches);
      break;
    case Piece::Dials:
      gfx::drawDials(c, info, caches);
      break;
    case Piece::Badge:
      gfx::drawBadge(c, info, caches);
      break;
  }
}

// Text layouts drawn or measured: a piece painted afresh draws its texts, a reused one only
// measures what it needs for its place.
int textUses() {
  const auto c = gfx::detail::textCacheCounts();
  return c.hits + c.misses;
}

std::vector<uint32_t> pixels(ScreenHarness& h) {
  std::vector<uint32_t> out;
  for (int y = 0; y < h.ctx().height; ++y) {
    for (int x = 0; x < h.ctx().width; ++x) out.push_back(h.pixel(x, y));
  }
  return out;
}

struct Case {
  const char* what;
  Piece piece;
  std::function<void(HudFlight&)> change;
  bool shows;  // the change is visible at the piece's precision
};

TEST(HudCache, PiecesRepaintExactlyWhenWhatTheyShowChanges) {
  i18n::setLanguage("en");
  const Case cases[] = {
      {"fuel share", Piece::Panel, [](HudFlight& f) { f.ship.fuel *= 0.5; }, true},
      {"sink speed", Piece::Panel, [](HudFlight& f) { f.ship.vel.y = -1.0; }, true},
      {"climbing", Piece::Panel, [](HudFlight& f) { f.ship.vel.y = 1.0; }, true},
      {"shield hit", Piece::Panel, [](HudFlight& f) { f.info.shieldHitAgo = 0.1; }, true},
      {"wrecked", Piece::Panel, [](HudFlight& f) { f.ship.phase = core::FlightPhase::Destroyed; },
       true},
      {"altitude within the metre", Piece::Panel, [](HudFlight& f) { f.info.altitude = 6.7; },
       false},
      {"sink speed within the digit", Piece::Panel, [](HudFlight& f) { f.ship.vel.y = -2.81; },
       false},
      {"credits", Piece::Column, [](HudFlight& f) { ++f.info.credits; }, true},
      {"xp", Piece::Column, [](HudFlight& f) { ++f.info.xpShown; }, true},
      {"xp flash", Piece::Column, [](HudFlight& f) { f.info.xpFlash = 0.2; }, true},
      {"passenger", Piece::Column, [](HudFlight& f) { f.ship.passengers = 2; }, true},
      {"stock", Piece::Column, [](HudFlight& f) { f.info.stock[2] = 0; }, true},
      {"guards", Piece::Column, [](HudFlight& f) { f.info.guardsLeft = 0; }, true},
      {"crystals", Piece::Column, [](HudFlight& f) { f.info.cargo = 3; }, true},
      {"ship lost blink", Piece::Column, [](HudFlight& f) { f.info.shipLostAgo = 0.1; }, true},
      {"speed", Piece::Column, [](HudFlight& f) { f.ship.vel.x = 3; }, false},
      {"delivered", Piece::Tag, [](HudFlight& f) { f.rescue.delivered = 3; }, true},
      {"difficulty", Piece::Tag, [](HudFlight& f) { f.info.difficultyKey = nullptr; }, true},
      {"credits", Piece::Tag, [](HudFlight& f) { f.info.credits = 7; }, false},
      {"missile charge", Piece::Dials, [](HudFlight& f) { f.info.missileCharge = 0.8; }, true},
      {"missile ready", Piece::Dials, [](HudFlight& f) { f.info.missileCharge = 1; }, true},
      {"charge within the pixel", Piece::Dials, [](HudFlight& f) { f.info.missileCharge = 0.6004; },
       false},
      {"completed", Piece::Badge, [](HudFlight& f) { f.info.completedAgo = 2; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenHarness h;
    HudFlight f;
    hudtest::fillEveryPiece(f);
    f.info.xpFlash = 0;
    f.info.shipLostAgo = -1;
    f.info.shieldHitAgo = -1;
    h.frame([&](app::Ctx& x) { drawPiece(c.piece, x, f.info, f.caches); });
    const std::vector<uint32_t> before = pixels(h);

    // A steady frame only measures what places the piece (the tag's pill, the XP centre).
    int uses = textUses();
    h.frame([&](app::Ctx& x) { drawPiece(c.piece, x, f.info, f.caches); });
    const int measures = textUses() - uses;
    EXPECT_LE(measures, 2) << "a steady frame paints nothing";
    EXPECT_EQ(pixels(h), before) << "and shows the same picture";

    c.change(f);
    uses = textUses();
    h.frame([&](app::Ctx& x) { drawPiece(c.piece, x, f.info, f.caches); });
    const bool painted = textUses() - uses > measures;
    const bool texts = c.piece != Piece::Dials && c.piece != Piece::Badge;
    if (c.shows) {
      EXPECT_NE(pixels(h), before);
      if (texts) {
        EXPECT_TRUE(painted);
      }
    } else {
      EXPECT_FALSE(painted);
      EXPECT_EQ(pixels(h), before);
    }
  }
}

// Going back to a state shows that state's picture, not the last one painted.
TEST(HudCache, ReturningToAStateShowsItsOwnPicture) {
  i18n::setLanguage("en");
  ScreenHarness h;
  HudFlight f;
  hudtest::fillEveryPiece(f);
  const auto all = [&](app::Ctx& x) {
    for (Piece p : {Piece::Panel, Piece::Column, Piece::Tag, Piece::Dials, Piece::Badge})
      drawPiece(p, x, f.info, f.caches);
  };
  h.frame(all);
  const std::vector<uint32_t> first = pixels(h);
  f.ship.fuel *= 0.3;
  f.info.credits += 900;
  f.rescue.delivered = 2;
  f.info.missileCharge = 0.1;
  h.frame(all);
  ASSERT_NE(pixels(h), first);
  hudtest::HudFlight g;
  hudtest::fillEveryPiece(g);
  f.ship.fuel = g.ship.fuel;
  f.info.credits = g.info.credits;
  f.rescue.delivered = g.rescue.delivered;
  f.info.missileCharge = g.info.missileCharge;
  h.frame(all);
  EXPECT_EQ(pixels(h), first);
}

// A new window size or interface scale moves the pieces: nothing is shown where it was.
TEST(HudCache, AnotherSizeRepaintsInPlace) {
  i18n::setLanguage("en");
  HudFlight f;
  hudtest::fillEveryPiece(f);
  // One HUD's caches, drawn at one size and then at another.
  gfx::HudCaches caches;
  ScreenHarness big(1280, 720, 1);
  big.frame([&](app::Ctx& x) { gfx::drawHud(x, f.info, caches); });
  ScreenHarness small(820, 460, 0.7);
  HudFlight g(820, 460);
  hudtest::fillEveryPiece(g);
  small.frame([&](app::Ctx& x) { gfx::drawHud(x, g.info, caches); });
  // The status panel's 0.7 size ends well before the big one's.
  const gfx::Rect r = gfx::statusRect(small.ctx());
  EXPECT_NE(small.pixel(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + 4)) >> 24, 0u);
  EXPECT_EQ(small.pixel(static_cast<int>(r.x + r.w + 6), static_cast<int>(r.y + 4)) >> 24, 0u);
}

// Two HUDs drawn in turn each keep their own pictures: neither repaints for the other's frames.
TEST(HudCache, TwoHudsKeepTheirOwnPictures) {
  i18n::setLanguage("en");
  ScreenHarness h;
  HudFlight a, b;
  hudtest::fillEveryPiece(a);
  hudtest::fillEveryPiece(b);
  b.ship.fuel *= 0.4;
  b.info.credits += 500;
  b.info.xpShown += 70;
  b.rescue.delivered = 2;
  b.info.missileCharge = 0.2;
  b.info.actions = 1;
  for (int round = 0; round < 3; ++round) {
    for (HudFlight* f : {&a, &b})
      h.frame([&](app::Ctx& x) { gfx::drawHud(x, f->info, f->caches); });
  }
  for (HudFlight* f : {&a, &b}) {
    SCOPED_TRACE(f == &a ? "first" : "second");
    EXPECT_EQ(f->caches.panel.repaints, 1);
    EXPECT_EQ(f->caches.mapBase.repaints, 1);
    EXPECT_EQ(f->caches.column.repaints, 1);
    EXPECT_EQ(f->caches.tag.repaints, 1);
    EXPECT_EQ(f->caches.dials[0].repaints, 1);
    EXPECT_EQ(f->caches.pad.slots[0][f->info.actions & 1].repaints, 1);
  }
}

}  // namespace
