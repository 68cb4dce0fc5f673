// The ship's model and its fixed physics sub-step: thrust, gravity, drag, legs, landing and
// crashes.
#pragma once

#include <array>
#include <vector>

#include "core/terrain.h"
#include "core/vec2.h"
#include "core/world.h"

namespace core {

// The flight screen advances the physics in fixed sub-steps of this length,
// at most kMaxSubSteps per frame.
inline constexpr double kSubStep = 1.0 / 120.0;
inline constexpr int kMaxSubSteps = 15;

struct ThrusterSpec {
  Vec2 dir;           // unit direction of the force on the ship
  double thrust = 0;  // N
  double isp = 0;     // s; fuel flow = thrust / (isp * g0), none when isp <= 0

  friend bool operator==(const ThrusterSpec&, const ThrusterSpec&) = default;
};

struct LandingLimits {
  double maxDown = 0;  // m/s, highest safe sink speed at touchdown
  double maxSide = 0;  // m/s, highest safe sideways speed at touchdown

  friend bool operator==(const LandingLimits&, const LandingLimits&) = default;
};

// The ship's static design. Copied by value whenever upgrades or difficulty apply.
struct ShipSpec {
  double dryMass = 0;       // kg
  double fuelCapacity = 0;  // kg; the step never reads it, refuelling fills up to it
  double personMass = 0;    // kg per passenger
  int seats = 0;
  // Indexed by thrust bit: 0 main (1, up), 1 (2, left), 2 (4, right), 3 (8, down).
  std::array<ThrusterSpec, 4> thrusters{};
  std::vector<Vec2> hull;      // closed outline relative to the ship's position
  std::array<Vec2, 2> hips{};  // leg hinges (left, right)
  std::array<Vec2, 2> feet{};  // rest positions of the feet; feet[0].y is the feet height
  double legStiffness = 0;     // N/m
  double legDamping = 0;       // N·s/m
  double legTravel = 0;        // m; compressed further the leg has bottomed out
  double groundFriction = 0;   // coefficient on the vertical leg forces
  LandingLimits limits;
  double maxShield = 0;
  double landingDamage = 0;        // per m/s a touchdown exceeds the limits
  double crashDamageBase = 0;      // every hull or leg impact that counts
  double crashDamagePerSpeed = 0;  // per m/s of impact speed
  double fatalSpeed = 0;           // m/s; an impact this fast destroys the ship outright
  double dragCoefficient = 0;
  double dragArea = 0;  // m²

  friend bool operator==(const ShipSpec&, const ShipSpec&) = default;
};

enum class FlightPhase : int {
  Flying = 0,     // airborne, or touching without being calm
  Landed = 1,     // calm on both legs for at least 0.3 s
  Destroyed = 2,  // a wreck; the step does nothing
};

enum class CrashCause : int {
  None = 0,
  HardLanding = 1,     // touchdown beyond the landing limits
  HullOnRock = 2,      // hull against rock, also a crystal
  LegOnRock = 3,       // leg or foot against rock
  LegBottomedOut = 4,  // leg compressed beyond its travel
  EnemyFire = 5,       // combat only
  DroneRam = 6,        // combat only
};

// The ship's dynamic state.
struct ShipState {
  Vec2 pos;  // reference point; hull, hips and feet are relative to it
  Vec2 vel;
  double fuel = 0;     // kg left
  int passengers = 0;  // written by the rescue
  FlightPhase phase = FlightPhase::Flying;
  CrashCause cause = CrashCause::None;  // last hit that counted, or the destruction
  std::array<bool, 2> legTouching{};    // foot below the ground this sub-step
  std::array<bool, 2> legNear{};        // foot less than 0.3 m above the ground, or below it
  std::array<double, 2> legCompression{};
  // Vertical foot offset the scene draws (positive: pushed up; negative: the leg
  // reaches down) while the ground gap is above -0.3, else 0.
  std::array<double, 2> footOffset{};
  double calmTime = 0;  // s spent calm on both legs
  std::array<bool, 4> thrusterOn{};
  Vec2 touchdownVel;  // velocity at the last first ground contact
  double shield = 0;
  double invulnerableTime = 0;  // s left during which hits are ignored
  int emergencyShields = 0;
  double emergencyCooldown = 0;  // s until an emergency shield may trigger again
  int bounceCount = 0;           // consecutive sub-steps that ended in a bounce

  friend bool operator==(const ShipState&, const ShipState&) = default;
};

struct StepConfig {
  bool infiniteFuel = false;  // thrusters fire without a fuel check and burn nothing
};

// An accumulator: step, takeHit and the crystal contact only add to it; its owner clears it.
struct StepEvents {
  int touchdowns = 0;            // first ground contacts
  double maxTouchdownSpeed = 0;  // m/s
  bool landed = false;           // the ship became Landed
  bool destroyed = false;
  double damage = 0;                    // shield points lost
  int hits = 0;                         // hits that counted
  Vec2 hitPos;                          // world point of the last hit
  CrashCause cause = CrashCause::None;  // of the last hit
  int shieldSaves = 0;                  // emergency shields used
};

// One physics sub-step. input bits 1, 2, 4, 8 fire thrusters 0..3; events may be null.
void step(const WorldBody& body, const Terrain& terrain, const ShipSpec& spec, ShipState& state,
          unsigned input, double dt, const StepConfig& config, StepEvents* events);

// Applies a hit to the shield; true when it destroyed the ship. events may be null.
bool takeHit(const ShipSpec& spec, ShipState& state, CrashCause cause, double damage, double speed,
             Vec2 hitPoint, StepEvents* events);

// Flying at pos with vel and fuel, full shield, everything else zero.
ShipState inFlight(const ShipSpec& spec, Vec2 pos, Vec2 vel, double fuel);
// Landed on the ground at x with the feet 1 mm into it.
ShipState restingOnGround(const ShipSpec& spec, double x, double groundY, double fuel);

// The step's free-position test: hull clear of rock, both legs with ground in reach.
bool shipFits(const Terrain& terrain, const ShipSpec& spec, Vec2 pos);
// Flying, less than 10 m up and less than 4 s from the ground at the current sink rate.
bool isLandingApproach(const ShipState& state, double height);

// Rules the step applies inline, offered on their own.
double shipMass(const ShipSpec& spec, const ShipState& state);
double fuelFlow(const ThrusterSpec& thruster);  // kg/s
bool touchdownWithinLimits(Vec2 v, const LandingLimits& limits);
bool isCalmOnBothLegs(const ShipState& state);
bool isLanded(const ShipState& state);

}  // namespace core
