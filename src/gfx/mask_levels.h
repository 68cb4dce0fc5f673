// The level sets of a white mask's alpha, for copies that fill only the part of the mask where
// they change a pixel: a copy faded to a low alpha leaves the faint rim of the mask out.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace gfx {

// For each alpha t of the mask (0..255), the bounds of the centres of its texels of at least that
// alpha along x, y, x + y and x - y (texel units, y down): min x, max x, min y, max y, min x+y,
// max x+y, min x-y, max x-y. Empty levels (above the largest alpha) are marked by top.
struct MaskLevels {
  int w = 0, h = 0;
  int top = -1;  // the largest alpha; -1 before the first build
  float bounds[256][8] = {};
};

// Builds the levels of a w x h plane of alpha bytes (rows stride bytes apart).
void buildMaskLevels(const std::uint8_t* alpha, int stride, int w, int h, MaskLevels* out);

// The smallest texel alpha that a copy of the mask faded to alphaByte still shows in a pixel
// ("over", premultiplied or not): below it the texel times the fade comes out under half a
// level and rounds to nothing.
int visibleFrom(int alphaByte);
// The same for an additive copy of the premultiplied mask tinted to colourByte at most in any
// channel, which adds the tinted texel weighed by its alpha once more.
int visibleAddedFrom(int colourByte);

// The convex part of the mask (texture coordinates 0..1, at most 8 corners in order) outside of
// which a copy filtered linearly that shows texels from alpha `from` on (visibleFrom,
// visibleAddedFrom) changes no pixel, grown by margin texels; 0 when such a copy changes no pixel
// at all.
int maskCut(const MaskLevels& levels, int from, float margin, SDL_FPoint corners[8]);

}  // namespace gfx
