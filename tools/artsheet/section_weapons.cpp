// Contact sheet: the ship's weapons, at four times the scene's sprite scale (they are small).
#include "gfx/paint/weapons.h"
#include "sheet.h"

namespace {

constexpr double kPpu = 4 * artsheet::kScenePpu;

void weapons(artsheet::Sheet& s) {
  s.sprite("gunHousing", gfx::gunHousingTexture(kPpu));
  s.sprite("gunBarrels", gfx::gunBarrelsTexture(kPpu));
  s.sprite("missilePod", gfx::missilePodTexture(kPpu));
  s.sprite("missile", gfx::missileTexture(kPpu));
  s.sprite("laserBase", gfx::laserBaseTexture(kPpu));
  s.sprite("laserBarrel", gfx::laserBarrelTexture(kPpu));
  s.sprite("miner", gfx::minerTexture(kPpu));
}

}  // namespace

QD_ARTSHEET_SECTION("weapons", weapons);
