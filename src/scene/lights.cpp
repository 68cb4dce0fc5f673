// The light map multiplied over the world below the shade line, brightened by
// every light source, and the base's and ship's lights that shine through it.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/angles.h"
#include "core/level.h"
#include "game/bounty.h"
#include "game/combat.h"
#include "game/levels.h"
#include "game/rescue.h"
#include "gfx/light_map.h"
#include "gfx/paint/boxes.h"
#include "gfx/paint/masks.h"
#include "gfx/target.h"
#include "scene/scene.h"
#include "scene/view.h"

namespace gfx {

namespace {

// What the light map's painter needs of the scene, filled on the stack each frame.
struct DarkJob {
  const game::Combat* combat;
  core::Vec2 headDir;
  int searchlight;
  const Camera* camera;
  const game::Site* site;
  const core::ShipState* ship;
  const core::ShipSpec* spec;
  const game::Rescue* rescue;
  core::Vec2 shipPos;
  double time;
  double sinceExplosion;
  core::Vec2 explodePos;
  double headlightRange;
  // The logical width the map's pixels span (gpuSmoothMapSize).
  double spanW = 0;
  double top = 0;  // the band's highest point, white all above
};

// A glow of d world units centred on p, as glowAt places one.
void glowInto(LightList& L, const View& v, core::Vec2 p, double d, std::uint32_t colour,
              double strength) {
  const double px = d * v.c.scale;
  L.glows.push_back({v.sx(p.x) - px / 2, v.sy(p.y) - px / 2, px, px, colour, strength});
}

// Returns the band's highest point on the screen.
double shadeBandInto(const DarkJob& j, const View& v, LightList& L) {
  const Camera& c = *j.camera;
  // The band spans the whole map: at an odd width or height the map's last pixel reaches past
  // the view's last one, and left white it would be filtered into that column or row as a
  // bright edge.
  const double W = j.spanW;
  L.bandRgb = 0x000000;
  L.bandAlpha = 0.86;
  if (j.site->surface.empty()) {
    // No profile: a flat shade line at height 0.
    for (const double X : {0.0, W}) {
      L.xs.push_back(X);
      L.ya.push_back(v.sy(-5));
      L.yb.push_back(v.sy(-22));
    }
  } else {
    const int n = std::max(static_cast<int>(c.viewW / 12), 8);
    for (int k = 0; k <= n; ++k) {
      const double X = k * W / n;
      const double h = j.site->shadeAt((X - c.viewW / 2) / c.scale + c.snapped.x);
      L.xs.push_back(X);
      L.ya.push_back(v.sy(h - 5));
      L.yb.push_back(v.sy(h - 22));
    }
  }
  return *std::min_element(L.ya.begin(), L.ya.end());
}

void shipLightsInto(const DarkJob& j, const View& v, LightList& L) {
  const core::Vec2 P = j.shipPos;
  glowInto(L, v, P, 28, 0xfff0dc, 0.75);
  glowInto(L, v, P, 9, 0xffffff, 1);

  const double c = j.searchlight > 2 ? 1.8 : j.searchlight == 2 ? 1.4 : 1;
  const double len = c * j.headlightRange;
  const core::Vec2 d = j.headDir;
  const double s = j.camera->scale;
  const double cx = v.sx(P.x + 0.5 * len * d.x);
  const double cy = v.sy(P.y - 0.6 + 0.5 * len * d.y);
  const double angle = -(core::degreesOf(d) + 90);
  // The beam is three copies' worth of the cone, added at once.
  L.cones.push_back({cx, cy, 0.9 * len * s, len * s, angle, 0xfff4e0, 1, 3});
  if (j.searchlight > 2)
    L.cones.push_back({cx, cy, 1.6 * len * s, len * s, angle, 0xfff4e0, 0.6, 1});

  // Each flame lights the rock 1.5 units beyond its nozzle, the main one 2 below.
  const auto& on = j.ship->thrusterOn;
  if (on[0]) glowInto(L, v, {P.x, P.y - 3}, 12, 0xffb060, 1);
  if (on[1]) glowInto(L, v, {P.x + 3.38, P.y + 0.16}, 7, 0xffb060, 0.8);
  if (on[2]) glowInto(L, v, {P.x - 3.38, P.y + 0.16}, 7, 0xffb060, 0.8);
  if (on[3]) glowInto(L, v, {P.x, P.y + 3.26}, 7, 0xffb060, 0.8);
}

void combatLightsInto(const DarkJob& j, const View& v, LightList& L) {
  const game::Combat& k = *j.combat;
  for (const game::Enemy& e : k.enemies) {
    if (!e.alive) continue;
    glowInto(L, v, e.pos, 11, 0xffd8c0, 0.7);
    glowInto(L, v, e.pos, 8 + 14 * e.charge, 0xff4a30, 0.5 + 0.5 * e.charge);
  }
  for (const game::Projectile& p : k.projectiles) {
    if (p.ballistic)
      glowInto(L, v, p.pos, 14, 0xffa040, 1);
    else
      glowInto(L, v, p.pos, 12, 0xff5a30, 1);
  }
  for (const game::OwnShot& o : k.ownShots) {
    if (o.missile)
      glowInto(L, v, o.pos, 12, 0xffa040, 1);
    else
      glowInto(L, v, o.pos, 5, 0xffe090, 0.6);
  }
  if (k.beamTime > 0)
    for (int i = 0; i <= 4; ++i)
      glowInto(L, v, k.beamFrom + (k.beamTo - k.beamFrom) * (0.25 * i), 7, 0x6af0ff, 0.8);
  if (k.minerOut) glowInto(L, v, k.minerPos, 6, 0xc8ffe0, 0.8);
  for (const game::Crate& c : k.crates)
    if (!c.opened)
      glowInto(L, v, {c.pos.x, c.pos.y + 0.6}, 5.5, 0xffd890,
               0.55 + 0.2 * std::sin(3 * j.time + c.pos.x));
}

// Lists what the light map shows: the band, then every light.
void darkJobInto(DarkJob& j, LightList& L) {
  L.clear();
  const View v{*j.camera};
  j.top = shadeBandInto(j, v, L);

  // Lights off the map cost the painter nothing.
  if (j.ship->phase != core::FlightPhase::Destroyed) shipLightsInto(j, v, L);

  for (const game::Stranded& p : j.rescue->people) {
    using St = game::StrandedState;
    if (p.state == St::Aboard || p.state == St::Delivered) continue;
    glowInto(L, v, {p.pos.x, p.pos.y + 1.4}, (0.85 + 0.15 * std::sin(23 * j.time + p.home.x)) * 18,
             0xff6a50, 1);
  }

  // A level holds hundreds of crystals and glimmers; only those reaching into the view are
  // listed.
  const auto& decos = j.site->decos;
  for (std::size_t i = 0; i < decos.size(); ++i) {
    const core::LevelDeco& d = decos[i];
    if (d.kind == static_cast<int>(core::DecoKind::Crystal)) {
      if (j.combat != nullptr && i < j.combat->mined.size() && j.combat->mined[i]) continue;
      const double size = 4.5 * d.size + 2;
      if (!glowInView(v, d.pos, size)) continue;
      const bool gold = game::isGoldOre(j.site->level, static_cast<int>(i));
      glowInto(L, v, d.pos, size, gold ? 0xffc050 : 0x7ac8ff, 0.5);
    } else if (d.kind == static_cast<int>(core::DecoKind::Glimmer)) {
      if (glowInView(v, d.pos, 6)) glowInto(L, v, d.pos, 6, 0x6affb0, 0.5);
    }
  }

  if (j.sinceExplosion >= 0 && j.sinceExplosion < 2)
    glowInto(L, v, j.explodePos, 40, 0xffc080, 1 - 0.5 * j.sinceExplosion);

  if (j.combat != nullptr) combatLightsInto(j, v, L);
}

}  // namespace

SDL_Texture* Scene::renderLightMap(const core::ShipState& ship, core::Vec2 shipPos,
                                   const game::Rescue& rescue, double* from) const {
  const double W = camera_.viewW;
  const double H = camera_.viewH;
  const double s = camera_.scale;
  const View v{camera_};
  *from = H;

  // The highest shade line in view decides whether the dark reaches the screen:
  // any column whose band starts above the bottom edge needs the map.
  double m = 0;
  if (!site_->surface.empty()) {
    m = site_->shadeAt(camera_.snapped.x - W / 2 / s);
    for (int i = 1; i <= 16; ++i)
      m = std::max(m, site_->shadeAt(camera_.snapped.x + (i * W / 16 - W / 2) / s));
  }
  if (v.sy(m - 5) >= H) return nullptr;

  // Shade and lights are soft: a map of a quarter of the pixels, filtered back up by its painter,
  // looks the same.
  const SmoothMapSize size = gpuSmoothMapSize(W, H);
  DarkJob job{outfit_.combat,
              marks_.headDir,
              outfit_.searchlight,
              &camera_,
              site_,
              &ship,
              spec_,
              &rescue,
              shipPos,
              time_,
              time_ - marks_.explodeTime,
              marks_.explodePos,
              outfit_.headlightRange};
  job.spanW = size.spanW;
  const double g = gpuScale();
  const int k = gpuSmoothMapDivisor();
  darkJobInto(job, lightMap_.list);
  SDL_Texture* tex = gpuLightMapBegin(lightMap_.list, W, H, &lightMap_.pixels);
  // Above the band the map is white and multiplying changes nothing; the margin keeps the
  // filtered texels of the band's first rows.
  *from = std::clamp(job.top - 2.0 * k / g, 0.0, H);
  return tex;
}

void Scene::multiplyLightMap(SDL_Texture* map, double from, const VignetteFold* fold) const {
  if (map == nullptr) return;
  gpuLightMapUpload(&lightMap_.pixels, fold);
  gpuLightMapMultiply(map, lightMap_.pixels, from);
}

void Scene::drawDarkness(const core::ShipState& ship, core::Vec2 shipPos,
                         const game::Rescue& rescue) const {
  double from = 0;
  SDL_Texture* map = renderLightMap(ship, shipPos, rescue, &from);
  multiplyLightMap(map, from);
}

void Scene::drawLights(const core::ShipState& ship, core::Vec2 shipPos) const {
  const View v{camera_};
  const double s = camera_.scale;
  SDL_Texture* glow = glowTexture();
  SDL_Texture* cone = coneTexture();
  const core::Vec2 P = shipPos;

  const double k = 0.5 + 0.5 * std::sin(3.2 * time_);
  glowAt(v, glow, kTowerBeacon, 3.2, 0xff2a1a, 0.35 + 0.65 * k * k);
  glowAt(v, glow, kTowerBeacon, 0.7, 0xffd0c0, 0.8);

  glowAt(v, glow, kHangarLamp, 9, 0xffb860, 0.35);
  glowAt(v, glow, kHangarLamp, 1.2, 0xfff0d0, 0.9);
  gpuBlitAdditive(cone, v.sx(kHangarLamp.x) - 4.5 * s, v.sy(kHangarLamp.y), 9 * s, 9 * s, 0xffb860,
                  0.5);

  // Steady green while the ship stands on the home pad, otherwise a chase to the middle.
  const bool home =
      ship.phase == core::FlightPhase::Landed && site_->padX0 < P.x && P.x < site_->padX1;
  for (int i = 0; i < 6; ++i) {
    const core::Vec2 at{kPadLights[i].x, kPadLights[i].y + site_->padY};
    if (home) {
      glowAt(v, glow, at, 1.8, 0x40ff7a, 0.75);
      continue;
    }
    const int ki = i <= 2 ? i : 5 - i;
    const double phi = std::fmod(1.6 * time_ - 0.22 * ki, 1.0);
    const double strength = phi < 0.18 ? 0.2 + 0.8 * (1 - phi / 0.18) : 0.2;
    glowAt(v, glow, at, 1.6, 0xfff0c0, strength);
  }

  if (ship.phase == core::FlightPhase::Destroyed) return;

  static constexpr core::Vec2 kNozzle[4] = {kMainNozzle, kSideNozzleR, kSideNozzleL, kTopNozzle};
  static constexpr core::Vec2 kScreenDir[4] = {{0, 1}, {1, 0}, {-1, 0}, {0, -1}};
  static constexpr double kRotation[4] = {0, -90, 90, 180};
  static constexpr double kSize[4] = {1, 0.42, 0.42, 0.42};
  SDL_Texture* flame = flameTexture();
  for (int b = 0; b < 4; ++b) {
    if (!ship.thrusterOn[b]) continue;
    const double kb = kSize[b];
    const core::Vec2 N{v.sx(P.x + kNozzle[b].x), v.sy(P.y + kNozzle[b].y)};
    const core::Vec2 D = kScreenDir[b];
    const double len =
        (0.85 + 0.15 * std::sin(61 * time_ + 2 * b) + 0.08 * std::sin(137 * time_)) * 3.8 * kb;
    const double wd = 1.35 * kb * (b != 0 ? 1.2 : 1);
    const struct {
      double l, w;
      std::uint32_t colour;
      double strength;
    } layers[3] = {{len, wd, 0xff6a18, 0.95},
                   {0.7 * len, 0.7 * wd, 0xffb04a, 0.9},
                   {0.38 * len, 0.42 * wd, 0xd8f0ff, 1}};
    for (const auto& l : layers)
      gpuBlitAdditiveRotated(flame, N.x + D.x * l.l * s / 2, N.y + D.y * l.l * s / 2, l.w * s,
                             l.l * s, kRotation[b], l.colour, l.strength);
    glowAt(v, glow, P + kNozzle[b], 3.2 * kb, 0xff9a40, 0.6);
  }

  if (ship.thrusterOn[0]) {
    double g = 0;
    if (site_->terrain.groundBelow({P.x, P.y - 1}, 12, &g, nullptr)) {
      const double f = 1 - ((P.y - 1) - g) / 12;
      glowAt(v, glow, {P.x, g + 0.3}, 4 + 8 * f, 0xff8a38, 0.55 * f);
    }
  }

  const double d = time_ - marks_.shieldHitTime;
  if (d >= 0 && d < 0.6) glowAt(v, glow, P, 8, 0x3a7aff, 0.45 * (1 - d / 0.6));

  const double nav = std::fmod(time_, 1.3) < 0.1 ? 1 : 0.45;
  glowAt(v, glow, P + kNavLightL, 0.9, 0xff3020, nav);
  glowAt(v, glow, P + kNavLightR, 0.9, 0x30ff60, nav);

  if (std::fmod(time_ + 0.65, 1.3) < 0.07)
    glowAt(v, glow, P + kAntennaTip, 3, 0xffffff, 1);
  else
    glowAt(v, glow, P + kAntennaTip, 0.5, 0xffffff, 0.3);

  const core::Vec2 beam = P + kHeadlight + 5 * marks_.headDir;
  gpuBlitAdditiveRotated(cone, v.sx(beam.x), v.sy(beam.y), 10 * s, 10 * s,
                         -(core::degreesOf(marks_.headDir) + 90), 0xfff2d8, 0.22);
}

}  // namespace gfx
