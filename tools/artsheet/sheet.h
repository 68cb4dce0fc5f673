// qd-artsheet: one PNG contact sheet of every texture family, at logical scale
// 1 and 2. Adding a family needs no edit here or in main.cpp: put a file
// tools/artsheet/section_<family>.cpp beside this one, for example
//
//   #include "sheet.h"
//   #include "gfx/paint/masks.h"
//   namespace {
//   void masks(artsheet::Sheet& s) {
//     s.mask("glow", gfx::glowTexture());                  // white mask: tinted, on dark
//     s.sprite("ship", gfx::shipBodyTexture(20));           // sprite: on a checkerboard
//     s.sprite("terrain:0:0", tile);                        // any texture of the cache
//     s.surface("art", cairoSurface, false);                // or a cairo image surface
//   }
//   }  // namespace
//   QD_ARTSHEET_SECTION("masks", masks);
//
// A section function runs once per pass, with gfx::gpuScale() at the pass's
// scale (1, then 2) on a software renderer; it places textures in the order it
// calls, each labelled "key WxH" with its pixel size. Families listed in
// main.cpp without a section show as empty; sections of other names follow.
// Background paints: queue them, then call s.waitForPaints() before fetching.
#pragma once

#include <SDL.h>
#include <cairo.h>

#include <cstdint>
#include <string>

#include "game/combat.h"

namespace artsheet {

// The scene's sprite scale at a 720-pixel view; the sheet shows most sprites at it or a multiple.
inline constexpr double kScenePpu = 720.0 / game::kViewHeight;

class Sheet {
 public:
  virtual ~Sheet() = default;
  // The logical-to-pixel scale of this pass (the backend's gfx::gpuScale()).
  virtual double scale() const = 0;
  // A white mask, shown tinted on a dark ground.
  virtual void mask(const std::string& key, SDL_Texture* tex, uint32_t tint = 0xFFD27A) = 0;
  // A sprite, shown on a checkerboard so that its transparency shows.
  virtual void sprite(const std::string& key, SDL_Texture* tex) = 0;
  // A cairo ARGB32 image surface (not taken over), as a mask or a sprite.
  virtual void surface(const std::string& key, cairo_surface_t* s, bool isMask) = 0;
  // Pumps background paints into the cache until none is pending (or 10 s pass).
  virtual void waitForPaints() = 0;
};

using SectionFn = void (*)(Sheet&);

// Registers a section at start-up; use the macro below.
struct Section {
  Section(const char* family, SectionFn fn);
};

}  // namespace artsheet

#define QD_ARTSHEET_CAT2(a, b) a##b
#define QD_ARTSHEET_CAT(a, b) QD_ARTSHEET_CAT2(a, b)
#define QD_ARTSHEET_SECTION(family, fn) \
  static const ::artsheet::Section QD_ARTSHEET_CAT(qdArtsheetSection_, __LINE__)(family, fn)
