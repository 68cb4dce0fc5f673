// The light map made on the CPU: the shade band written opaque column by column and the lights
// added on it, into a picture of the smooth map's size, stretched to the view's pixels where that
// is smaller, uploaded once a frame and then multiplied over the world texel for pixel. A software
// rasteriser drawing the same map, or filtering it up while it multiplies, costs several times
// more; a thread of its own paints it while the main thread draws the frame's world.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/paint/masks.h"

namespace gfx {

// A glow added as gpuBlitAdditive adds the glow mask: onto the logical rectangle (x, y, w, h).
struct LightGlow {
  double x = 0, y = 0, w = 0, h = 0;
  std::uint32_t rgb = 0;
  double strength = 0;
};
// The cone mask added as gpuBlitAdditiveRotated adds it, copies times over.
struct LightCone {
  double cx = 0, cy = 0, w = 0, h = 0, angle = 0;
  std::uint32_t rgb = 0;
  double strength = 0;
  int copies = 1;
};

// What the map shows, in logical pixels of the view (y down). Cleared and refilled every frame;
// the vectors keep their room.
struct LightList {
  // The shade band as gpuShadeBand takes it: at column xs[i] white down to ya[i], bandRgb at
  // bandAlpha from max(ya[i], yb[i]) down to the map's bottom, a straight ramp between. The
  // map is white where the lists are shorter than 2 or of unequal lengths.
  std::vector<double> xs, ya, yb;
  std::uint32_t bandRgb = 0x000000;
  double bandAlpha = 0;
  std::vector<LightGlow> glows;
  std::vector<LightCone> cones;

  void clear() {
    xs.clear();
    ya.clear();
    yb.clear();
    glows.clear();
    cones.clear();
  }
};

// Device pixels a side of the tiles the stretched map is sorted into (see findRuns), from the
// view's top left: small enough for the dark around a light to come out whole, large enough to
// keep the copies few.
inline constexpr int kLightTile = 64;
// How far (levels of a channel) a map pixel may lie from the triangles a smooth tile is drawn as:
// with the corners' rounding and the renderer's, the multiplied world stays within three levels
// of the copied map's.
inline constexpr double kSmoothLevels = 2.0;

// A stretch of a row of tiles of the stretched map, in device pixels: of one shade throughout (in
// the map's word order), multiplied as a fill of that colour, or copied from the texture.
// A run of one shade with the vignette laid in (foldVignette) multiplies as the vignette's
// factor tinted with the shade.
struct LightRun {
  SDL_Rect at{};
  std::uint32_t shade = 0;
  bool uniform = false;
  bool vignette = false;
};

// The map's pixels and how they lie over the view, kept between frames with the mask shapes
// and the scratch of the band.
struct LightPixels {
  int w = 0, h = 0;     // the smooth map's size (gpuSmoothMapSize)
  double scale = 1;     // device pixels per logical pixel (gpuScale)
  int divisor = 1;      // device pixels per map pixel a side (gpuSmoothMapDivisor)
  bool smooth = true;   // the masks sampled linearly, as the renderer's default filter does
  bool swapRB = false;  // red in the low byte of a word (ABGR8888), else in the third
  std::vector<std::uint32_t> px;  // w x h opaque words, rows from the top
  // Where a map pixel covers more than one device pixel (divisor 2), the map stretched to
  // fullW x fullH device pixels as the renderer's linear filter stretched it over the view, so
  // that the copy samples it nearest; px itself at a divisor of 1.
  bool stretch = false;
  int fullW = 0, fullH = 0;
  std::vector<std::uint32_t> full;
  std::vector<std::uint32_t> across;  // two map rows stretched across, 2 w words each
  // The first row of the uploaded picture (full, or px) that is not white, its height when all
  // are: the rows above are neither stretched, uploaded nor multiplied.
  int firstRow = 0;
  // With stretch, the rows from firstRow down in runs of tiles; white tiles are in none. Only
  // the runs that are copied are stretched into full and uploaded.
  std::vector<LightRun> runs;
  std::vector<LightRun> refolded;   // the runs again as foldVignette makes them
  SDL_Texture* vignette = nullptr;  // the factor the vignette runs are tinted from, this frame
  // Tiles of one shade with the vignette laid in where its factor is below white at every
  // corner: the factor is smooth there, so they multiply as triangles of the shade times the
  // factor at their corners (top left, top right, bottom left, bottom right), which costs the
  // renderer less than the tinted factor's copy. This frame's, found by foldVignette.
  struct ShadedTile {
    SDL_Rect at{};
    std::uint32_t shade = 0;
    std::uint8_t factor[4] = {};
  };
  std::vector<ShadedTile> shaded;
  // Tiles whose map pixels lie within kSmoothLevels of the two triangles through the map's values
  // at their corners (top left, top right, bottom left, bottom right, in the map's words), as a
  // glow's faint rim or a gentle ramp of the band: they multiply as those triangles shaded from
  // the corners, which costs the renderer less than a copy, and are in no run, so that they are
  // neither stretched nor uploaded. Found with the runs; foldVignette may lay the vignette in.
  struct SmoothTile {
    SDL_Rect at{};
    std::uint32_t corner[4] = {};
  };
  std::vector<SmoothTile> smoothTiles;
  MaskAlpha glow, cone;
  // Where the cone's mask is clear (see findConeWedge), found again for another scale.
  double coneWedgeScale = -1, coneBase = 0.5, coneSlope = 0;
  std::vector<float> scratch;      // the band's columns, a glow's weights and filtered rows
  std::vector<std::int32_t> taps;  // a glow's texel columns
};

// A view's light map between frames: its list and its pixels. Going away, it waits for a paint
// of its pixels still under way.
struct LightMap {
  LightList list;
  LightPixels pixels;

  LightMap() = default;
  ~LightMap();
  LightMap(const LightMap&) = delete;
  LightMap& operator=(const LightMap&) = delete;
};

// Paints the list into map->px at the size and scale map holds: every pixel of the band, then
// each glow and cone added with saturation, as the renderer adds a premultiplied white mask
// (its alpha squared, times colour and strength). What lies outside the map costs nothing.
// With map->stretch, map->runs are then found and map->full made from it at map->fullW x
// map->fullH where the runs are copied: each device pixel filtered from the map's four nearest
// pixels as the renderer samples a texture of half the size linearly, the edge pixels repeated.
void paintLightMap(const LightList& list, LightPixels* map);

// Sets map up for a view of w x h logical pixels on the current renderer and hands the list to
// the light map's own painter thread, which paints it while the frame's world is drawn; returns
// the map's streaming texture (kept in the cache as "lightmap") of the view's device pixels,
// sampled nearest, which gpuLightMapUpload fills. Until then list and map must stay
// as they are. Null without a renderer, for an empty view, or when the texture cannot be made.
// Without the thread the list is painted at once.
SDL_Texture* gpuLightMapBegin(const LightList& list, double w, double h, LightPixels* map);
// Waits for the paint that gpuLightMapBegin handed on and uploads its rows from map->firstRow
// down; nothing when none of map is open. Once a frame, before the map is multiplied.
// With fold, the vignette is laid into the map first (see foldVignette in gfx/light_fold.h).
struct VignetteFold;
void gpuLightMapUpload(LightPixels* map, const VignetteFold* fold = nullptr);
// Multiplies the map gpuLightMapUpload uploaded into tex over the view from its first row that is
// not white (and from the logical row from down, where the map is copied whole): its runs of one
// shade as fills, the others as copies texel for pixel.
void gpuLightMapMultiply(SDL_Texture* tex, const LightPixels& map, double from);
// Waits for a paint of map under way, uploading nothing.
void gpuLightMapWait(const LightPixels* map);
// gpuLightMapBegin and gpuLightMapUpload at once.
SDL_Texture* gpuLightMap(const LightList& list, double w, double h, LightPixels* map);

namespace detail {
// The texture kept in the cache under key at w x h of the renderer's own format, sampled
// nearest (copied texel for pixel), made with access where it is missing or of another size
// (*made then true); null where it cannot be made.
SDL_Texture* nearestTexture(const std::string& key, int w, int h, int access, bool* made);
// Joins the painter thread, forgetting a paint not yet begun; run by gpuShutdown.
void stopLightPainter();
}  // namespace detail

}  // namespace gfx
