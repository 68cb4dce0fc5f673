// A steady flight HUD frame with every piece showing allocates nothing once its pictures and
// texts are made.
#include <gtest/gtest.h>

#include "hud/hud.h"
#include "hud_flight.h"
#include "platform/i18n.h"
#include "support/count_allocations.h"

namespace {

TEST(HudAlloc, SteadyFramesDoNotAllocate) {
  i18n::setLanguage("en");
  qdtest::ScreenHarness h;
  hudtest::HudFlight f;
  hudtest::fillEveryPiece(f);
  // The blink and the gains' flight move on with the clock; the rest stands still.
  f.info.xpFlash = 0;
  const auto frame = [&](app::Ctx& c) { gfx::drawHud(c, f.info, f.caches); };
  for (int i = 0; i < 60; ++i) h.frame(frame);
  const long before = g_allocations.load();
  for (int i = 0; i < 120; ++i) h.frame(frame);
  EXPECT_EQ(g_allocations.load() - before, 0);
}

}  // namespace
