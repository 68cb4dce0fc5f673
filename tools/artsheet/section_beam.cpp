// Contact sheet: the beam mask that beams and light strips are drawn with.
#include "gfx/paint/beam.h"
#include "sheet.h"

namespace {

void beam(artsheet::Sheet& s) {
  s.mask("beam", gfx::beamTexture());
}

}  // namespace

QD_ARTSHEET_SECTION("beam", beam);
