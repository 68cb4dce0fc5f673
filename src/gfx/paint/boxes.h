// The world boxes and anchor points that tie every sprite painter to the scene
// that places it: both sides read these same numbers, so a sprite always lands
// where its flames, lights and pivots are drawn.
#pragma once

#include "core/vec2.h"

namespace gfx {

// A sprite's extent in world units around its owner's anchor, y up.
struct WorldBox {
  double x0 = 0.0;  // left
  double y0 = 0.0;  // bottom
  double x1 = 0.0;  // right
  double y1 = 0.0;  // top

  constexpr double width() const { return x1 - x0; }
  constexpr double height() const { return y1 - y0; }
};

// The box of a sprite drawn for the other side: unchanged for side >= 0, else
// mirrored about the anchor's vertical line.
WorldBox mirrorBox(const WorldBox& box, double side);

// Lander hull, legs, ramp and hatch around the ship's reference point.
inline constexpr WorldBox kShipBodyBox{-2, -1.15, 2, 2.05};
inline constexpr WorldBox kLegUpperBox{0.7, -1.5, 2.05, -0.35};
inline constexpr WorldBox kLegLowerBox{1.62, -1.82, 2.4, -1.1};
inline constexpr WorldBox kRampBox{-0.04, -0.08, 1.42, 0.08};  // origin at the hinge
inline constexpr WorldBox kHatchSlotBox{0.5, -0.64, 1.44, -0.3};
inline constexpr core::Vec2 kMainNozzle{0, -1};
inline constexpr core::Vec2 kTopNozzle{0, 1.76};
inline constexpr core::Vec2 kSideNozzleL{-1.88, 0.16};
inline constexpr core::Vec2 kSideNozzleR{1.88, 0.16};
inline constexpr core::Vec2 kNavLightL{-1.62, -0.05};
inline constexpr core::Vec2 kNavLightR{1.62, -0.05};
inline constexpr core::Vec2 kAntennaTip{-0.85, 1.98};
inline constexpr core::Vec2 kHeadlight{0.95, -0.52};

// Upgrade parts over the hull, and the foot pad around the foot point.
inline constexpr WorldBox kShipPartsBox{-2.3, -1.3, 2.3, 2};
inline constexpr WorldBox kFootPadBox{-0.55, -0.08, 0.55, 0.32};

// Grabber arm.
inline constexpr WorldBox kArmHousingBox{-0.26, -0.28, 0.26, 0.06};
inline constexpr WorldBox kArmRodBox{-0.08, -1, 0.08, 0};  // one unit long, hanging down
inline constexpr WorldBox kClawBox{-0.42, -0.56, 0.42, 0.06};

// Ship weapons; barrels have their origin at the turning point.
inline constexpr WorldBox kGunHousingBox{-0.28, -0.28, 0.28, 0.28};
inline constexpr WorldBox kGunBarrelsBox{0, -0.14, 0.86, 0.14};
inline constexpr WorldBox kMissilePodBox{-0.36, -0.22, 0.36, 0.22};
inline constexpr WorldBox kMissileBox{-0.58, -0.19, 0.6, 0.19};
inline constexpr WorldBox kLaserBaseBox{-0.26, -0.08, 0.26, 0.22};
inline constexpr WorldBox kLaserBarrelBox{-0.15, -0.12, 0.66, 0.12};
inline constexpr WorldBox kMinerBox{-0.53, -0.64, 0.53, 0.72};

// Enemies; barrels have their origin at the turning point, pivots are on the base.
inline constexpr WorldBox kCannonBaseBox{-1.1, -0.3, 1.1, 1.02};
inline constexpr WorldBox kCannonBarrelBox{-0.32, -0.32, 1.58, 0.32};
inline constexpr core::Vec2 kCannonPivot{0, 0.62};
inline constexpr WorldBox kTankBodyBox{-1.84, -0.02, 1.84, 1.52};
inline constexpr WorldBox kTankBarrelBox{-0.14, -0.18, 1.48, 0.18};
inline constexpr core::Vec2 kTankPivot{0.1, 1.25};
inline constexpr WorldBox kDroneBox{-1.5, -0.8, 1.5, 0.92};
inline constexpr WorldBox kLauncherBox{-1.15, -0.02, 1.15, 1.75};
inline constexpr WorldBox kFlakBox{-0.95, -0.65, 3.55, 0.7};
inline constexpr WorldBox kTrooperBodyBox{-0.48, 0.8, 0.98, 2.18};  // origin at the feet

// Astronaut: torso from the feet, limbs from their joints.
inline constexpr WorldBox kAstroBodyBox{-0.46, 0.8, 0.46, 2};
inline constexpr WorldBox kAstroLegBox{-0.15, -0.95, 0.15, 0.08};
inline constexpr WorldBox kAstroArmBox{-0.1, -0.68, 0.1, 0.08};
inline constexpr core::Vec2 kAstroHip{0, 0.9};
inline constexpr core::Vec2 kAstroShoulder{0.04, 1.47};

// Pickups.
inline constexpr WorldBox kCrateBox{-0.5, -0.02, 0.5, 0.92};  // origin at its bottom centre
inline constexpr WorldBox kLootBox{-0.55, -0.55, 0.55, 0.55};
inline constexpr WorldBox kCrystalBox{-0.75, -0.15, 0.75, 1.55};  // origin at the foot

// Landing pads and the home base, from the pad centre.
inline constexpr WorldBox kPadBox{-9.4, -1.8, 9.4, 0.06};
inline constexpr core::Vec2 kPadLights[6]{{-8.6, -0.3}, {-5.2, -0.3}, {-1.7, -0.3},
                                          {1.7, -0.3},  {5.2, -0.3},  {8.6, -0.3}};
inline constexpr WorldBox kHangarBox{-36.5, -0.8, -14.5, 9.9};
inline constexpr core::Vec2 kHangarLamp{-25.5, 6.9};
inline constexpr WorldBox kTowerBox{12.6, -0.8, 21.8, 22.6};
inline constexpr core::Vec2 kTowerBeacon{17.2, 22.25};
inline constexpr WorldBox kTanksBox{22.6, -0.8, 31.6, 7.2};

// Enemy outpost, from its pad centre; mirrored for the other side.
inline constexpr WorldBox kOutpostBox{-35, -1.8, 27, 17.6};
inline constexpr core::Vec2 kOutpostPadLights[6]{{-8.6, -0.3}, {-5.2, -0.3}, {-1.7, -0.3},
                                                 {1.7, -0.3},  {5.2, -0.3},  {8.6, -0.3}};
inline constexpr core::Vec2 kOutpostSearch{23.2, 16.75};
inline constexpr core::Vec2 kOutpostBeacon{-27, 13.8};
inline constexpr WorldBox kCageFrontBox{12.3, -0.1, 19.9, 4.6};
inline constexpr WorldBox kCageGateBox{10.95, -0.05, 12.65, 4.25};

}  // namespace gfx
