// Each world's own life: io's glowing vents and sulphur plumes, europa's ice
// sprays, triton's geysers, titan's drifting rain, and sand trickling from
// ceilings and ledges with the odd falling stone.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/angles.h"
#include "game/levels.h"
#include "gfx/paint/marks.h"
#include "gfx/paint/masks.h"
#include "gfx/worldlook.h"
#include "scene/scene.h"
#include "scene/view.h"

namespace gfx {

namespace {

using core::kPi;

const WorldLook& lookOf(const game::Site& site_) {
  return *worldLook(site_.body.name);
}

// The ambient rates at effect level 0, 1 and 2.
double effectFactor(int level) {
  // The lowest level still emits at 0.3 of the full rate; levels outside 0 to 2 act like the
  // nearest one.
  return level <= 0 ? 0.3 : level == 1 ? 0.6 : 1.0;
}

struct Edges {
  double left, right, bottom, top;
};

// World coordinates with y upwards. Dividing pixels by the scale gives units: 1280 pixels at scale
// 20 reach 32 units to each side of the centre.
Edges viewEdges(const Camera& c) {
  const double hw = c.viewW / (2 * c.scale);
  const double hh = c.viewH / (2 * c.scale);
  return {c.center.x - hw, c.center.x + hw, c.center.y - hh, c.center.y + hh};
}

// Spacing, activity threshold and base rate of the ground sources of a world.
struct SourceWorld {
  core::World world;
  // threshold is compared with a slow sine from -1 to 1: 0.55 keeps a source active for about 31%
  // of its cycle, -0.2 for about 56%. rate is puffs per second from one source at full strength
  // and the top effect level.
  double spacing, threshold, rate;
};
constexpr SourceWorld kSourceWorlds[] = {
    {core::World::Europa, 141, 0.55, 26},  // ice sprays
    {core::World::Triton, 83, -0.2, 22},   // dark geysers
    {core::World::Io, 117, -0.2, 30},      // sulphur plumes
};

// Probed in quarter units below the lip: the last free depth before rock, or 40
// when no rock comes within 40.
double sandFall(const game::Site& site_, const Scene::SandSource& c) {
  const core::Vec2 from{c.pos.x + 0.5 * c.side, c.pos.y};
  // Rock first met at k = 13, 3.25 below, gives a fall of 3.0. The start is half a unit out on a
  // ledge's open side, straight below for a ceiling.
  for (int k = 1; k <= 160; ++k)
    if (site_.terrain.inside({from.x, from.y - 0.25 * k})) return 0.25 * (k - 1);
  return 40;
}

}  // namespace

// The place depends only on index and spacing, so a source stays put from frame to frame without
// being stored. Index 2 at spacing 141 with a hashUnit of 0.5 gives (2 + 0.2 + 0.3) * 141 = 352.5.
// *x is written even when the result is false.
bool ambientSource(const game::Site& site_, int index, double spacing, double* x) {
  const std::uint32_t hs = detailHash(static_cast<std::uint32_t>(index), 2533);
  *x = (index + 0.2 + 0.6 * hashUnit(hs)) * spacing;
  if (std::abs(*x) < 50) return false;  // the home base
  if (*x < site_.boundsLeft + 20 || *x > site_.boundsRight - 20) return false;
  return !(site_.hasOutpost && std::abs(*x - site_.outpost.x) < 40);
}

void Scene::drawWorldGlow() const {
  const WorldLook& look = lookOf(*site_);
  if (look.world != core::World::Io) return;
  // Scratch kept between frames so the glow never allocates once warmed up.
  static std::vector<core::Vec2> at;
  static std::vector<double> rad;
  const Edges e = viewEdges(camera_);
  // The box reaches 4 units past the view so a vent just outside still casts its glow into it.
  // rad[i] belongs to at[i].
  groundVents(look, WorldBox{e.left - 4, e.bottom - 4, e.right + 4, e.top + 4}, at, rad);

  const View v{camera_};
  SDL_Texture* glow = glowTexture();
  for (std::size_t i = 0; i < at.size(); ++i) {
    const core::Vec2 p = at[i];
    if (!site_->terrain.inside(p) || p.y < site_->surfaceAt(p.x) - 18) continue;
    const std::uint32_t h =
        detailHash(static_cast<std::uint32_t>(std::lround(7 * p.x + 13 * p.y)), 423);
    // Hashed from the position, not the index, so a vent keeps its rhythm as the view moves. The
    // negative half of the sine is cut to 0, leaving each vent dark for half its cycle.
    const double pulse = std::max(
        0.0, std::sin((0.25 + 0.3 * hashUnit(h)) * time_ + 6.28 * hashUnit(detailHash(h, 1))));
    const double a = (0.75 + 0.25 * std::sin(static_cast<double>(i) + 7 * time_)) * pulse;
    if (a <= 0.02) continue;
    glowAt(v, glow, p, 5 * rad[i], 0xff5010, 0.45 * a);
    glowAt(v, glow, p, 1.6 * rad[i], 0xffd070, 0.7 * a);
  }
}

void Scene::emitWorldFx(double dt) {
  if (dt <= 0) return;
  const core::World world = lookOf(*site_).world;
  const double e = effectFactor(outfit_.effectLevel);
  const Edges view = viewEdges(camera_);

  if (world == core::World::Titan) {
    // Titan: a drifting rain over the whole view, except where the ground
    // reaches the top of the view.
    ambient_.fxAccum += 70 * e * dt;
    // The fraction left over carries to the next frame: at full level and dt = 1/60, 1.17 is
    // added, one drop falls and 0.17 stays.
    while (ambient_.fxAccum >= 1) {
      ambient_.fxAccum -= 1;
      const double x = rand(view.left - 4, view.right + 4);
      const double y = view.top + 1;
      // The drop is already paid for, so covered ground thins the rain instead of crowding it
      // elsewhere.
      if (site_->surfaceAt(x) + 2 > y) continue;
      Particle p = particle(time_, Particle::Grain, 0xffd8a0, 0xc89050, 0);
      p.size0 = p.size1 = rand(0.05, 0.09);
      p.alpha = rand(0.25, 0.45);
      p.pos = {x, y};
      p.vel = {-1.4, -3.2};
      // Dividing by 3, just under the starting fall speed of 3.2, and adding a second lets a drop
      // outlive its crossing: a 32-unit view gives 11.7 s for a 10.3 s fall.
      p.life = (view.top - view.bottom) / 3 + 1;
      p.collide = 1;
      particles_.add(p);
    }
    return;
  }

  const SourceWorld* sw = nullptr;
  for (const SourceWorld& w : kSourceWorlds)
    if (w.world == world) sw = &w;
  if (sw == nullptr) return;

  const double S = sw->spacing;
  // The floor keeps the division by g in the plume's lifetime from running away on a body with
  // almost no gravity.
  const double g = std::max(site_->body.gravity, 0.2);
  // Cells are searched 30 units past each side so plumes rooted offscreen can drift in. With S =
  // 83 and a view from 100 to 180, cells 0 to 2 are tried; floor keeps this right left of zero.
  const int first = static_cast<int>(std::floor((view.left - 30) / S));
  const int last = static_cast<int>(std::floor((view.right + 30) / S));
  for (int i = first; i <= last; ++i) {
    double x = 0;
    if (!ambientSource(*site_, i, S, &x)) continue;
    double ground = 0;
    core::Vec2 normal;
    if (!site_->terrain.groundBelow({x, site_->surfaceAt(x) + 6}, 30, &ground, &normal)) continue;
    if (normal.y < 0.7) continue;  // too steep for a spout
    const core::Vec2 Q{x, ground + 0.1};

    const std::uint32_t hs = detailHash(static_cast<std::uint32_t>(i), 2533);
    const double a = std::sin((0.12 + 0.1 * hashUnit(detailHash(hs, 1))) * time_ +
                              6.28 * hashUnit(detailHash(hs, 2)));
    if (a < sw->threshold) continue;
    // A source with threshold -0.2 swells from 0 to full strength as a goes from -0.2 to 0.2.
    // Europa's start at 0.55, where k is already capped at 1, so they switch on at full strength.
    const double k = std::min((a + 0.2) * 2.5, 1.0);
    // Dithered by the 60 Hz tick, so the rate needs no stored carry.
    const int n = static_cast<int>(
        hashUnit(detailHash(hs, static_cast<std::uint32_t>(static_cast<int>(60 * time_)))) +
        sw->rate * e * k * dt);

    // n is often 0: a rate of 26 at full strength and dt = 1/60 gives 0.43, so only a hash of 0.57
    // or more yields a puff.
    for (int j = 0; j < n; ++j) {
      Particle p = particle(time_, Particle::Smoke, 0, 0, 0);
      p.rot = rand(0, 360);
      p.spin = rand(-30, 30);
      const double A = rand01();
      const double B = rand01();
      if (world == core::World::Europa) {
        const double v = 8 + 4 * B;
        const double th = kPi / 2 + 0.3 * A - 0.15;
        p.vel = {v * std::cos(th), v * std::sin(th)};
        p.pos = Q;
        p.color0 = 0xffffff;
        p.color1 = 0xa8d0ff;
        if (rand01() < 0.35) {  // an ice glint
          p.life = rand(3, 5);
          p.size0 = 0.25;
          p.size1 = 0.15;
          p.alpha = 0.6;
          p.drag = 0.1;
          p.gravity = 0.6;
          p.kind = Particle::Glow;
        } else {  // a vapour puff that rises
          p.life = rand(3, 5);
          p.size1 = rand(3, 6);
          p.size0 = 0.6;
          p.alpha = 0.3;
          p.drag = 0.4;
          p.gravity = -0.02;
        }
        particles_.add(p);
      } else if (world == core::World::Triton) {
        p.pos = {x + 0.6 * A - 0.3, ground + 0.1};
        const double vx = 0.8 * B - 0.4;
        p.vel = {vx, rand(6, 9)};
        p.life = rand(4.5, 6.5);
        p.size1 = rand(4, 7);
        p.size0 = 0.5;
        p.color0 = 0x4a3a42;
        p.color1 = 0xc8b8c0;
        p.alpha = 0.42;
        p.drag = 0.25;
        p.gravity = -0.02;
        particles_.add(p);
        if (rand01() < 0.3) {  // a high cloud drifting off the plume
          Particle c = p;
          c.pos = {x, ground + 0.1 + rand(14, 20)};
          c.vel.x = rand(2.5, 3.5);
          c.vel.y = rand(-0.2, 0.3);
          c.born = time_ + 0.6;
          c.size0 = 2;
          c.size1 = 9;
          c.alpha = 0.2;
          particles_.add(c);
        }
      } else {
        // Io: fast enough to carry a puff 14 to 24 units high.
        const double v = std::sqrt(2 * g * (14 + 10 * B));
        const double th = kPi / 2 + 0.7 * A - 0.35;
        p.vel = {v * std::cos(th), v * std::sin(th)};
        p.pos = Q;
        // 2 * v / g is the flight time of a puff thrown straight up and back to its start; at 0.9
        // of it the puff ends before landing. With g = 1.8 and v = 7.1 that is 7.1 s.
        p.life = 0.9 * 2 * v / g;
        p.size1 = rand(2, 3.5);
        p.size0 = 0.4;
        p.color0 = rand01() < 0.5 ? 0xfff4c0 : 0xd8e8ff;
        p.color1 = 0xc89a40;
        p.alpha = 0.3;
        p.gravity = 1;
        particles_.add(p);
      }
    }
  }
}

void Scene::findSandSources() {
  // Set before the search, so a site that yields no sources is not searched again every frame.
  ambient_.sandSearched = true;
  ambient_.trickles.reserve(7);  // the most that ever run, so starting one never allocates
  const core::Terrain& rock = site_->terrain;
  auto R = [&](core::Vec2 q) { return rock.inside(q); };
  for (const auto& loop : site_->outlines) {
    const std::size_t n = loop.size();
    for (std::size_t k = 0; k < n; ++k) {
      const core::Vec2 a = loop[k];
      const core::Vec2 d = loop[(k + 1) % n] - a;
      const double len = core::length(d);
      // Probing restarts at each corner, so even an edge shorter than 1.2 gets one probe.
      for (double c = 0; c < len; c += 1.2) {
        const core::Vec2 p = a + d * (c / std::max(len, 1e-6));
        if (p.y > 30) continue;  // no sand falls from high rock
        // A ceiling: rock just above, free just below and still free 2.5 down, which leaves out
        // narrow cracks.
        if (R(p + core::Vec2{0, 0.35}) && !R(p - core::Vec2{0, 0.35}) &&
            !R(p - core::Vec2{0, 2.5})) {
          ambient_.sandSources.push_back({{p.x, p.y - 0.12}, 0});
          continue;
        }
        if (!R(p - core::Vec2{0, 0.35}) || R(p + core::Vec2{0, 0.35})) continue;
        // A ledge needs open space 0.7 to the side at its own height, 0.6 and 3 below; flat ground
        // fails because rock lies there. A narrow ridge can pass on both sides and gives two
        // sources.
        for (double side : {-1.0, 1.0}) {
          const double x = p.x + 0.7 * side;
          if (!R({x, p.y}) && !R({x, p.y - 0.6}) && !R({x, p.y - 3}))
            ambient_.sandSources.push_back({{p.x + 0.15 * side, p.y + 0.05}, side});
        }
      }
    }
  }
}

void Scene::emitRubble(double dt) {
  if (dt <= 0) return;
  if (!ambient_.sandSearched) findSandSources();
  static constexpr std::size_t kMost[3] = {2, 4, 7};
  static constexpr double kPause[3] = {3, 1.6, 1};
  const int level = std::clamp(outfit_.effectLevel, 0, 2);
  const double e = effectFactor(level);
  ambient_.rubbleTimer -= dt;

  if (ambient_.rubbleTimer <= 0 && !ambient_.sandSources.empty()) {
    // Reset even when nothing can start, so the sources are counted once per pause rather than
    // every frame. Level 0 waits 1.5 to 4.2 s, level 2 0.5 to 1.4 s.
    ambient_.rubbleTimer = rand(0.5, 1.4) * kPause[level];
    const Edges v = viewEdges(camera_);
    // Only sources well inside the view start; counted, then picked by index,
    // so nothing is stored per frame.
    auto candidate = [&](const SandSource& s) {
      return v.left + 1 < s.pos.x && s.pos.x < v.right - 1 && v.bottom + 3 < s.pos.y &&
             s.pos.y < v.top - 0.5;
    };
    const int count = static_cast<int>(
        std::count_if(ambient_.sandSources.begin(), ambient_.sandSources.end(), candidate));
    if (count > 0 && ambient_.trickles.size() < kMost[level]) {
      // The remainder keeps pick below count even if rand01 should return 1.
      int pick = static_cast<int>(rand01() * count) % count;
      const SandSource* c = nullptr;
      for (const SandSource& s : ambient_.sandSources) {
        if (!candidate(s)) continue;
        if (pick-- == 0) {
          c = &s;
          break;
        }
      }
      Trickle t;
      t.pos = c->pos;
      t.start = time_;
      t.end = time_ + rand(2.5, 6.5);
      t.side = c->side;
      t.fall = sandFall(*site_, *c);
      t.rate = rand(80, 160);
      ambient_.trickles.push_back(t);

      if (rand01() < 0.4) {  // a stone falls with the sand
        Particle p = particle(0, Particle::Debris, 0xffffff, 0xffffff, 1);
        p.variant = rand01() >= 0.5 ? 7 : 6;
        const double u1 = rand01();
        const double u2 = rand01();
        // A ledge throws its stone outwards; from a ceiling side is 0, leaving only the drift of
        // up to 0.3 either way.
        p.vel.x = (0.3 + 0.6 * u1) * c->side + (0.6 * u2 - 0.3);
        p.born = time_ + rand(0.1, 0.8);
        p.life = rand(3, 5);
        p.size0 = p.size1 = rand(0.12, 0.3);
        p.spin = rand(-240, 240);
        p.pos = c->pos;
        p.gravity = 1;
        p.collide = 1;
        particles_.add(p);
      }
    }
  }

  const WorldLook& look = lookOf(*site_);
  const std::uint32_t palette[4] = {look.boulders[0], look.dust[0], look.edgeGlow, look.litRim};
  const double g = std::max(site_->body.gravity, 0.2);
  // i moves on only at the end of the body: a finished trickle is overwritten by the last one,
  // which then has to be handled at the same index.
  for (std::size_t i = 0; i < ambient_.trickles.size();) {
    Trickle& t = ambient_.trickles[i];
    if (time_ > t.end) {
      t = ambient_.trickles.back();
      ambient_.trickles.pop_back();
      continue;
    }
    const double age = time_ - t.start;
    // Fades in over 0.6 s and out over 1.2 s: 0.3 s after the start, or 0.6 s before the end, it
    // is 0.5.
    const double envelope = std::min({age / 0.6, 1.0, (t.end - time_) / 1.2});
    const double w = (0.75 + 0.25 * std::sin(7.3 * age + t.pos.x)) * envelope;
    // Time to fall from rest, sqrt(2 * fall / g): 9 units at g = 2 take 3 s. Falls of 0.3 or less
    // count as 0.3, so tf never reaches 0.
    const double tf = std::sqrt((t.fall > 0.3 ? 2 * t.fall : 0.6) / g);

    // The floor of 0.08 keeps a few grains running while the envelope is near zero.
    t.grainAccum += dt * t.rate * e * std::max(w, 0.08);
    while (t.grainAccum >= 1) {
      t.grainAccum -= 1;
      Particle p = particle(time_, Particle::Grain, 0, look.dust[1], 0);
      p.pos.x = t.pos.x + rand(-0.12, 0.12);
      p.pos.y = t.pos.y + rand(-0.05, 0.05);
      const double u = rand01();
      p.vel.x = (0.25 + 0.55 * u) * t.side + rand(-0.08, 0.08);
      p.vel.y = rand(-0.25, 0);
      p.life = 0.4 + tf + rand01();
      p.size0 = p.size1 = rand(0.08, 0.15);
      p.color0 = palette[static_cast<int>(4 * rand01()) & 3];
      p.alpha = rand(0.8, 1);
      p.gravity = 1;
      p.collide = 1;
      particles_.add(p);
      if (rand01() < 0.25) {  // a glint riding with the grain
        Particle s = p;
        s.size0 = s.size1 = 0.32;
        s.color0 = 0xfff0d0;
        s.color1 = 0xc8b8a0;
        s.alpha = 0.22;
        s.kind = Particle::Glow;
        particles_.add(s);
      }
    }

    // A fall of 39 or more, which includes the 40 that means no rock was found, raises no dust.
    if (t.fall < 39) {  // ground was found: dust where the sand lands
      t.dustAccum += dt * 6 * e * w;
      while (t.dustAccum >= 1) {
        t.dustAccum -= 1;
        // Born tf later, when the grains released now would reach the ground.
        Particle p = particle(time_ + tf, Particle::Dust, 0xc8bca8, 0x8a8072, 0.32);
        const double ox = rand(-0.3, 0.3);
        // Shifted sideways by about the mean outward speed of the grains, 0.5, times the fall
        // time, so the dust rises where they land.
        p.pos = {t.pos.x + ox + 0.5 * t.side * tf, t.pos.y + 0.15 - t.fall};
        p.vel.x = rand(-0.6, 0.6);
        p.vel.y = rand(0.1, 0.5);
        p.life = rand(0.8, 1.5);
        p.size0 = rand(0.15, 0.3);
        p.size1 = rand(0.6, 1.1);
        p.drag = 1.2;
        p.gravity = 0.05;
        particles_.add(p);
      }
    }
    ++i;
  }
}

}  // namespace gfx
