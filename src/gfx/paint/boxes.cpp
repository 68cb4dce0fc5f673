// Mirroring of sprite boxes for sprites drawn for the other side.
#include "gfx/paint/boxes.h"

namespace gfx {

WorldBox mirrorBox(const WorldBox& box, double side) {
  if (side >= 0) return box;
  return WorldBox{-box.x1, box.y0, -box.x0, box.y1};
}

}  // namespace gfx
