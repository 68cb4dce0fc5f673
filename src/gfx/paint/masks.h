// The soft effect shapes the scene stretches, tints and adds for lights, flames,
// particles and glows. All but the vignette are white with the shape in alpha.
#pragma once

#include <SDL.h>
#include <cairo.h>

#include <cstdint>
#include <vector>

namespace gfx {

// Each is painted once per device scale and then served from the cache; null
// without a renderer. Sizes are logical pixels.
SDL_Texture* glowTexture();       // 128 x 128 soft round glow
SDL_Texture* flameTexture();      // 64 x 192 three nested flame ellipses, bright at the top
SDL_Texture* smokeTexture();      // 128 x 128 cluster of soft puffs
SDL_Texture* sparkTexture();      // 16 x 64 elongated streak
SDL_Texture* ringTexture();       // 256 x 256 bright ring at 88 % of the radius
SDL_Texture* coneTexture();       // 256 x 256 light cone, apex at the top edge
SDL_Texture* confettiTexture();   // 20 x 32 glossy strip
SDL_Texture* grainTexture();      // 12 x 12 small dot
SDL_Texture* sparkleTexture();    // 64 x 64 four-pointed star
SDL_Texture* hexShieldTexture();  // 256 x 256 hexagon grid with a bright rim

// A black darkening toward the corners of a w x h view. The key does not carry
// the size, so another size repaints it in place.
SDL_Texture* vignetteTexture(double w, double h);
// The same pixels painted into an ARGB32 image surface of the view's device size, its device
// scale set: for a picture that lays the vignette in under its own.
void paintVignetteInto(cairo_surface_t* target, double w, double h);

// The alpha of a mask's pixels as its texture holds them at a device scale (white masks: the
// colour of their premultiplied pixels is the alpha too), row by row with the edge texels
// repeated once more on every side, as a filter clamped to the edge sees them: the plane is
// (w + 2) x (h + 2), texel (x, y) at a[(y + 1) * (w + 2) + x + 1]. The light map made on the CPU
// samples these, so that its glows and cones have the shapes the renderer adds elsewhere.
struct MaskAlpha {
  int w = 0, h = 0;
  double scale = 0;  // the device scale painted for; 0 before the first paint
  std::vector<std::uint8_t> a;
};
// Paints the glow's or the cone's alpha into out, unless out already holds it for this scale.
void glowAlpha(double scale, MaskAlpha* out);
void coneAlpha(double scale, MaskAlpha* out);

}  // namespace gfx
