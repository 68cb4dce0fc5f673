// The still world: sky, stars, sky body, ridges, base, rock tiles, pads, crystals
// and glimmer, and the crystals' twinkle above the light map.
#include <algorithm>
#include <cmath>

#include "core/angles.h"
#include "core/level.h"
#include "game/bounty.h"
#include "game/combat.h"
#include "game/levels.h"
#include "gfx/blit.h"
#include "gfx/cached_layer.h"
#include "gfx/gpu.h"
#include "gfx/paint/base.h"
#include "gfx/paint/boxes.h"
#include "gfx/paint/masks.h"
#include "gfx/paint/outpost.h"
#include "gfx/paint/pickups.h"
#include "gfx/paint/ridges.h"
#include "gfx/paint/sky.h"
#include "gfx/paint/tiles.h"
#include "gfx/target.h"
#include "gfx/worldlook.h"
#include "scene/scene.h"
#include "scene/view.h"

namespace gfx {

std::uint32_t detailHash(std::uint32_t a, std::uint32_t b) {
  std::uint32_t x = (a * 0x9e3779b1u) ^ (b + 0x7f4a7c15u + (a << 6) + (a >> 2));
  x ^= x >> 15;
  x *= 0x2c1b3c6du;
  x ^= x >> 12;
  return x;
}

namespace {

using core::kPi;

// The ridges' heights as shares of the view's height and how far they follow the camera.
constexpr double kRidgeHeight[2] = {0.5, 0.4};
constexpr double kRidgeParallax[2] = {0.06, 0.16};

// The ridge strip's left end at or left of the view for a camera centred at x.
double ridgeStart(int i, double x, double ppu) {
  double x0 = std::fmod(-x * ppu * kRidgeParallax[i], 2048.0);
  if (x0 > 0) x0 -= 2048;
  return x0;
}

// The sky body's radius and top-left corner.
struct BodyPlace {
  double r = 0, x = 0, y = 0;
};
BodyPlace bodyPlace(const WorldLook& L, const Camera& c, double yOff) {
  const double H = c.viewH;
  // The body in the sky hardly moves sideways and sinks a little as the camera climbs.
  const double r = 0.075 * H * L.skyBodySize;
  return BodyPlace{r, c.viewW * L.skyBodyX - c.center.x * c.baseScale * 0.004 - 2.6 * r,
                   H * L.skyBodyY + 0.03 * yOff - 2.6 * r};
}

// Where a ridge hides what lies behind it, in runs of columns across the view.
struct RidgeSpans {
  static constexpr int kMax = 2 * Scene::kRidgeStrips + 2;
  double x1[kMax];  // right ends, rising; the last reaches the view's right edge
  double hides[kMax];
  int n = 0;
};

std::uint32_t crystalColour(bool gold, std::size_t i) {
  if (gold) return 0xffb830;
  return i % 2 ? 0x8a6aff : 0x5ae0ff;
}

}  // namespace

void Scene::findCrests() {
  static_assert(kRidgeStrips * kRidgeStripWidth == paint::kRidgeWidth);
  const WorldLook& L = *worldLook(site_->body.name);
  for (int i = 0; i < 2; ++i) {
    if (crests_.look[i] == &L) continue;
    // The outline the ridge painter fills, lowered by its margin at the top, as fractions of the
    // strip's height above the foot: below the lowest crest the strip is opaque rock, above the
    // highest nothing is painted. The outline joins points 2 pixels apart, so its lowest and
    // highest points are among them.
    const double margin = i == 0 ? 0.08 : 0.18;
    const auto share = [margin](double h) { return (0.25 + 0.75 * h) * (1 - margin); };
    double low = 1, high = 0;
    for (int s = 0; s < kRidgeStrips; ++s) {
      double stripLow = 1, stripHigh = 0;
      const int first = static_cast<int>(s * kRidgeStripWidth / 2) - 1;
      const int last = static_cast<int>((s + 1) * kRidgeStripWidth / 2) + 1;
      for (int k = first; k <= last; ++k) {
        // The strip repeats: its first strip's margin is the last one's end.
        const double h =
            paint::ridgeHeight(i, std::fmod(2.0 * k + paint::kRidgeWidth, paint::kRidgeWidth), L);
        stripLow = std::min(stripLow, h);
        stripHigh = std::max(stripHigh, h);
      }
      crests_.stripCrest[i][s] = share(std::max(stripLow, 0.0));
      crests_.stripPeak[i][s] = share(std::clamp(stripHigh, 0.0, 1.0));
      low = std::min(low, stripLow);
      high = std::max(high, stripHigh);
    }
    crests_.crest[i] = share(std::max(low, 0.0));
    crests_.peak[i] = share(std::clamp(high, 0.0, 1.0));
    crests_.look[i] = &L;
  }
}

void Scene::place() {
  placeTiles(placed_);
  rockFloors(placed_);
  intro_.tilesPending = placed_.range.pending;
  findCrests();
}

void Scene::drawBackdrop(const TilePlacement& placed, bool stars) const {
  const WorldLook& L = *worldLook(site_->body.name);
  const double W = camera_.viewW;
  const double H = camera_.viewH;
  const double g = gpuScale();
  const double yOff = camera_.snapped.y * camera_.scale;

  // Each ridge with the fill below it hides everything behind it from its lowest crest down,
  // across the whole view: only what lies above that is drawn of the layers behind it.
  double baseline[2], hides[2];
  for (int i = 0; i < 2; ++i) {
    const double K = kRidgeHeight[i] * H;
    baseline[i] = i == 0 ? 0.5 * H + 0.25 * yOff : 0.5 * H + 0.45 * yOff + 0.05 * K;
    // Two pixels for the strip's rounding to whole device pixels and its smoothed crest.
    hides[i] = baseline[i] - crests_.crest[i] * K + 2;
  }
  const double behind = std::min(hides[0], hides[1]);
  // Deep down the near ridge's fill is all there is of the backdrop: the sky and the far ridge
  // lie above the view, and the fill starts above its top. Below the rock's floors the terrain
  // covers it anyway, so the whole target takes that colour as a clear, which costs a software
  // rasteriser half of the fill.
  if (behind <= 0 && hides[1] <= 0 && baseline[1] - 1 <= 0) {
    gpuFillTarget(L.ridgeBottom[1]);
    return;
  }

  // Opaque rock hides all of this below its top: each part is drawn strip by strip above it.
  const std::vector<RockSpan>& floors = placed.floors;
  auto above = [&floors](double until, auto&& part) {
    for (std::size_t i = 0; i < floors.size();) {
      const double bottom = std::min(until, floors[i].top);
      const double x0 = floors[i].x0;
      std::size_t j = i + 1;
      while (j < floors.size() && std::min(until, floors[j].top) == bottom) ++j;
      if (bottom > 0) part(x0, floors[j - 1].x1, bottom);
      i = j;
    }
  };

  // ... and only above a floor within the columns a to b.
  auto aboveIn = [&above](double a, double b, double until, auto&& part) {
    above(until, [&](double x0, double x1, double bottom) {
      x0 = std::max(x0, a);
      x1 = std::min(x1, b);
      if (x1 > x0) part(x0, x1, bottom);
    });
  };

  // Each strip of ridge i's columns that reaches into the view, from the left: the copy of the
  // ridge's strip it is part of (left, width) and its own columns (sa to sb). Edges rounded in
  // device pixels, so neighbouring copies and strips share them exactly.
  auto snap = [g](double px) { return std::round(px * g) / g; };
  auto eachStrip = [&](int i, auto&& strip) {
    for (double x = ridgeStart(i, camera_.center.x, camera_.baseScale); x < W; x += 2048) {
      const double left = snap(x), width = snap(x + 2048) - left;
      for (int s = 0; s < kRidgeStrips; ++s) {
        const double sa = snap(left + width * s / kRidgeStrips);
        const double sb = snap(left + width * (s + 1) / kRidgeStrips);
        if (sb > 0 && sa < W) strip(left, width, s, sa, sb);
      }
    }
  };
  // Where each ridge hides what lies behind it, strip by strip of its columns across the view:
  // from the strip's lowest crest down. Beyond the room kept, from its lowest crest anywhere.
  RidgeSpans spans[2];
  for (int i = 0; i < 2; ++i) {
    RidgeSpans& sp = spans[i];
    const double K = kRidgeHeight[i] * H;
    eachStrip(i, [&](double, double, int s, double, double sb) {
      if (sp.n >= RidgeSpans::kMax - 1) return;
      sp.x1[sp.n] = sb;
      sp.hides[sp.n++] = baseline[i] - crests_.stripCrest[i][s] * K + 2;
    });
    if (sp.n == 0 || sp.x1[sp.n - 1] < W) {
      sp.x1[sp.n] = W;
      sp.hides[sp.n++] = hides[i];
    }
  }
  // The columns from a to b where ridge i's strips meet those columns, each with its hides.
  auto spansIn = [&spans](int i, double a, double b, auto&& part) {
    const RidgeSpans& sp = spans[i];
    double from = -1e300;
    for (int k = 0; k < sp.n && from < b; from = sp.x1[k++]) {
      const double x0 = std::max(a, from), x1 = std::min(b, sp.x1[k]);
      if (x1 > x0) part(x0, x1, sp.hides[k]);
    }
  };
  // What lies behind both ridges is hidden from the higher of their lowest crests there.
  auto behindBoth = [&](auto&& part) {
    spansIn(0, 0, W, [&](double a, double b, double h0) {
      spansIn(1, a, b, [&](double x0, double x1, double h1) { part(x0, x1, std::min(h0, h1)); });
    });
  };

  if (behind > 0) {
    SDL_Texture* sky = skyTexture(W, H, L);
    gpuFilterFor(sky, 0, 0, W, H);
    behindBoth([&](double a, double b, double until) {
      aboveIn(a, b, until, [&](double x0, double x1, double bottom) {
        gpuBlitPart(sky, 0, 0, W, H, 1, false, x0, 0, x1 - x0, bottom);
      });
    });
    if (stars) drawStars();
    const BodyPlace bp = bodyPlace(L, camera_, yOff);
    const double r = bp.r, x = bp.x, y = bp.y;
    if (y < behind) {
      SDL_Texture* body = skyBodyTexture(r, L);
      // Kept at the size it lands at: copied texel for pixel, it is sampled nearest.
      gpuFilterFor(body, x, y, 5.2 * r, 5.2 * r);
      auto part = [&](double c0, double c1, double bottom) {
        gpuBlitPart(body, x, y, 5.2 * r, 5.2 * r, 1, false, c0, 0, c1 - c0, bottom);
      };
      // Cut into many parts only where parts of a copy keep its pixels: the software renderer
      // samples a body that does not land texel for pixel afresh at each part's edge.
      if (!gpuClipKeepsPixels()) {
        above(behind, part);
      } else {
        const double a = std::max(0.0, x), b = std::min(W, x + 5.2 * r);
        behindBoth([&](double x0, double x1, double until) {
          if (x1 > a && x0 < b && until > y) aboveIn(x0, x1, until, part);
        });
      }
    }
  }

  for (int i = 0; i < 2; ++i) {
    // The far ridge only where the near one leaves it visible.
    const double until = i == 0 ? std::min(hides[1], H) : H;
    const double K = kRidgeHeight[i] * H;
    const double top = baseline[i] - K;
    if (top >= until) continue;
    // Within the columns a to b, above the near ridge's strips for the far one.
    auto visible = [&](double a, double b, auto&& part) {
      if (i == 1) return aboveIn(a, b, H, part);
      spansIn(1, a, b, [&](double x0, double x1, double h1) {
        if (h1 > top) aboveIn(x0, x1, std::min(h1, H), part);
      });
    };
    SDL_Texture* tex = ridgeTexture(i, K, L);
    // Strip by strip of the ridge: above its highest crest there it is clear (two pixels for the
    // smoothed outline), below its lowest crest opaque, copied without blending from a whole
    // device row so that the two parts meet without a seam.
    eachStrip(i, [&](double left, double width, int s, double sa, double sb) {
      gpuFilterFor(tex, left, top, width, K);
      const double painted = std::max(0.0, baseline[i] - crests_.stripPeak[i][s] * K - 2);
      const double hides = baseline[i] - crests_.stripCrest[i][s] * K + 2;
      const double solid = std::max(painted, std::ceil(hides * g) / g);
      visible(sa, sb, [&](double a, double b, double bottom) {
        const double blended = std::min(bottom, solid);
        if (blended > painted)
          gpuBlitPart(tex, left, top, width, K, 1, false, a, painted, b - a, blended - painted);
        if (bottom > solid)
          gpuBlitPartOpaque(tex, left, top, width, K, a, solid, b - a, bottom - solid);
      });
    });
    const double from = baseline[i] - 1;
    visible(0, W, [&](double a, double b, double bottom) {
      if (bottom > from) gpuFillRect(a, from, b - a, bottom - from, L.ridgeBottom[i], 1);
    });
  }
}

std::uint64_t Scene::stillKey() const {
  const WorldLook* L = worldLook(site_->body.name);
  const double W = camera_.viewW;
  const double g = gpuScale();
  std::uint64_t h = kHashStart;
  auto mix = [&h](double v) { h = hashMix(h, v); };
  auto mixPtr = [&h](const void* p) { h = hashBytes(h, &p, sizeof p); };
  // The cached textures the layers copy can have changed only when one was made.
  mixPtr(gpuRenderer());
  mixPtr(site_);
  mixPtr(L);
  mix(static_cast<double>(gpuTexturesMade()));
  mix(W);
  mix(camera_.viewH);
  mix(g);
  mix(camera_.snapped.x);
  mix(camera_.snapped.y);
  mix(camera_.scale);
  mix(camera_.baseScale);
  // The ridges and the sky body follow the unrounded centre, but land on whole device pixels.
  for (int i = 0; i < 2; ++i) {
    double x = ridgeStart(i, camera_.center.x, camera_.baseScale);
    for (; x < W; x += 2048) mix(std::round(x * g));
    mix(std::round(x * g));
  }
  mix(std::round(bodyPlace(*L, camera_, camera_.snapped.y * camera_.scale).x * g));
  const TileRange& range = placed_.range;
  h = hashBytes(h, &range, sizeof range);
  for (const TilePlace& p : placed_.tiles) {
    mixPtr(p.tex);
    mix(p.left);
    mix(p.top);
    mix(p.right);
    mix(p.bottom);
    h = hashBytes(h, &p.cells, sizeof p.cells);
  }
  return h;
}

double Scene::starsReach() const {
  const WorldLook& L = *worldLook(site_->body.name);
  const double W = camera_.viewW;
  const double H = camera_.viewH;
  // As drawStars places them: the band, a sparkle's half side (10 q) below its star, and a
  // shooting star falling 0.35 of its travel from 0.6 of the band with its 4-pixel glow.
  const double band = 0.225 * H + 0.25 * camera_.snapped.y * camera_.scale;
  if (band <= 0 || L.stars < 0.1) return 0;
  const double q = std::clamp(std::min(H / 720, W / 1280), 0.7, 2.0);
  double reach = band + 10 * q;
  if (time_ - 9 * std::floor(time_ / 9) < 0.7)
    reach = std::max(reach, 0.6 * band + 0.35 * 0.18 * W + 4);
  // Two pixels for the copies' rounding to device pixels.
  return reach + 2;
}

void Scene::drawStars() const {
  const WorldLook& L = *worldLook(site_->body.name);
  const double W = camera_.viewW;
  const double H = camera_.viewH;
  const double band = 0.225 * H + 0.25 * camera_.snapped.y * camera_.scale;
  if (band <= 0) return;  // deep in a cave
  double b = L.stars;
  if (b < 0.1) return;
  b = std::min(b, 1.0);

  const double q = std::clamp(std::min(H / 720, W / 1280), 0.7, 2.0);
  const double shift = camera_.center.x * camera_.baseScale * 0.002;
  const int N = static_cast<int>(std::clamp(W * H / 7000, 60.0, 260.0));
  SDL_Texture* glow = glowTexture();
  SDL_Texture* sparkle = sparkleTexture();

  for (int i = 0; i < N; ++i) {
    const std::uint32_t h = detailHash(static_cast<std::uint32_t>(i), 1453);
    auto hk = [h](std::uint32_t k) { return hashUnit(detailHash(h, k)); };
    const double x = std::fmod(hashUnit(h) * W - shift + 4 * W, W);
    const double y = hk(1) * band;
    double a = (0.25 + 0.55 * hk(2)) *
               (0.65 + 0.35 * std::sin((0.6 + 2.4 * hk(3)) * time_ + 6.28 * hk(4)));
    const double z = (1.2 + 1.6 * hk(6)) * q;
    const std::uint32_t col = hk(7) < 0.2 ? 0xbcd4ff : hk(8) < 0.15 ? 0xffe2b8 : 0xffffff;

    // Now and then a star flares up into a sparkle.
    const double Q = 9 * hk(5) + 0.45 * time_;
    const double whole = std::floor(Q);
    const double f = Q - whole;
    const auto period = static_cast<std::uint32_t>(static_cast<std::int64_t>(whole));
    if (hashUnit(detailHash(h, 7919u * period)) < 0.035 && f < 0.35) {
      const double k = std::sin(kPi * f / 0.35);
      if (k > 0) {
        const double side = (10 + 10 * hk(9)) * q * k;
        gpuBlitAdditive(sparkle, x - side / 2, y - side / 2, side, side, col, 0.9 * k);
        a = std::max(a, k);
      }
    }
    gpuBlitAdditive(glow, x - 1.5 * z, y - 1.5 * z, 3 * z, 3 * z, col, a * b);
  }

  // A shooting star every 9 s.
  const double n = std::floor(time_ / 9);
  const double t = (time_ - 9 * n) / 0.7;
  if (t < 1) {
    const std::uint32_t m =
        detailHash(static_cast<std::uint32_t>(static_cast<std::int64_t>(n)), 1456);
    const core::Vec2 start{hashUnit(m) * W, hashUnit(detailHash(m, 1)) * band * 0.6};
    const double side = hashUnit(detailHash(m, 2)) >= 0.5 ? 1 : -1;
    const core::Vec2 travel{side * 0.18 * W, 0.35 * 0.18 * W};
    const core::Vec2 head = start + travel * t;
    const double fade = std::sin(kPi * t);
    for (int j = 0; j < 8; ++j) {
      const core::Vec2 c = head - travel * (0.035 * j);
      gpuBlitAdditive(glow, c.x - 4, c.y - 4, 8, 8, 0xdfe8ff, (1 - 0.125 * j) * fade);
    }
  }
}

void Scene::placeTiles(TilePlacement& placed) const {
  std::vector<TilePlace>& out = placed.tiles;
  TileRange& range = placed.range;
  out.clear();
  range = TileRange{};
  const View v{camera_};
  const double base = camera_.baseScale;
  const double g = gpuScale();
  const double s = camera_.scale;
  const double T = kTilePixels / (g * base);
  if (!(s > 0 && std::isfinite(T) && T > 0)) return;
  // Tiles are placed at the snapped (shaken) position: widen the range by that
  // offset so that no edge row or column stays empty while the view shakes.
  const double halfW = camera_.viewW / (2 * s) + std::fabs(camera_.snapped.x - camera_.center.x);
  const double halfH = camera_.viewH / (2 * s) + std::fabs(camera_.snapped.y - camera_.center.y);
  range.tx0 = static_cast<int>(std::floor((camera_.center.x - halfW) / T));
  range.tx1 = static_cast<int>(std::floor((camera_.center.x + halfW) / T));
  range.ty0 = static_cast<int>(std::floor((camera_.center.y - halfH) / T));
  range.ty1 = static_cast<int>(std::floor((camera_.center.y + halfH) / T));
  auto snap = [g](double px) { return std::round(px * g) / g; };
  for (int ty = range.ty0; ty <= range.ty1; ++ty) {
    for (int tx = range.tx0; tx <= range.tx1; ++tx) {
      TilePlace p;
      p.tex = terrainTile(*site_, tx, ty, base, true, &p.cells);
      // Edges rounded in device pixels, so neighbours share them exactly.
      p.left = snap(v.sx(tx * T));
      p.right = snap(v.sx((tx + 1) * T));
      p.top = snap(v.sy((ty + 1) * T));
      p.bottom = snap(v.sy(ty * T));
      if (p.tex == nullptr && !terrainTileEmpty(*site_, tx, ty, base)) ++range.pending;
      out.push_back(p);
    }
  }
}

void Scene::rockFloors(TilePlacement& placed) const {
  std::vector<RockSpan>& out = placed.floors;
  const std::vector<TilePlace>& tiles = placed.tiles;
  out.clear();
  const double W = camera_.viewW;
  const double H = camera_.viewH;
  const double g = gpuScale();
  auto snap = [g](double px) { return std::round(px * g) / g; };
  auto add = [&](double x0, double x1, double top) {
    x0 = std::max(x0, 0.0);
    x1 = std::min(x1, W);
    if (x1 <= x0) return;
    if (!out.empty() && out.back().top == top && out.back().x1 == x0) {
      out.back().x1 = x1;
      return;
    }
    out.push_back(RockSpan{x0, x1, top});
  };
  const TileRange& range = placed.range;
  const int cols = range.tx1 - range.tx0 + 1;
  const int rows = range.ty1 - range.ty0 + 1;
  if (cols <= 0 || rows <= 0 || tiles.size() != static_cast<size_t>(cols) * rows) {
    add(0, W, H);
    return;
  }
  for (int col = 0; col < cols; ++col) {
    const TilePlace& low = tiles[static_cast<size_t>(col)];
    for (int c = 0; c < 8; ++c) {
      // Up from the bottom of the view through the opaque cells of this column of cells.
      double top = H;
      bool open = low.bottom >= H;
      for (int row = 0; row < rows && open; ++row) {
        const TilePlace& p = tiles[static_cast<size_t>(row) * cols + col];
        if (p.tex == nullptr) break;
        for (int r = 7; r >= 0 && open; --r) {
          const double cellTop = snap(p.top + (p.bottom - p.top) * r / 8);
          if (cellTop >= H) continue;  // below the view: what it holds does not matter
          if (((p.cells.opaque >> (8 * r + c)) & 1u) == 0)
            open = false;
          else
            top = cellTop;
        }
      }
      add(snap(low.left + (low.right - low.left) * c / 8),
          snap(low.left + (low.right - low.left) * (c + 1) / 8), std::min(top, H));
    }
  }
}

void Scene::drawTerrain(const TilePlacement& placed) const {
  const View v{camera_};
  const double base = camera_.baseScale;
  blitBox(v, hangarTexture(base), kHangarBox, {0, 0});
  blitBox(v, towerTexture(base), kTowerBox, {0, 0});
  blitBox(v, tanksTexture(base), kTanksBox, {0, 0});
  const double side = site_->outpost.x >= 0 ? 1 : -1;
  if (site_->hasOutpost)
    blitBox(v, outpostTexture(base, side), mirrorBox(kOutpostBox, side), site_->outpost);

  const TileRange& range = placed.range;
  for (const TilePlace& p : placed.tiles) {
    if (p.tex == nullptr) continue;
    const double w = p.right - p.left, h = p.bottom - p.top;
    // Texel for pixel unless the camera zooms out.
    gpuFilterFor(p.tex, p.left, p.top, w, h);
    // The air of a tile is left out, row of cells by row, and the solid rock written without
    // blending: runs of cells of one kind, the opaque ones and those the rock's edge crosses.
    gpuBlitCells(p.tex, p.cells, p.left, p.top, w, h);
  }
  paintRing(range);

  blitBox(v, padTexture(base), kPadBox, {0, site_->padY});
  if (site_->hasOutpost) blitBox(v, outpostPadTexture(base, side), kPadBox, site_->outpost);
}

void Scene::paintRing(const TileRange& range) const {
  // Paint the ring around the view before the camera gets there.
  const double base = camera_.baseScale;
  for (int ty = range.ty0 - 1; ty <= range.ty1 + 1 && range.tx0 <= range.tx1; ++ty) {
    for (int tx = range.tx0 - 1; tx <= range.tx1 + 1; ++tx) {
      if (ty >= range.ty0 && ty <= range.ty1 && tx >= range.tx0 && tx <= range.tx1) continue;
      terrainTile(*site_, tx, ty, base, false);
    }
  }
}

namespace {

bool isMined(const game::Combat* combat, std::size_t i) {
  return combat && i < combat->mined.size() && combat->mined[i];
}

}  // namespace

void Scene::drawDecos() const {
  const View v{camera_};
  const double s = camera_.scale;
  const double base = camera_.baseScale;
  const double reachX = camera_.viewW / (2 * s) + 4;
  const double reachY = camera_.viewH / (2 * s) + 4;
  SDL_Texture* glow = glowTexture();
  const std::vector<core::LevelDeco>& decos = site_->decos;
  for (std::size_t i = 0; i < decos.size(); ++i) {
    const core::LevelDeco& d = decos[i];
    if (std::fabs(d.pos.x - camera_.center.x) > reachX ||
        std::fabs(d.pos.y - camera_.center.y) > reachY)
      continue;
    const double z = d.size;
    if (d.kind == static_cast<int>(core::DecoKind::Crystal)) {
      if (isMined(outfit_.combat, i)) continue;
      const bool gold = game::isGoldOre(site_->level, static_cast<int>(i));
      SDL_Texture* tex = gold ? goldOreTexture(base) : crystalTexture(base);
      // Turned about its foot: the angle is the direction it points, 90 upright.
      gpuBlitPivot(tex, v.sx(d.pos.x) - 0.75 * z * s, v.sy(d.pos.y) - 1.55 * z * s, 1.5 * z * s,
                   1.7 * z * s, 0.75 * z * s, 1.55 * z * s, 90 - d.angle, false, 1);
      const double pulse = std::sin(1.7 * time_ + 2.3 * static_cast<double>(i));
      const core::Vec2 at =
          d.pos +
          0.7 * z * core::Vec2{std::cos(core::radians(d.angle)), std::sin(core::radians(d.angle))};
      glowAt(v, glow, at, 2.2 * z, crystalColour(gold, i), 0.25 + 0.25 * (0.5 * pulse + 0.5));
    } else if (d.kind == static_cast<int>(core::DecoKind::Glimmer)) {
      // A private generator, so the cluster is the same every frame.
      std::uint32_t r = (static_cast<std::uint32_t>(i) * 0x9e3779b1u) | 1u;
      auto next = [&r] {
        r ^= r << 13;
        r ^= r >> 17;
        r ^= r << 5;
        return (r & 0xffff) / 65535.0;
      };
      for (int j = 0; j < 14; ++j) {
        const double a = next();
        const double b = next();
        const double c = next();
        const double e = next();
        const double tw = std::sin((2 * c + 1) * time_ + j);
        glowAt(v, glow, {d.pos.x + (a - 0.5) * 2.2 * z, d.pos.y - 0.9 * b * z}, 0.25 + 0.25 * e,
               0x7affc8, 0.45 + 0.55 * (0.5 * tw + 0.5));
      }
    }
  }
}

void Scene::drawGlints() const {
  static constexpr core::Vec2 tips[3] = {{1.2, -0.08}, {0.75, 0.32}, {0.6, -0.4}};
  const View v{camera_};
  const double s = camera_.scale;
  const double reachX = camera_.viewW / (2 * s) + 3;
  const double reachY = camera_.viewH / (2 * s) + 3;
  SDL_Texture* glow = glowTexture();
  SDL_Texture* sparkle = sparkleTexture();
  const std::vector<core::LevelDeco>& decos = site_->decos;
  for (std::size_t i = 0; i < decos.size(); ++i) {
    const core::LevelDeco& d = decos[i];
    if (d.kind != static_cast<int>(core::DecoKind::Crystal)) continue;
    if (std::fabs(d.pos.x - camera_.center.x) > reachX ||
        std::fabs(d.pos.y - camera_.center.y) > reachY)
      continue;
    if (isMined(outfit_.combat, i)) continue;
    const bool gold = game::isGoldOre(site_->level, static_cast<int>(i));
    const double c = std::cos(core::radians(d.angle));
    const double sn = std::sin(core::radians(d.angle));
    const double z = d.size;
    const auto ui = static_cast<std::uint32_t>(i);
    for (std::uint32_t k = 0; k < 3; ++k) {
      const core::Vec2 P{d.pos.x + c * tips[k].x * z - sn * tips[k].y * z,
                         d.pos.y + sn * tips[k].x * z + c * tips[k].y * z};
      const std::uint32_t e = detailHash(ui, k);
      const double I = (0.5 + 0.9 * hashUnit(e)) * time_ + 10 * hashUnit(detailHash(e, 1));
      const double whole = std::floor(I);
      const double f = I - whole;
      const auto period = static_cast<std::uint32_t>(static_cast<std::int64_t>(whole));
      if (hashUnit(detailHash(e, period * 0x9e3779b1u)) > 0.33 || f >= 0.3) continue;
      const double flash = std::sin(kPi * f / 0.3);
      if (flash <= 0) continue;
      const double size = (0.9 + 0.8 * hashUnit(detailHash(e, 2))) * z * flash;
      const std::uint32_t col = gold ? 0xfff0b0 : (ui + k) % 2 ? 0xd8c8ff : 0xc8f4ff;
      glowAt(v, sparkle, P, size, col, flash);
      glowAt(v, glow, P, 0.6 * size, col, 0.6 * flash);
    }
    glowAt(v, glow, {d.pos.x + 0.7 * z * c, d.pos.y + 0.7 * z * sn}, 1.6 * z,
           crystalColour(gold, i),
           0.18 + 0.14 * (0.5 * std::sin(1.7 * static_cast<double>(i) + 1.3 * time_) + 0.5));
  }
}

}  // namespace gfx
