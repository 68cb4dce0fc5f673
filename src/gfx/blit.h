// Blits: cached textures and plain rectangles onto the renderer's current
// target, in logical pixels (y down) scaled by gpuScale and rounded to whole
// pixels. Angles are degrees, clockwise on screen. Each drawing call counts one
// draw call; nothing happens (and nothing counts) without a texture or renderer.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace gfx {

struct MaskLevels;

// Normal blending; alpha fades colour and opacity together (premultiplied).
void gpuBlit(SDL_Texture* tex, double x, double y, double w, double h, double alpha);
// Colour multiplied by rgb x alpha, opacity by alpha: a white mask comes out in rgb.
void gpuBlitTinted(SDL_Texture* tex, double x, double y, double w, double h, uint32_t rgb,
                   double alpha);
// Adds the texture tinted by rgb x strength; the texture's blending is restored after.
void gpuBlitAdditive(SDL_Texture* tex, double x, double y, double w, double h, uint32_t rgb,
                     double strength);
// Marks tex as clear outside the circle inscribed in it (the round glow): where blits are
// gathered its additive copies then fill an octagon about that circle and leave out the corners,
// which would add nothing at the cost of their pixels; marked with levels too, it is cut by those
// instead. One texture at a time.
void gpuSetRoundGlow(SDL_Texture* tex);
// Marks tex, a white mask, with the levels of its alpha: where blits are gathered its faded
// copies in its own blend mode and its additive ones then fill only the part of it that changes
// a pixel at their fade or tint, and a copy too faint to change any is left out. Up to four
// masks at a time; levels must outlive the mark (null clears it).
void gpuSetMaskLevels(SDL_Texture* tex, const MaskLevels* levels);
// Multiplies the destination's colour by the texture's (a light map); alpha kept.
void gpuBlitMultiply(SDL_Texture* tex, double x, double y, double w, double h);

// Centred on (cx, cy), turned about the centre.
void gpuBlitRotated(SDL_Texture* tex, double cx, double cy, double w, double h, double angle,
                    double alpha);
void gpuBlitTintedRotated(SDL_Texture* tex, double cx, double cy, double w, double h, double angle,
                          uint32_t rgb, double alpha);
void gpuBlitAdditiveRotated(SDL_Texture* tex, double cx, double cy, double w, double h,
                            double angle, uint32_t rgb, double strength);
// As gpuBlitRotated, mirrored horizontally when flip.
void gpuBlitMirrored(SDL_Texture* tex, double cx, double cy, double w, double h, double angle,
                     bool flip, double alpha);
// Onto the rectangle with top-left (x, y), turned about (px, py) measured from
// that corner, mirrored horizontally when flip.
void gpuBlitPivot(SDL_Texture* tex, double x, double y, double w, double h, double px, double py,
                  double angle, bool flip, double alpha);
// The mirrored and pivoted forms tinted like gpuBlitTinted, for sprites whose
// colour varies per owner (the astronauts' suits).
void gpuBlitTintedMirrored(SDL_Texture* tex, double cx, double cy, double w, double h, double angle,
                           bool flip, uint32_t rgb, double alpha);
void gpuBlitTintedPivot(SDL_Texture* tex, double x, double y, double w, double h, double px,
                        double py, double angle, bool flip, uint32_t rgb, double alpha);

// Sampling: a copy that lands texel for pixel gives the same pixels sampled nearest as filtered,
// and a software rasteriser draws it at well under the cost. gpuFilterFor samples tex nearest
// while its copy at (x, y, w, h) has the texture's own pixel size, else as the renderer's
// default filter; gpuSetNearest sets it outright. A change draws what was asked before it
// first, so earlier copies keep their filter.
void gpuFilterFor(SDL_Texture* tex, double x, double y, double w, double h);
void gpuSetNearest(SDL_Renderer* renderer, SDL_Texture* tex, bool nearest);

// Untextured rectangles with ordinary blending (opaque ones written without); nothing for w
// or h <= 0.
void gpuFillRect(double x, double y, double w, double h, uint32_t rgb, double alpha);
void gpuStrokeRect(double x, double y, double w, double h, uint32_t rgb, double alpha);

// The whole target in one opaque colour, as a clear: a software rasteriser writes a clear at about
// half what a fill of the same pixels costs. It ignores the clip and wipes what the target holds,
// so only the first layer of a target may ask for it; under a clip it fills the clip instead.
void gpuFillTarget(uint32_t rgb);

// Clipping of later draws; counts no draw call.
void gpuSetClip(double x, double y, double w, double h);
void gpuClearClip();

// The byte of an alpha or strength: 0 below 0, 255 above 1, else a x 255 rounded.
uint8_t alphaByte(double a);
// A logical rectangle in device pixels, each value rounded on its own.
SDL_Rect deviceRect(double x, double y, double w, double h);

}  // namespace gfx
