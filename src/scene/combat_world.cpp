// Enemies, crates, the mining satellite, loot tokens and the ship's arm and weapon
// housings in the world; every sprite is asked at the base scale, so zooming never repaints.
#include <algorithm>
#include <cmath>

#include "core/angles.h"
#include "game/combat.h"
#include "gfx/paint/arm.h"
#include "gfx/paint/crew.h"
#include "gfx/paint/enemies.h"
#include "gfx/paint/pickups.h"
#include "gfx/paint/weapons.h"
#include "scene/scene.h"
#include "scene/view.h"

namespace gfx {

// Draws tex so that the origin of box b lands on p, and turns it around that point. With x0 = -1,
// y1 = 1.5 and scale 20, the top left corner lies 20 pixels left of p and 30 above it; the pivot
// (20, 30), counted from that corner, is p again.
void placeSprite(const Camera& c, SDL_Texture* tex, const WorldBox& b, core::Vec2 p, double deg) {
  const View v{c};
  const double s = c.scale;
  // The renderer turns clockwise, world angles count the other way.
  gpuBlitPivot(tex, v.sx(p.x) + b.x0 * s, v.sy(p.y) - b.y1 * s, b.width() * s, b.height() * s,
               -b.x0 * s, b.y1 * s, -deg, false, 1);
}

// Tests a point, not a sprite, so m must cover how far the drawing reaches from p, in world units.
// It measures from the centre without shake, so m has to cover that offset too. A view 1280 wide
// at scale 20 with m = 6 accepts 38 units to either side.
bool inView(const Camera& c, core::Vec2 p, double m) {
  // Keeps the divisions below finite when the scale is 0.
  const double s = std::max(c.scale, 1e-6);
  const double hw = c.viewW / (2 * s) + m;
  const double hh = c.viewH / (2 * s) + m;
  return c.center.x - hw < p.x && p.x < c.center.x + hw && c.center.y - hh < p.y &&
         p.y < c.center.y + hh;
}

// Draw order is stacking order: enemies, then crates, then the satellite, with each barrel over
// its mount.
void Scene::drawCombatWorld() const {
  if (outfit_.combat == nullptr) return;
  const View v{camera_};
  const double s = camera_.scale;
  const double base = camera_.baseScale;
  using T = game::EnemyType;

  for (const game::Enemy& e : outfit_.combat->enemies) {
    if (!e.alive || !inView(camera_, e.pos, 6)) continue;
    switch (e.type) {
      case T::Cannon: {
        const double mount = e.barrelAngle - 90;
        placeSprite(camera_, cannonBaseTexture(base), kCannonBaseBox, e.pos, mount);
        // The pivot turns with the mount, but the barrel's own angle comes from the aim alone.
        placeSprite(camera_, cannonBarrelTexture(base), kCannonBarrelBox,
                    e.pos + core::turned(kCannonPivot, mount), core::degreesOf(e.aim));
        break;
      }
      case T::Tank:
        placeSprite(camera_, tankBodyTexture(base), kTankBodyBox, e.pos, 0);
        placeSprite(camera_, tankBarrelTexture(base), kTankBarrelBox, e.pos + kTankPivot,
                    core::degreesOf(e.aim));
        break;
      case T::Drone: {
        // The rocking is given on screen already, so it skips the sign change.
        const WorldBox& b = kDroneBox;
        gpuBlitPivot(droneTexture(base), v.sx(e.pos.x) + b.x0 * s, v.sy(e.pos.y) - b.y1 * s,
                     b.width() * s, b.height() * s, -b.x0 * s, b.y1 * s,
                     6 * std::sin(2.1 * time_ + e.id), false, 1);
        break;
      }
      case T::Soldier: {
        // A soldier stands still while it aims.
        const double swing = e.charge > 0 ? 0 : 26 * std::sin(7 * time_ + e.id);
        const core::Vec2 hip = e.pos + kAstroHip;
        const WorldBox& L = kAstroLegBox;
        // The blit turns a leg around its middle, while the leg has to swing around the hip. So
        // the middle is first turned around the hip, and the sprite is then drawn there at the
        // same angle.
        const core::Vec2 mid{(L.x0 + L.x1) / 2, (L.y0 + L.y1) / 2};
        SDL_Texture* leg = astroLegTexture(base);
        // Both legs share one texture and swing in opposite directions, up to 26 degrees each.
        for (double a : {swing, -swing}) {
          const core::Vec2 c = hip + core::turned(mid, a);
          gpuBlitTintedRotated(leg, v.sx(c.x), v.sy(c.y), L.width() * s, L.height() * s, -a,
                               0x8a2a22, 1);
        }
        const WorldBox& B = kTrooperBodyBox;
        const bool flip = e.aim.x < 0;
        // Mirroring the image does not move it, so the offset of the box centre must change sign
        // too. A box from -0.5 to 0.7 is centred at 0.1 facing right and at -0.1 facing left. An
        // aim straight up or down faces right.
        const double dx = (B.x0 + B.x1) / 2;
        gpuBlitMirrored(trooperBodyTexture(base), v.sx(e.pos.x + (flip ? -dx : dx)),
                        v.sy(e.pos.y + (B.y0 + B.y1) / 2), B.width() * s, B.height() * s, 0, flip,
                        1);
        break;
      }
      case T::Launcher:
        placeSprite(camera_, launcherTexture(base), kLauncherBox, e.pos, 0);
        break;
      case T::Flak:
        placeSprite(camera_, flakTexture(base), kFlakBox, e.pos, core::degreesOf(e.aim));
        break;
    }
  }

  for (const game::Crate& c : outfit_.combat->crates) {
    if (c.opened || !inView(camera_, c.pos, 3)) continue;
    placeSprite(camera_, crateTexture(c.kind, base), kCrateBox, c.pos, 0);
  }

  if (outfit_.combat->minerOut) {
    const core::Vec2 m = outfit_.combat->minerPos;
    placeSprite(camera_, minerTexture(base), kMinerBox, {m.x, m.y + 0.12 * std::sin(2.3 * time_)},
                0);
  }
}

void Scene::drawLoot() const {
  if (outfit_.combat == nullptr) return;
  const View v{camera_};
  // Tokens are shown about 1.7 times their box size, so the texture is asked that much finer. The
  // pulse, 1.615 to 1.785, is left out, or the requested size would change every frame.
  const double ppu = 1.7 * camera_.baseScale;
  for (const game::LootItem& l : outfit_.combat->loot) {
    if (l.taken || !inView(camera_, l.pos, 3)) continue;
    const double phase = 2.2 * time_ + 1.7 * l.id;
    const core::Vec2 c{l.pos.x, l.pos.y + 0.18 * std::sin(phase)};
    const double pulse = 1.7 * (1 + 0.05 * std::sin(2 * phase));
    // The width serves for both sides, so the token is drawn as a square, turning around its
    // centre.
    const double d = kLootBox.width() * pulse * camera_.scale;
    gpuBlitPivot(lootTexture(l.kind, ppu), v.sx(c.x) - d / 2, v.sy(c.y) - d / 2, d, d, d / 2, d / 2,
                 9 * std::sin(1.3 * time_ + l.id), false, 0.95);
  }
}

// Draws nothing at an armLength of 0.02 or less, which counts as retracted.
void Scene::drawArm(core::Vec2 shipPos) const {
  if (outfit_.combat == nullptr || outfit_.gear == nullptr || outfit_.gear->arm <= 0 ||
      outfit_.combat->armLength <= 0.02)
    return;
  const View v{camera_};
  const double s = camera_.scale;
  const double base = camera_.baseScale;
  const core::Vec2 mount{shipPos.x, shipPos.y - 0.62};
  // The first 0.45 m of travel only lowers the claw out of its housing.
  const double rod = outfit_.combat->armLength - 0.45;
  // Screen y grows downward, so the rod's top edge is at the mount. An armLength of 1.45 gives a
  // rod 1 unit long.
  if (rod > 0.01)
    gpuBlit(armRodTexture(base), v.sx(shipPos.x - 0.08), v.sy(mount.y), 0.16 * s, rod * s, 1);
  // Until the rod has a length the claw stays at the mount; after that it hangs at the rod's lower
  // end.
  const core::Vec2 claw = rod > 0 ? mount - core::Vec2{0, rod} : mount;
  const bool holding = outfit_.combat->grabbedCrate >= 0;
  // The crate comes before the claw, so that the claw closes over it.
  if (holding)
    placeSprite(camera_, crateTexture(outfit_.combat->grabbedKind, base), kCrateBox,
                claw - core::Vec2{0, 1.25}, 0);
  placeSprite(camera_, clawTexture(holding, base), kClawBox, claw, 0);
}

// The arm housing and the missile pod need only the gear, while the gun and the laser also need
// the combat state for their angles. Barrels are drawn before their housings, which cover the
// inner ends.
void Scene::drawArmHousing(core::Vec2 shipPos) const {
  if (outfit_.gear == nullptr) return;
  const double base = camera_.baseScale;
  if (outfit_.gear->arm > 0)
    placeSprite(camera_, armHousingTexture(base), kArmHousingBox, shipPos + core::Vec2{0, -0.62},
                0);
  if (outfit_.gear->gun > 0 && outfit_.combat != nullptr) {
    const core::Vec2 g = shipPos + core::Vec2{-1.05, -0.48};
    placeSprite(camera_, gunBarrelsTexture(base), kGunBarrelsBox, g,
                core::degreesOf(outfit_.combat->gunAim));
    placeSprite(camera_, gunHousingTexture(base), kGunHousingBox, g, 0);
  }
  if (outfit_.gear->missile > 0)
    placeSprite(camera_, missilePodTexture(base), kMissilePodBox, shipPos + core::Vec2{1.05, -0.42},
                0);
  if (outfit_.gear->laser > 0 && outfit_.combat != nullptr) {
    const double a = outfit_.combat->laserAngle;
    // Sine and cosine followed by atan2 bring any angle into -180 to 180 degrees: 7 radians
    // becomes about 41 degrees.
    placeSprite(camera_, laserBarrelTexture(base), kLaserBarrelBox, shipPos + game::kTurretOffset,
                core::degrees(std::atan2(std::sin(a), std::cos(a))));
    placeSprite(camera_, laserBaseTexture(base), kLaserBaseBox, shipPos + core::Vec2{0.78, 1.36},
                0);
  }
}

}  // namespace gfx
