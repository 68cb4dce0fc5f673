// The player's lander: legs following the foot travel, hull, upgrade parts, the
// hatch with its ramp, and the ship's own lights above the light map.
#include <algorithm>
#include <cmath>

#include "core/angles.h"
#include "game/rescue.h"
#include "gfx/paint/hull.h"
#include "gfx/paint/masks.h"
#include "gfx/paint/parts.h"
#include "scene/scene.h"
#include "scene/view.h"

namespace gfx {

namespace {

// Upgrade slots in their save order.
enum : int { kEngine = 1, kJets = 2, kTank = 3, kShield = 4, kGear = 5, kLight = 6, kBeacon = 7 };

}  // namespace

// The draw order makes the layers: legs first, then the parts behind the hull, the hull, the parts
// before it, and last the open hatch with its ramp. Position comes from pos; of ship, this method
// and drawShipParts read only footOffset. Textures are asked for at baseScale but laid out at the
// current scale.
void Scene::drawShip(const core::ShipState& ship, core::Vec2 pos,
                     const game::Rescue& rescue) const {
  const View v{camera_};
  const double s = camera_.scale;
  const double base = camera_.baseScale;

  // The boxes describe the right leg; the left one is its mirror image.
  for (int i = 0; i < 2; ++i) {
    const double sign = i == 0 ? -1 : 1;
    const struct {
      SDL_Texture* tex;
      const WorldBox& box;
      // Only the lower strut takes the foot's travel, so it slides against the upper one, which
      // stays fixed to the hull.
      double offset;
    } struts[2] = {{legUpperTexture(base), kLegUpperBox, 0},
                   {legLowerTexture(base), kLegLowerBox, ship.footOffset[i]}};
    for (const auto& strut : struts) {
      const WorldBox& b = strut.box;
      gpuBlitMirrored(strut.tex, v.sx(pos.x + sign * (b.x0 + b.x1) / 2),
                      v.sy(pos.y + (b.y0 + b.y1) / 2 + strut.offset), (b.x1 - b.x0) * s,
                      (b.y1 - b.y0) * s, 0, i == 0, 1);
    }
  }

  drawShipParts(ship, pos, false);
  blitBox(v, shipBodyTexture(base), kShipBodyBox, pos);
  drawShipParts(ship, pos, true);

  // A closed ramp shows nothing at all: no slot, no ramp and no light.
  if (rescue.ramp <= 0) return;
  const double side = rescue.rampSide < 0 ? -1 : 1;
  const bool flip = side < 0;
  // The slot is at full strength once the ramp is a third open; at 0.2 it stands at 0.6.
  gpuBlitMirrored(hatchSlotTexture(base), v.sx(pos.x + 0.97 * side), v.sy(pos.y - 0.47), 0.94 * s,
                  0.34 * s, 0, flip, std::min(3 * rescue.ramp, 1.0));

  // The ramp swings down from its hinge until its end reaches the height of the foot
  // on its side, in step with the ramp's opening.
  const int foot = side >= 0 ? 1 : 0;
  // The sine of the ramp's final slope: the drop from the hinge at -0.6 to the foot, over a length
  // of 1.4. A foot at -1.3 gives 0.7 / 1.4 = 0.5, so 30 degrees. The clamp keeps asin in its
  // domain and leaves the ramp level when the foot is above the hinge.
  const double q =
      std::clamp((-0.6 - (spec_->feet[foot].y + ship.footOffset[foot])) / 1.4, 0.0, 1.0);
  const double angle = core::degrees(std::asin(q)) * rescue.ramp * side;
  const core::Vec2 hinge{pos.x + 0.55 * side, pos.y - 0.6};
  // The hinge lies 0.04 in from the inner end of the 1.46 wide picture; flipped, that is 1.42 from
  // its left edge. Both the placement and the pivot use p, so the hinge stays put while the ramp
  // turns.
  const double p = side >= 0 ? 0.04 * s : 1.42 * s;
  gpuBlitPivot(rampTexture(base), v.sx(hinge.x) - p, v.sy(hinge.y) - 0.08 * s, 1.46 * s, 0.16 * s,
               p, 0.08 * s, angle, flip, 1);

  gpuBlitAdditive(coneTexture(), v.sx(pos.x + 0.95 * side) - 1.6 * s, v.sy(pos.y - 0.55), 3.2 * s,
                  3.2 * s, 0xffc880, 0.45 * rescue.ramp);
}

void Scene::drawShipParts(const core::ShipState& ship, core::Vec2 pos, bool front) const {
  const View v{camera_};
  const double s = camera_.scale;
  const double base = camera_.baseScale;
  // These parts share one frame of 4.6 by 3.3 centred 0.35 above pos, so where a part sits is
  // decided by its texture. A second, flipped copy supplies the other side.
  auto part = [&](ShipPart which, int level, bool twoCopies) {
    if (level <= 0) return;
    SDL_Texture* tex = shipPartTexture(which, level, base);
    const double cx = v.sx(pos.x);
    const double cy = v.sy(pos.y + 0.35);
    gpuBlitMirrored(tex, cx, cy, 4.6 * s, 3.3 * s, 0, false, 1);
    if (twoCopies) gpuBlitMirrored(tex, cx, cy, 4.6 * s, 3.3 * s, 0, true, 1);
  };

  if (!front) {
    part(ShipPart::Tank, outfit_.upgrades[kTank], true);
    part(ShipPart::Jets, outfit_.upgrades[kJets], true);
    part(ShipPart::Bell, outfit_.upgrades[kEngine], false);
    return;
  }
  part(ShipPart::Emitters, outfit_.upgrades[kShield], false);
  part(ShipPart::Lamps, outfit_.upgrades[kLight], true);
  // The beacon has a single look, so every level above 0 asks for level 1.
  part(ShipPart::Beacon, outfit_.upgrades[kBeacon] > 0 ? 1 : 0, false);
  if (outfit_.upgrades[kGear] <= 0) return;
  SDL_Texture* pad = shipPartTexture(ShipPart::Foot, outfit_.upgrades[kGear], base);
  for (int i = 0; i < 2; ++i) {
    // The pads add the same footOffset as the lower struts and so stay attached to them.
    const core::Vec2 f{pos.x + spec_->feet[i].x, pos.y + spec_->feet[i].y + ship.footOffset[i]};
    gpuBlitMirrored(pad, v.sx(f.x), v.sy(f.y + 0.12), 1.1 * s, 0.4 * s, 0, i == 0, 1);
  }
}

void Scene::drawShipGlow(const core::ShipState& ship, core::Vec2 pos) const {
  static constexpr double ex[4] = {-0.55, 0.55, -1.05, 1.05};
  const View v{camera_};
  SDL_Texture* glow = glowTexture();

  // The cap keeps i inside ex; the first two emitters are the inner, higher pair.
  const int emitters = std::min(outfit_.upgrades[kShield], 4);
  for (int i = 0; i < emitters; ++i)
    glowAt(v, glow, {pos.x + ex[i], pos.y + (i < 2 ? 1.66 : 1.22)}, 0.7, 0x5aa8ff,
           0.5 + 0.3 * std::sin(3 * time_ + 1.7 * i));

  if (outfit_.upgrades[kBeacon] > 0) {
    const double p = std::fmod(1.1 * time_, 1.0);
    double size = 0.6;
    double strength = 0.4;
    if (p < 0.25) {  // a flash in the first quarter of each period
      // Half a sine wave: k climbs from 0 to 1 at p = 0.125 and is back at 0 at p = 0.25, so the
      // flash joins the steady glow without a jump.
      const double k = std::sin(4 * core::kPi * p);
      size = 0.6 + 2.2 * k;
      strength = 0.4 + 0.6 * k;
    }
    glowAt(v, glow, {pos.x + 0.39, pos.y + 1.84}, size, 0xff3a20, strength);
  }

  if (spec_->seats > 1) {
    // One window for each seat beyond the first; five fill the row from -0.9 to 0.9.
    const int windows = std::min(spec_->seats - 1, 5);
    for (int j = 0; j < windows; ++j)
      glowAt(v, glow, {pos.x - 0.9 + 0.45 * j, pos.y + 0.32}, 0.32, 0xffd890,
             0.55 + 0.1 * std::sin(0.7 * time_ + j));
  }

  for (int j = 0; j < outfit_.upgrades[kLight]; ++j)
    for (double m : {-1.0, 1.0})
      glowAt(v, glow, {pos.x + m * (0.45 + 0.32 * j), pos.y - 0.68}, 0.5, 0xfff2c8, 0.8);

  // A hit plays for 0.7 s, with t running from 0 to 1 and F from 1 to 0.
  const double d = time_ - marks_.shieldHitTime;
  if (d >= 0 && d < 0.7) {
    const double t = d / 0.7;
    const double F = 1 - t;
    // The bubble pops out to 1.11 and shrinks slightly as it fades.
    const double w = d < 0.08 ? 0.86 + 0.25 * d / 0.08 : 1.11 - 0.06 * t;
    glowAt(v, hexShieldTexture(), {pos.x, pos.y + 0.2}, 6.6 * w, 0x5ab4ff,
           (0.9 + 0.1 * std::sin(90 * d)) * F);
    // The ring widens from 0.6 to 6.1 while the white flash below shrinks from 2.7 to 0.5, both
    // around the point of impact.
    glowAt(v, ringTexture(), marks_.hitPoint, 0.6 + 5.5 * t, 0xbfe2ff, 0.9 * F);
    glowAt(v, glow, marks_.hitPoint, 0.5 + 2.2 * F, 0xffffff, F);
    if (d < 0.18) {
      const double s = camera_.scale;
      const WorldBox& b = kShipBodyBox;
      gpuBlitAdditive(shipBodyTexture(camera_.baseScale), v.sx(pos.x + b.x0), v.sy(pos.y + b.y1),
                      (b.x1 - b.x0) * s, (b.y1 - b.y0) * s, 0xbfdcff, 0.7 * (1 - d / 0.18));
    }
  }

  // Testing maxShield first keeps the division from a zero divisor.
  if (spec_->maxShield > 0 && ship.shield / spec_->maxShield < 0.3 &&
      ship.phase != core::FlightPhase::Destroyed) {
    // Two sines of unrelated pace make an uneven flicker; only peaks above 0.6 show, at a strength
    // of at most 0.25.
    const double f = std::sin(37 * time_) * std::sin(13.3 * time_);
    if (f > 0.6)
      glowAt(v, hexShieldTexture(), {pos.x, pos.y + 0.2}, 6.2, 0xff6a4a, (f - 0.6) * 0.25 / 0.4);
  }
}

}  // namespace gfx
