// Contact sheet: the grabber arm's housing, rod and both claw poses.
#include "gfx/paint/arm.h"
#include "sheet.h"

namespace {

constexpr double kPpu = 2 * 720.0 / 26.0;  // twice the scene's sprite scale: the pieces are small

void arm(artsheet::Sheet& s) {
  s.sprite("armHousing", gfx::armHousingTexture(kPpu));
  s.sprite("armRod", gfx::armRodTexture(kPpu));
  s.sprite("clawOpen", gfx::clawTexture(false, kPpu));
  s.sprite("clawShut", gfx::clawTexture(true, kPpu));
}

}  // namespace

QD_ARTSHEET_SECTION("arm", arm);
