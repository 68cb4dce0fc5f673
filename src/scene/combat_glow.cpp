// The additive light of a fight over the light map: enemy lamps, charge and hit glows,
// jammer sparks, shots and missiles, the laser beam, the gun flash, the mining satellite
// and the glows of loot and crates. Only the two shared masks are used, tinted per draw.
#include <cmath>

#include "core/angles.h"
#include "game/combat.h"
#include "gfx/paint/beam.h"
#include "gfx/paint/masks.h"
#include "gfx/paint/weapons.h"
#include "scene/scene.h"
#include "scene/view.h"

namespace gfx {

namespace {

// A light strip of length len and width w centred on c along the world direction dir.
void stripAt(const View& v, SDL_Texture* beam, core::Vec2 c, core::Vec2 dir, double len, double w,
             std::uint32_t colour, double strength) {
  // Only the angle of dir is used, so it need not have length 1; the tracer below passes a raw
  // velocity. The angle is negated because the renderer turns clockwise.
  const double s = v.c.scale;
  gpuBlitAdditiveRotated(beam, v.sx(c.x), v.sy(c.y), len * s, w * s, -core::degreesOf(dir), colour,
                         strength);
}

// From (0, 0) to (4, 3) this draws a strip centred on (2, 1.5) with length 5.
void stripFromTo(const View& v, SDL_Texture* beam, core::Vec2 a, core::Vec2 b, double w,
                 std::uint32_t colour, double strength) {
  stripAt(v, beam, (a + b) / 2, b - a, core::length(b - a), w, colour, strength);
}

}  // namespace

// Keeps no state of its own: each pulse and orbit is computed from time_, often shifted by an id
// or a position so that neighbours do not blink together. Offsets and bobbing must match
// drawCombatWorld, drawLoot and drawArmHousing, or the lights come off their sprites.
void Scene::drawCombatGlow() const {
  if (outfit_.combat == nullptr) return;
  const View v{camera_};
  const double s = camera_.scale;
  const double t = time_;
  SDL_Texture* glow = glowTexture();
  using T = game::EnemyType;

  for (const game::Enemy& e : outfit_.combat->enemies) {
    if (!e.alive || !inView(camera_, e.pos, 6)) continue;
    core::Vec2 lamp;
    core::Vec2 muzzle;
    switch (e.type) {
      case T::Cannon: {
        // A barrelAngle of 90 means an upright mount and no turn. At 180 the mount turns by 90,
        // and the lamp offset (0.38, 0.62) becomes (-0.62, 0.38), following the base sprite.
        const double mount = e.barrelAngle - 90;
        lamp = e.pos + core::turned({0.38, 0.62}, mount);
        muzzle = e.pos + core::turned(kCannonPivot, mount) + 1.5 * e.aim;
        break;
      }
      case T::Tank:
        // The tank body is drawn without rotation, so its lamp and pivot offsets are not turned;
        // only the aim moves the muzzle.
        lamp = e.pos + core::Vec2{0.45, 1.22};
        muzzle = e.pos + kTankPivot + 1.45 * e.aim;
        break;
      case T::Flak:
        lamp = e.pos + core::Vec2{0.05, 0.05};
        muzzle = e.pos + 3.3 * e.aim;
        break;
      default:
        lamp = e.pos + core::Vec2{0, 0.46};
        muzzle = e.pos + e.aim;
        break;
    }
    // Strength swings between 0.24 and 0.6.
    glowAt(v, glow, lamp, 0.7, 0xff3020, 0.6 * (0.7 + 0.3 * std::sin(6 * t + e.id)));
    const double c = e.charge;
    if (c > 0) {
      // The glow grows with the charge and turns pale from 0.7 on, where its size is 3.24 and its
      // strength 0.85.
      glowAt(v, glow, muzzle, 1 + 3.2 * c, c >= 0.7 ? 0xffe0c0 : 0xff3a20, 0.5 + 0.5 * c);
      // The halo closes in on the muzzle as the shot gets ready.
      glowAt(v, glow, muzzle, 0.6 + 5 * (1 - c), 0xff6a40, 0.25 * c);
    }
    // Fades linearly over the last 0.15 of hitFlash: 0.05 left gives a third of full strength.
    if (e.hitFlash > 0) glowAt(v, glow, lamp, 2.5, 0xffffff, e.hitFlash / 0.15);
    if (e.delay > 0) {
      for (int i = 0; i < 3; ++i) {
        // 2.1 radians is about a third of a turn, which spreads the three sparks around the enemy.
        // The factor 1.3 on the height keeps the path from being a plain ellipse.
        const double phi = 9 * t + 2.1 * i + e.id;
        glowAt(v, glow, {e.pos.x + 1.1 * std::cos(phi), e.pos.y + 0.6 + 0.7 * std::sin(1.3 * phi)},
               0.6, 0x6ab8ff, 0.5 + 0.5 * std::sin(i + 31 * t));
      }
    }
  }

  SDL_Texture* beam = beamTexture();
  const double base = camera_.baseScale;
  for (const game::Projectile& p : outfit_.combat->projectiles) {
    if (!inView(camera_, p.pos, 3)) continue;
    const double speed = core::length(p.vel);
    // Unit vector against the flight. A projectile at rest yields zero instead of a division by
    // zero, so its trail collapses onto it.
    const core::Vec2 back = p.vel * (speed > 1e-6 ? -1 / speed : -1000000);
    if (p.bolt) {
      const WorldBox& b = kMissileBox;
      gpuBlitTintedRotated(missileTexture(base), v.sx(p.pos.x), v.sy(p.pos.y), 1.2 * b.width() * s,
                           1.2 * b.height() * s, -core::degreesOf(p.vel),
                           p.homing ? 0xff7a6a : 0xd8c8a0, 1);
      const core::Vec2 ex = p.pos + 0.7 * back;
      glowAt(v, glow, ex, 1.8 * (0.8 + 0.2 * std::sin(55 * t + p.pos.y)),
             p.homing ? 0xff4a30 : 0xff9a30, 0.95);
      glowAt(v, glow, ex, 0.6, 0xffffff, 1);
    } else {
      const std::uint32_t c = p.ballistic ? 0xffa040 : 0xff4a30;
      // Tail first: n = 6 lies 2.4 units back with size 0.5 and strength 0.08, n = 1 lies 0.4 back
      // with size 1.25 and strength 0.43.
      for (int n = 6; n >= 1; --n)
        glowAt(v, glow, p.pos + 0.4 * n * back, 1.4 - 0.15 * n, c, 0.5 - 0.07 * n);
      glowAt(v, glow, p.pos, p.ballistic ? 2.4 : 2.0, c, 1);
      glowAt(v, glow, p.pos, 0.7, 0xffffff, 1);
    }
  }

  const core::Vec2 from = outfit_.combat->beamFrom;
  const core::Vec2 to = outfit_.combat->beamTo;
  // A beam shorter than 0.1 is skipped, as its direction would mean little.
  if (outfit_.combat->beamTime > 0 && core::length(to - from) > 0.1) {
    // Runs from 1 down to 0 as beamTime falls from 0.14, fading all layers together. The strips
    // share one axis and add up, so the middle is brightest.
    const double d = outfit_.combat->beamTime / 0.14;
    stripFromTo(v, beam, from, to, 2.2, 0x1a8aff, 0.7 * d);
    stripFromTo(v, beam, from, to, 1.1, 0x3ae0ff, d);
    stripFromTo(v, beam, from, to, 0.45, 0xffffff, d);
    glowAt(v, glow, to, 3.0, 0x8af4ff, d);
    glowAt(v, glow, to, 1.0, 0xffffff, d);
    glowAt(v, glow, from, 1.8, 0x8af4ff, 0.9 * d);
  }

  for (const game::OwnShot& o : outfit_.combat->ownShots) {
    if (!inView(camera_, o.pos, 3)) continue;
    const double speed = core::length(o.vel);
    const core::Vec2 dir = o.vel * (speed > 1e-6 ? 1 / speed : 1000000);
    if (o.missile) {
      placeSprite(camera_, missileTexture(base), kMissileBox, o.pos, core::degreesOf(o.vel));
      const core::Vec2 ex = o.pos - 0.6 * dir;
      glowAt(v, glow, ex, 1.6 * (0.8 + 0.2 * std::sin(60 * t + o.pos.x)), 0xff9a30, 0.9);
      glowAt(v, glow, ex, 0.6, 0xffffff, 1);
    } else {
      // Centred 0.6 behind the shot and 1.4 long, the strip reaches from 1.3 behind to 0.1 ahead
      // of it.
      stripAt(v, beam, o.pos - 0.6 * dir, o.vel, 1.4, 0.35, 0xffd060, 1);
      glowAt(v, glow, o.pos, 0.5, 0xfff0b0, 0.9);
    }
  }

  // Shown whole for as long as it lasts: a flash this short would only flicker if it faded.
  if (outfit_.gear != nullptr && outfit_.gear->gun > 0 && outfit_.combat->gunFlash > 0) {
    // The offset (-1.05, -0.48) is the gun mount of drawArmHousing; change both together. The
    // flash sits 0.95 further along the aim.
    const core::Vec2 f =
        marks_.combatShipPos + core::Vec2{-1.05, -0.48} + 0.95 * outfit_.combat->gunAim;
    glowAt(v, glow, f, 1.4, 0xffd080, 1);
    glowAt(v, glow, f, 0.5, 0xffffff, 1);
  }

  if (outfit_.combat->minerOut) {
    // Same bobbing as the satellite sprite in drawCombatWorld.
    const core::Vec2 sat{outfit_.combat->minerPos.x,
                         outfit_.combat->minerPos.y + 0.12 * std::sin(2.3 * t)};
    const bool lit = std::fmod(t, 1.1) < 0.12;
    glowAt(v, glow, sat + core::Vec2{-0.48, 0}, lit ? 1.1 : 0.3, 0xff3a28, lit ? 1 : 0.4);
    glowAt(v, glow, sat + core::Vec2{0.48, 0}, lit ? 1.1 : 0.3, 0x3aff7a, lit ? 1 : 0.4);
    // Shifted by half the 1.1 s period, so the strobe fires midway between two flashes of the side
    // lamps.
    const bool strobe = std::fmod(t + 0.55, 1.1) < 0.06;
    glowAt(v, glow, sat + core::Vec2{0.24, 0.68}, strobe ? 1.7 : 0.3, 0xffffff, strobe ? 1 : 0.3);
    const core::Vec2 eye = sat + core::Vec2{0.2, 0.15};
    glowAt(v, glow, eye, 0.8, 0x5aff9a, 0.7);

    // The target is an index into the site's decorations; a stale one draws no beam.
    const int target = outfit_.combat->minerTarget;
    const double progress = outfit_.combat->minerProgress;
    // The sign is tested before the cast, because a negative index would turn into a huge unsigned
    // value.
    if (target >= 0 && progress > 0 && site_ != nullptr &&
        static_cast<std::size_t>(target) < site_->decos.size()) {
      const core::LevelDeco& deco = site_->decos[static_cast<std::size_t>(target)];
      const double a = core::radians(deco.angle);
      const core::Vec2 tip = deco.pos + 0.7 * deco.size * core::Vec2{std::cos(a), std::sin(a)};
      const double pulse = 0.75 + 0.25 * std::sin(40 * t);
      stripFromTo(v, beam, eye, tip, 0.5, 0x3aff8a, 0.8 * pulse);
      stripFromTo(v, beam, eye, tip, 0.25, 0xffffff, pulse);
      glowAt(v, glow, tip, 1.5 + 2.5 * progress, 0x9affd0, 0.5 + 0.5 * progress);
    }
  }

  for (const game::LootItem& l : outfit_.combat->loot) {
    if (l.taken || !inView(camera_, l.pos, 4)) continue;
    // The same bobbing as in drawLoot, with the same phase, so the glow stays on the token.
    const double y = l.pos.y + 0.18 * std::sin(1.7 * l.id + 2.2 * t);
    const double k = 0.5 + 0.5 * std::sin(3.4 * t + l.id);
    const std::uint32_t c = l.kind == game::LootKind::Shield ? 0x5ab8ff : 0xffa040;
    glowAt(v, glow, {l.pos.x, y}, 3.2 + 0.8 * k, c, 0.45 + 0.3 * k);
    glowAt(v, glow, {l.pos.x, y}, 1.1, 0xffffff, 0.12 + 0.12 * k);
    for (int i = 0; i < 3; ++i) {
      // 2.094 is close to a third of a full turn, so the three sparks stay evenly spaced; the
      // first one is white.
      const double phi = 2.6 * t + 2.094 * i + l.id;
      glowAt(v, glow, {l.pos.x + 1.25 * std::cos(phi), y + 0.8 * std::sin(phi)}, 0.35,
             i == 0 ? 0xffffff : c, 0.7);
    }
  }

  for (const game::Crate& c : outfit_.combat->crates) {
    if (c.opened || !inView(camera_, c.pos, 3)) continue;
    glowAt(v, glow, {c.pos.x, c.pos.y + 0.98}, 0.7, 0xffd060,
           0.25 + 0.45 * (0.5 + 0.5 * std::sin(3 * t + c.pos.x)));
  }
}

}  // namespace gfx
