// The weapon dials beside the pad's round buttons: one per reloading weapon, the machine gun
// and the missiles, showing readiness and the missiles' reload.
#pragma once

#include "app/ctx.h"
#include "hud/hud.h"

namespace gfx {

struct DialPlace {
  double x = 0, y = 0;
  double charge = -1;  // negative: no reload ring (the gun)
  bool missile = false;
};

// The dials of this frame in drawing order; returns how many (0..2).
int dialPlaces(const app::Ctx& ctx, const HudInfo& info, DialPlace out[2]);

void drawDials(app::Ctx& ctx, const HudInfo& info, HudCaches& caches);

}  // namespace gfx
