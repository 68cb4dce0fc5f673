// Astronauts posed by what they are doing, the outpost cage with its sliding
// gate, and the outpost's lamps and searchlight above the light map.
#include <algorithm>
#include <cmath>

#include "core/angles.h"
#include "game/combat.h"
#include "game/levels.h"
#include "game/rescue.h"
#include "gfx/paint/boxes.h"
#include "gfx/paint/crew.h"
#include "gfx/paint/masks.h"
#include "gfx/paint/outpost.h"
#include "scene/scene.h"
#include "scene/view.h"

namespace gfx {

namespace {

using core::kPi;

// Gives the factor that mirrors the outpost's layout, which is laid out for the right half of the
// site. An outpost at exactly x = 0 counts as right.
double outpostSide(const game::Site& site_) {
  return site_.outpost.x >= 0 ? 1 : -1;
}

// Rear arm, front arm, first leg, second leg in screen degrees before the facing.
struct Pose {
  double rearArm, frontArm, leg1, leg2;
};

}  // namespace

// Draws each figure from shared limb sprites: the state picks a pose, the distance walked drives
// the stride, and the scene clock drives the waving. All lengths scale with the person's size,
// measured up from the feet.
void Scene::drawPeople(const game::Rescue& rescue, core::Vec2 shipPos) const {
  // The crew sprites are painted white; each figure wears its suit by tint.
  static constexpr uint32_t suits[6] = {0xffffff, 0xc8dcff, 0xffe6b8, 0xc8f0d8, 0xffd0dc, 0xd8d8e0};
  const View v{camera_};
  const double s = camera_.scale;
  const double base = camera_.baseScale;
  const double halfW = camera_.viewW / (2 * s) + 3;
  SDL_Texture* body = astroBodyTexture(base);
  SDL_Texture* leg = astroLegTexture(base);
  SDL_Texture* arm = astroArmTexture(base);
  SDL_Texture* glow = glowTexture();

  // Counted before the skips below, so a figure keeps its own waving and flicker phase when others
  // board.
  int n = 0;
  for (const game::Stranded& p : rescue.people) {
    ++n;
    using St = game::StrandedState;
    if (p.state == St::Aboard || p.state == St::Delivered) continue;
    if (p.state == St::Leaving && p.delay > 0) continue;  // still inside the ship
    if (std::abs(p.pos.x - camera_.center.x) > halfW) continue;

    // The stride follows distance, not time, so legs stop when the person stops. A full cycle
    // takes 2π / 2.4, about 2.6 units, and the bob peaks twice in it, once per step.
    const double A = 2.4 * p.walked;
    const double phi = 5.5 * time_ + 1.7 * n;
    double f = p.facing < 0 ? -1 : 1;
    double bob = 0;
    Pose pose{};
    if (p.state == St::Leaving) {
      bob = 0.45 * std::abs(std::sin(A));
      pose = {-150 - 20 * std::sin(1.5 * phi), -165 + 15 * std::sin(1.5 * phi), -30 * std::sin(A),
              30 * std::sin(A)};
    } else if (p.state == St::Walking) {
      bob = 0.22 * std::abs(std::sin(A));
      pose = {30 * std::sin(A), -30 * std::sin(A), -38 * std::sin(A), 38 * std::sin(A)};
    } else {
      f = p.pos.x > shipPos.x ? -1 : 1;  // waiting people face the ship
      pose = {-112, -160 + 22 * std::sin(phi), -6, 4};
    }
    const bool flip = f < 0;
    // The second remainder brings a negative index into the table: -1 % 6 is -1, plus 6 is 5.
    const uint32_t suit = suits[((p.suit % 6) + 6) % 6];
    const double z = p.size;
    const double x = p.pos.x;
    const double y = p.pos.y + bob;

    // The sprite's pivot lies on its centre line, 0.08 of the size below its top edge. The blit
    // starts that much higher and half a width to the left, so the shoulder stays put at any
    // angle.
    auto drawArm = [&](double angle) {
      gpuBlitTintedPivot(arm, v.sx(x + 0.04 * f * z - 0.1 * z), v.sy(y + 1.47 * z + 0.08 * z),
                         0.2 * z * s, 0.76 * z * s, 0.1 * z * s, 0.08 * z * s, angle * f, flip,
                         suit, 1);
    };
    auto drawLeg = [&](double angle) {
      gpuBlitTintedPivot(leg, v.sx(x - 0.15 * z), v.sy(y + 0.9 * z + 0.08 * z), 0.3 * z * s,
                         1.03 * z * s, 0.15 * z * s, 0.08 * z * s, angle * f, flip, suit, 1);
    };
    // Paint order gives the depth: rear arm and legs go under the body, the front arm over it.
    drawArm(pose.rearArm);
    drawLeg(pose.leg1);
    drawLeg(pose.leg2);
    gpuBlitTintedMirrored(body, v.sx(x), v.sy(y + 1.4 * z), 0.92 * z * s, 1.2 * z * s, 0, flip, suit,
                          1);
    drawArm(pose.frontArm);

    // The flare in the rear hand, hanging from the shoulder along the arm.
    const double a = core::radians(pose.rearArm * f);
    const core::Vec2 hand{x + 0.04 * f * z - 0.62 * z * std::sin(a),
                          y + 1.47 * z - 0.62 * z * std::cos(a)};
    const double flicker = 0.8 + 0.2 * std::sin(23 * time_ + n) + 0.1 * std::sin(57 * time_);
    glowAt(v, glow, hand, flicker * 3.2, 0xff3a28, 0.75);
    glowAt(v, glow, hand, 0.45, 0xffe0d0, 1);
  }
}

void Scene::drawOutpostFront(const core::ShipState& ship, const game::Rescue& rescue) const {
  if (!site_->hasOutpost) return;
  const core::Vec2 O = site_->outpost;
  const double side = outpostSide(*site_);

  // With no guards left, a ship landed within 24 across and 6 in height opens the gate.
  bool open = (outfit_.combat == nullptr || outfit_.combat->guardsLeft() <= 0) &&
              ship.phase == core::FlightPhase::Landed && std::abs(ship.pos.x - O.x) < 24 &&
              std::abs(ship.pos.y - O.y) < 6;
  // A captive who has left the waiting state holds the gate open, even after the ship takes off
  // again.
  for (const game::Stranded& p : rescue.people)
    if (!open && p.state != game::StrandedState::Waiting && game::inOutpostCage(*site_, p.home))
      open = true;

  // Advanced on the scene clock, so a paused flight or a clock that went back
  // leaves the gate where it is, and a long frame moves it by 0.1 s at most.
  const double d = std::clamp(time_ - gate_.gateTime, 0.0, 0.1);
  gate_.gateTime = time_;
  // Opening takes 1.2 s and closing 2 s. Reversing midway continues from the current openness.
  gate_.gateOpen = std::clamp(open ? gate_.gateOpen + d / 1.2 : gate_.gateOpen - 0.5 * d, 0.0, 1.0);

  const double g = gate_.gateOpen;
  // Eases the lift at both ends: a quarter open raises the gate about 0.6 of 3.85, half open
  // exactly half.
  const double lift = 3.85 * g * g * (3 - 2 * g);
  const View v{camera_};
  const double base = camera_.baseScale;
  // The gate goes first so that the fixed cage front covers it as it slides.
  blitBox(v, cageGateTexture(base, side), mirrorBox(kCageGateBox, side), {O.x, O.y + lift});
  blitBox(v, cageFrontTexture(base, side), mirrorBox(kCageFrontBox, side), O);
}

void Scene::drawOutpostGlow() const {
  if (!site_->hasOutpost) return;
  const core::Vec2 O = site_->outpost;
  const double side = outpostSide(*site_);
  const double s = camera_.scale;
  const double halfW = camera_.viewW / (2 * s);
  const double halfH = camera_.viewH / (2 * s);
  const core::Vec2 c = camera_.center;
  // The margins must hold every lamp and the beam, and stay symmetric in x because the layout may
  // be mirrored.
  if (c.x - halfW > O.x + 40 || c.x + halfW < O.x - 40 || c.y - halfH > O.y + 25 ||
      c.y + halfH < O.y - 5)
    return;

  const View v{camera_};
  SDL_Texture* glow = glowTexture();
  auto at = [&](core::Vec2 p) { return core::Vec2{side * p.x + O.x, p.y + O.y}; };
  // Clamping at zero matters: an even power would turn the negative half into a second flash. The
  // sixth power keeps the flash short, one about every 2 s.
  const double pulse = std::pow(std::max(std::sin(3.1 * time_), 0.0), 6);

  const core::Vec2 beacon = at(kOutpostBeacon);
  glowAt(v, glow, beacon, 2.4, 0xff3a24, 0.35 + 0.65 * pulse);
  glowAt(v, glow, beacon, 9, 0xff2a14, 0.35 * pulse);
  glowAt(v, glow, at({-28.6, 3.6}), 5, 0xff4a30, 0.45);
  glowAt(v, glow, at({-16.6, 3.6}), 5, 0xff4a30, 0.45);
  glowAt(v, glow, at({23.2, 14.7}), 6, 0xff5a40, 0.45);
  for (const core::Vec2& l : kOutpostPadLights)
    glowAt(v, glow, at(l), 1.6, 0xff5a40, 0.7 + 0.3 * std::sin(2 * time_ + l.x));

  // The searchlight sweeps down and away from the building.
  const core::Vec2 S = at(kOutpostSearch);
  // Swings between 191 and 239 degrees, always left and down before mirroring.
  const double beta = core::radians(215 + 24 * std::sin(0.85 * time_));
  const core::Vec2 D{side * std::cos(beta), std::sin(beta)};
  // A beam pointing straight down, at -90 degrees, needs no turn. The sign flips because screen y
  // runs downward.
  const double angle = -(core::degreesOf(D) + 90);
  // The middle of the 26-long cone sits 13 along the beam, which leaves its narrow end at the
  // lamp.
  gpuBlitAdditiveRotated(coneTexture(), v.sx(S.x + 13 * D.x), v.sy(S.y + 13 * D.y), 13 * s, 26 * s,
                         angle, 0xffe6d0, 0.55);
  glowAt(v, glow, S, 3.2, 0xfff0e0, 0.9);
}

}  // namespace gfx
