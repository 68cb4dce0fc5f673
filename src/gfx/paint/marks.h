// The surface marks that make each world's rock recognisable (craters, cracks,
// fissures, grooves, streaks, dunes, plates, frost, vents), painted into terrain
// tiles, and the list of io's vents for the scene's glow and smoke.
#pragma once

#include <cairo.h>

#include <vector>

#include "core/vec2.h"
#include "gfx/paint/boxes.h"
#include "gfx/worldlook.h"

namespace gfx {

namespace paint {

// Paints the marks of look.world over box in the current user space, which must
// be world units with y up (the tile painter's). The moon, and a world that is
// none of the ten, paint nothing. The cairo state comes back unchanged. Marks sit on
// world-aligned grids and lines, so adjacent boxes join without seams. Safe on
// any thread: all generator state is local.
void paintGroundMark(cairo_t* cr, const WorldBox& box, const WorldLook& look);

}  // namespace paint

// Empties both arrays; for io then lists the position and strength of
// every vent whose cell lies in or next to box, rows outer, columns inner: the
// same vents the tiles paint. Only reads its arguments, so any thread may call it.
void groundVents(const WorldLook& look, const WorldBox& box, std::vector<core::Vec2>& positions,
                 std::vector<double>& strengths);

}  // namespace gfx
