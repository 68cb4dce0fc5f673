// The vignette laid into the light map: where nothing is drawn over the world after the map, the
// vignette's darkening multiplies the world with the map's shade in the one copy, and the
// interface's copy over the whole window leaves those tiles out.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/light_map.h"

namespace gfx {

struct VignetteFold {
  // Per device pixel of the stretched map (fullW x fullH, rows from the top): 255 less the
  // vignette's alpha in each colour byte and 255 in the alpha byte (vignetteFactor).
  const std::vector<std::uint32_t>* factor = nullptr;
  int w = 0, h = 0;
  std::int64_t painting = 0;  // which painting of the factor it is, a new number for every one
  // Per tile (as keep): 1 where the factor darkens any pixel (vignetteFactor).
  const std::vector<std::uint8_t>* dark = nullptr;
  // Per tile of kLightTile device pixels, cols x rows from the top left: 1 where the map is to be
  // left as it is (something is drawn over the world there after the map).
  const std::vector<std::uint8_t>* keep = nullptr;
  int cols = 0, rows = 0;
  // Out: per tile, 1 where the vignette went into the map.
  std::vector<std::uint8_t>* folded = nullptr;
};

// Lays the vignette into every tile of a stretched map that the map multiplies, that keep leaves
// and where the vignette darkens any pixel: each device pixel becomes the map's times the factor,
// rounded as the renderer's blend rounds; a tile of one shade becomes a vignette run, which
// copies the factor (a texture of it, made once a painting) tinted with the shade.
// Then the world under such a tile shows as the vignette laid over the multiplied world shows it,
// to a level of a channel. Nothing where the map is not stretched or the sizes do not agree.
void foldVignette(LightPixels* map, const VignetteFold& fold);

// The factor of a vignette painted premultiplied into w x h ARGB32 pixels (cairo's words), and
// per tile of kLightTile device pixels (rows of (w + kLightTile - 1) / kLightTile) whether it
// darkens any pixel there.
void vignetteFactor(const unsigned char* argb, int stride, int w, int h,
                    std::vector<std::uint32_t>* out, std::vector<std::uint8_t>* dark);

}  // namespace gfx
