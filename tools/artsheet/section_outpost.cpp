// Contact sheet: the outpost building, its pad, the cage front and gate, both sides.
#include "gfx/paint/outpost.h"
#include "sheet.h"

namespace {

constexpr double kPpu = artsheet::kScenePpu;

void outpost(artsheet::Sheet& s) {
  for (double side : {1.0, -1.0}) {
    const char* sign = side > 0 ? "+" : "-";
    s.sprite(std::string("outpost") + sign, gfx::outpostTexture(kPpu, side));
    s.sprite(std::string("outpostPad") + sign, gfx::outpostPadTexture(kPpu, side));
    s.sprite(std::string("cageFront") + sign, gfx::cageFrontTexture(kPpu, side));
    s.sprite(std::string("cageGate") + sign, gfx::cageGateTexture(kPpu, side));
  }
}

}  // namespace

QD_ARTSHEET_SECTION("outpost", outpost);
