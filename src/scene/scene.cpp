// The scene record: construction, reset, the order of work in a frame and the
// order of the world's layers.
#include "scene/scene.h"

#include <algorithm>
#include <cmath>

#include "game/levels.h"
#include "game/rest_view.h"
#include "gfx/batch.h"
#include "gfx/blit.h"
#include "gfx/gpu.h"
#include "gfx/paint/cover.h"
#include "gfx/paint/masks.h"
#include "gfx/target.h"
#include "gfx/workers.h"

namespace gfx {

namespace {

// The scene that ran update last; terrain tiles in the cache belong to it.
const Scene* g_activeScene = nullptr;

core::Vec2 unitOr(core::Vec2 v) {
  return v / std::max(core::length(v), 1e-6);
}

}  // namespace

Scene::Scene(const game::Site& site, const core::ShipSpec& spec) : site_(&site), spec_(&spec) {
  particles_.items.reserve(4000);
  carries_.dripNext.assign(site.decos.size(), 0.0);
}

Scene::~Scene() {
  if (g_activeScene == this) g_activeScene = nullptr;
}

void Scene::setEffectLevel(int level) {
  static constexpr std::size_t caps[3] = {700, 1800, 4000};
  // Callers clamp too, but a stray value must never read past the table.
  outfit_.effectLevel = std::clamp(level, 0, 2);
  particles_.cap = caps[outfit_.effectLevel];
}

double Scene::rand01() {
  std::uint32_t x = rng_;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  rng_ = x;
  return (x & 0xffffff) / 16777216.0;
}

void Scene::reset(const core::ShipState& ship, double viewW, double viewH) {
  intro_.introFading = false;
  intro_.tilesPending = 1;
  intro_.introAlpha = 1;
  intro_.introClock = 0;
  particles_.items.clear();
  camera_.viewW = viewW;
  camera_.viewH = viewH;
  camera_.shakeTime = 0;
  camera_.follow(ship.pos, ship.vel, 0, true, -1);
  marks_.wasDestroyed = ship.phase == core::FlightPhase::Destroyed;
}

void Scene::update(double dt, const core::ShipState& ship, core::Vec2 pos,
                   const core::StepEvents& events, double viewW, double viewH) {
  // One scene's tiles live in the cache at a time, painted for one view and scale.
  if (g_activeScene != this) {
    g_activeScene = this;
    tileCheck_.lastViewW = 0;
  }
  if (viewW != tileCheck_.lastViewW || viewH != tileCheck_.lastViewH ||
      gpuScale() != tileCheck_.lastGpuScale) {
    gpuDropPrefix("terrain:");
    tileCheck_.lastViewW = viewW;
    tileCheck_.lastViewH = viewH;
    tileCheck_.lastGpuScale = gpuScale();
  }

  // The cover runs on real time, so it lifts even while a paused flight passes dt 0.
  intro_.introClock += intro_.frameDt;
  if (!intro_.introFading) {
    if ((intro_.tilesPending == 0 && paint::coverPaintsPending() == 0) || intro_.introClock >= 3)
      intro_.introFading = true;
    else
      intro_.introAlpha = 1;
  }
  if (intro_.introFading)
    intro_.introAlpha = std::max(0.0, intro_.introAlpha - intro_.frameDt / 0.35);

  camera_.viewW = viewW;
  camera_.viewH = viewH;
  time_ += dt;

  const bool destroyed = ship.phase == core::FlightPhase::Destroyed;
  const double altitude = game::feetAltitude(*site_, *spec_, pos);

  core::Vec2 headGoal{0, -1};
  const double speed = core::length(ship.vel);
  if (outfit_.searchlight > 0 && speed > 1 && ship.phase == core::FlightPhase::Flying)
    headGoal = unitOr(ship.vel / speed + core::Vec2{0, -0.35});
  marks_.headDir += (headGoal - marks_.headDir) * (1 - std::exp(-3 * dt));
  marks_.headDir = unitOr(marks_.headDir);

  camera_.zoom = gpuScale();
  if (aim_.fixedFocus)
    camera_.follow(aim_.focus, {}, dt, false, -1);
  else
    camera_.follow(pos, destroyed ? core::Vec2{} : ship.vel, dt, false, altitude);

  if (dt > 0) {
    if (!destroyed) {
      emitExhaust(ship, pos, dt);
      emitWear(ship, pos, dt);
    }
    if (events.touchdowns > 0 && !events.destroyed)
      emitTouchdownDust(pos, events.maxTouchdownSpeed);
    if (events.hits > 0 && !events.destroyed) emitHit(events.hitPos, pos, events.damage);
    emitDrips(dt);
    emitRubble(dt);
    emitWorldFx(dt);
  }

  if (destroyed && !marks_.wasDestroyed) {
    marks_.explodePos = pos;
    explode(ship, pos);
  }
  marks_.wasDestroyed = destroyed;

  particles_.update(time_, dt, site_->body.gravity, &site_->terrain);
  // Where the camera now stands: draw only reads what this places.
  place();
}

void Scene::drawVignette() const {
  const double W = camera_.viewW;
  const double H = camera_.viewH;
  SDL_Texture* tex = vignetteTexture(W, H);
  if (tex == nullptr || !(W > 0 && H > 0)) return;
  gpuFilterFor(tex, 0, 0, W, H);
  // The vignette is clear within 0.55 of the half-diagonal ellipse: drawn as a frame of strips
  // around that hole, in bands that follow its outline, it fills a fifth less of the screen.
  constexpr double kClear = 0.54;  // a little inside, for the pixels the edges round into
  constexpr int kBands = 10;
  const double g = gpuScale();
  auto snap = [g](double px) { return std::round(px * g) / g; };
  auto part = [&](double x0, double y0, double x1, double y1) {
    // Pieces at the edge reach past it: a width rounded on its own could stop a pixel short.
    if (x1 >= W) x1 = W + 1;
    if (y1 >= H) y1 = H + 1;
    if (x1 > x0 && y1 > y0) gpuBlitPart(tex, 0, 0, W, H, 1, false, x0, y0, x1 - x0, y1 - y0);
  };
  const double top = snap(0.5 * H * (1 - kClear));
  const double bottom = snap(0.5 * H * (1 + kClear));
  part(0, 0, W, top);
  for (int b = 0; b < kBands; ++b) {
    const double y0 = b == 0 ? top : snap(top + (bottom - top) * b / kBands);
    const double y1 = b == kBands - 1 ? bottom : snap(top + (bottom - top) * (b + 1) / kBands);
    // The row farthest from the middle, a pixel beyond the band, bounds the hole's width.
    const double v = std::max(std::fabs(2 * (y0 - 1) / H - 1), std::fabs(2 * (y1 + 1) / H - 1));
    if (v >= kClear) {
      part(0, y0, W, y1);
      continue;
    }
    const double u = std::sqrt(kClear * kClear - v * v);
    const double left = snap(0.5 * W * (1 - u) + 1);
    const double right = snap(0.5 * W * (1 + u) - 1);
    if (right <= left) {
      part(0, y0, W, y1);
      continue;
    }
    part(0, y0, left, y1);
    part(right, y0, W, y1);
  }
  part(0, bottom, W, H);
}

void Scene::drawAfterDark(const core::ShipState& ship, core::Vec2 pos) const {
  drawLoot();
  drawLights(ship, pos);
  drawOutpostGlow();
  drawWorldGlow();
  drawGlints();
  if (ship.phase != core::FlightPhase::Destroyed) drawShipGlow(ship, pos);
  drawCombatGlow();
  particles_.drawAdditive(camera_, time_);
}

void Scene::draw(const core::ShipState& ship, core::Vec2 pos, const game::Rescue& rescue) const {
  const bool destroyed = ship.phase == core::FlightPhase::Destroyed;
  const double W = camera_.viewW;
  const double H = camera_.viewH;
  // Stars, glows, sparks and particles are many copies of a few textures.
  const GpuBatch batch;
  // Nothing under the closed cover is seen: what it lacks is painted by the workers meanwhile.
  const paint::CoverPaints cover(coverClosed());

  double darkFrom = 0;
  SDL_Texture* darkMap = renderLightMap(ship, pos, rescue, &darkFrom);
  if (!drawStill()) drawWorldAfresh();
  drawDecos();
  drawCombatWorld();
  drawPeople(rescue, pos);
  drawOutpostFront(ship, rescue);
  particles_.drawNormal(camera_, time_);
  if (!destroyed) {
    drawArm(pos);
    drawShip(ship, pos, rescue);
    drawArmHousing(pos);
  }
  // The darkness covers what is drawn so far; lights, glows and sparks shine through it.
  if (outfit_.vignetteInMap != nullptr) outfit_.vignetteInMap->clear();
  VignetteFold fold;
  const bool folding = darkMap != nullptr && vignetteIntoMap(ship, pos, &fold);
  multiplyLightMap(darkMap, darkFrom, folding ? &fold : nullptr);
  drawAfterDark(ship, pos);

  if (!outfit_.vignetteElsewhere) drawVignette();
  if (intro_.introAlpha > 0) gpuFillRect(0, 0, W, H, 0x000000, intro_.introAlpha);
  if (flashing()) {
    const double d = time_ - marks_.explodeTime;
    gpuFillRect(0, 0, W, H, 0xfff1d8, (1 - d / kFlashTime) * 0.55);
  }
}

}  // namespace gfx
