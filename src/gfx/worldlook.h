// The colours and sky of each of the ten worlds, one constant row per world, chosen by key.
#pragma once

#include <cstdint>

#include "core/world.h"

namespace gfx {

// Colours are 0xRRGGBB; whoever uses a colour supplies its alpha.
struct WorldLook {
  const char* name;         // world key, also hashed into the ridge seed
  uint32_t rock[4];         // rock gradient stops 0, 0.22, 0.45, 1 from world y 30 down to y -80
  uint32_t strata[2];       // even and odd strata lines
  uint32_t noiseLight;      // light brush-noise strokes
  uint32_t noiseDark;       // dark brush-noise strokes
  double pebbles;           // pebble density factor
  uint32_t edgeGlow;        // wide glow on lit rock edges
  uint32_t litRim;          // middle stroke on lit rock edges
  uint32_t litLine;         // thin bright line on lit rock edges
  uint32_t shadeRim;        // wide stroke on shadowed rock edges
  uint32_t shadeLine;       // thin line on shadowed rock edges
  uint32_t boulders[3];     // boulder gradient: light, middle, dark
  uint32_t dust[2];         // dust, sparks and rubble
  uint32_t skyTop;          // sky gradient at 0 of the sky height
  uint32_t skyMid;          // ... at 0.55; also tints the haze over the sky body
  uint32_t skyBottom;       // ... at 1
  double galaxy;            // milky-way band strength, 0 for none
  double stars;             // star brightness factor (above 1 does not brighten)
  uint32_t horizon;         // horizon glow colour
  double horizonAlpha;      // horizon glow opacity at the bottom of the sky
  uint32_t ridgeTop[2];     // crest colour of ridge 0 (back) and ridge 1 (front)
  uint32_t ridgeBottom[2];  // foot colour of each ridge; the scene fills below the ridge with it
  uint32_t ridgeLight[2];   // slope light strips of each ridge
  int skyBody;              // 0..6 kind of body in the sky; any other value paints none
  double skyBodySize;       // body radius factor
  double skyBodyX;          // body position as fractions of the screen
  double skyBodyY;
  double skyBodyNight;  // how much of the body lies in night
  double skyBodyHaze;   // opacity of the haze over the body, 0 for none
  core::World world;    // the world of this row
  uint32_t marks[3];    // ground-mark colours; only the first two are painted
};

// The number of rows: one per world of the world table, in its order.
inline constexpr int kLookCount = 10;

// The row for a world key (exact, case-sensitive). Null, empty or unknown keys give the
// first row. The pointer is never null and stays valid for the whole run, so callers may
// compare pointers to notice a change of world.
const WorldLook* worldLook(const char* name);

}  // namespace gfx
