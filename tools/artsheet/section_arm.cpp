// Contact sheet: the grabber arm's housing, rod and both claw poses.
#include "gfx/paint/arm.h"
#include "sheet.h"

namespace {

// Twice the scene's sprite scale: the pieces are small.
constexpr double kPpu = 2 * artsheet::kScenePpu;

void arm(artsheet::Sheet& s) {
  s.sprite("armHousing", gfx::armHousingTexture(kPpu));
  s.sprite("armRod", gfx::armRodTexture(kPpu));
  s.sprite("clawOpen", gfx::clawTexture(false, kPpu));
  s.sprite("clawShut", gfx::clawTexture(true, kPpu));
}

}  // namespace

QD_ARTSHEET_SECTION("arm", arm);
