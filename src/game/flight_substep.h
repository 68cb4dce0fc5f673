// One physics sub-step of a flight, the same for the flight screen, the tools and the tests.
#pragma once

#include <cstddef>

#include "core/flight.h"
#include "core/vec2.h"
#include "game/combat.h"
#include "game/levels.h"
#include "game/records.h"
#include "game/rescue.h"

namespace game {

// The simulated part of one flight: what a sub-step reads and changes.
struct FlightSim {
  const Site* site = nullptr;  // must be set before the first sub-step
  core::ShipSpec spec;         // the effective ship
  core::StepConfig stepConfig;
  core::ShipState ship;
  Rescue rescue;
  Combat combat;
  Gear gear;
  int level = 0;                // 0 or less: the test field, which never taps a reserve tank
  double fuelUsed = 0.0;        // kg burnt; refuelling never lowers it
  bool hasSafeLanding = false;  // safePos and safeFuel are valid
  core::Vec2 safePos;           // the last calm landing away from the base pad
  double safeFuel = 0.0;
};

// Everything the sub-steps of one frame reported. An accumulator: the sub-step only
// appends and adds; the owner clears it once per frame.
struct FrameEvents {
  core::StepEvents step;
  RescueEvents rescue;
  CombatEvents combat;
  bool atBorder = false;     // the level walls held the ship in some sub-step
  bool crystalHit = false;   // the hull struck a crystal hard enough to count
  core::Vec2 crystalHitPos;  // where it struck last
  int tanksUsed = 0;         // reserve tanks tapped from the gear: the session books them
  // Ship position before the last sub-step, for the draw interpolation; the owner sets
  // it to the ship's position at the start of a frame, as a frame may run no sub-step.
  core::Vec2 prev;

  // Makes room in the combat lists, so a frame never allocates.
  void reserve(std::size_t n) { combat.reserve(n); }
  // Empties the record, keeping the lists' capacity.
  void clear();
};

// Which parts of the flight the sub-step runs.
struct SubStepRules {
  bool combat = true;     // enemies, their shots and the ship's weapons
  bool cageOpen = false;  // the outpost cage lets its prisoners out while guards live
};

// What the player flies, and the level proof's autopilot with them.
inline constexpr SubStepRules kPlayerRules{true, false};
// A short name of the rules for tool reports, such as "Kampf aus, Käfig offen".
const char* rulesName(const SubStepRules& rules);

// One sub-step of core::kSubStep: thrust, walls, crystals, rescue, combat, the reserve
// tank and the safe landing, in that order; the passengers of a wreck are sent home
// whatever wrecked it. input holds the action bits (1 up, 2 left,
// 4 right, 8 down, 16 fire, 32 grab). A reserve tank is taken from those aboard
// (Gear::tanks) and reported; the progress is the session's to book. Allocates nothing
// once the frame record has its room.
void flightSubStep(FlightSim& sim, unsigned input, const SubStepRules& rules, FrameEvents& events);

}  // namespace game
