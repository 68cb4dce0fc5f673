// Contact sheet: every enemy sprite, at twice the scene's sprite scale.
#include "gfx/paint/crew.h"
#include "gfx/paint/enemies.h"
#include "sheet.h"

namespace {

constexpr double kPpu = 2 * artsheet::kScenePpu;

// The leg is the same texture the crew section shows at four times the scene's scale. It is
// repeated here at this section's scale, so that it can be held against the trooper's body at a
// matching size.
void enemies(artsheet::Sheet& s) {
  s.sprite("cannonBase", gfx::cannonBaseTexture(kPpu));
  s.sprite("cannonBarrel", gfx::cannonBarrelTexture(kPpu));
  s.sprite("tankBody", gfx::tankBodyTexture(kPpu));
  s.sprite("tankBarrel", gfx::tankBarrelTexture(kPpu));
  s.sprite("drone", gfx::droneTexture(kPpu));
  s.sprite("trooperBody", gfx::trooperBodyTexture(kPpu));
  s.sprite("astroLeg", gfx::astroLegTexture(kPpu));
  s.sprite("launcher", gfx::launcherTexture(kPpu));
  s.sprite("flak", gfx::flakTexture(kPpu));
}

}  // namespace

QD_ARTSHEET_SECTION("enemies", enemies);
