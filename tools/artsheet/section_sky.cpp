// Contact sheet: the sky and the sky body of every world.
#include <string>

#include "core/world.h"
#include "gfx/paint/sky.h"
#include "gfx/worldlook.h"
#include "sheet.h"

namespace {

void sky(artsheet::Sheet& s) {
  constexpr double kW = 320, kH = 180;  // a small screen's sky
  for (const core::WorldBody& body : core::kWorlds) {
    const gfx::WorldLook& look = *gfx::worldLook(body.name);
    s.sprite(std::string("sky ") + body.name, gfx::skyTexture(kW, kH, look));
    s.sprite(std::string("skyBody ") + body.name,
             gfx::skyBodyTexture(0.075 * kH * look.skyBodySize, look));
  }
}

}  // namespace

QD_ARTSHEET_SECTION("sky", sky);
