// The bookkeeping of one flight around its sub-steps, the same for the flight screen, the level
// proof and the tests: what the miner's cargo, the crates, the loot, the kills and the deliveries
// pay into the progress, the consumables used, the ships lost, the completion, and what the active
// track remembers per level. It changes the flight and the progress and records what it did; the
// flight screen turns that into sounds, particles, toasts and log lines, and saves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/vec2.h"
#include "game/combat.h"
#include "game/flight_booking.h"
#include "game/flight_frame.h"
#include "game/flight_substep.h"
#include "game/records.h"

namespace game {

// A crate of this kind pays credits; kinds 1..kConsumableCount hold the consumable kind - 1.
inline constexpr int kCreditCrate = 0;

// What a floating gain text shows.
enum class GainKind : int {
  Amount = 0,         // credits, or XP when the gain flies to the XP counter
  FuelPercent = 1,    // fuel added, as a share of the tank
  ShieldPercent = 2,  // shield added, as a share of the maximum
  SpareShip = 3,      // one ship more
};

// What the bookkeeping of a frame did. An accumulator like FrameEvents: the session only
// appends and sets, the owner clears it once per frame, and its lists keep their room.
struct SessionEvents {
  struct Gain {
    core::Vec2 pos;  // where the text starts, in the world
    int value = 0;
    bool xp = false;  // flies to the XP counter and is counted there when it arrives
    GainKind kind = GainKind::Amount;
  };
  // Coins thrown from pos, to the side -1 or 1, for the gold of the miner's cargo.
  struct Coins {
    core::Vec2 pos;
    int count = 0;
    double side = 1;
  };
  // A crate the arm brought aboard, and the credits after it.
  struct Crate {
    int id = 0;
    int kind = 0;
    int amount = 0;
    std::int64_t credits = 0;
  };
  // A loose item taken, and the ship after it.
  struct Pickup {
    core::Vec2 pos;
    int id = 0;
    int kind = 0;  // a LootKind
    double fuel = 0;
    double shield = 0;
    int spareShips = 0;  // a spare ship: ships now, when one more fitted
    int gold = 0;        // a spare ship: credits paid instead, when all ships were there
    int coins = 0;       // coins thrown for the gold, to coinSide
    double coinSide = 1;
  };
  // An enemy shot down: its id, the credits it paid and the credits after it.
  struct Down {
    int id = 0;
    int credits = 0;
    std::int64_t total = 0;
  };
  // An astronaut thanked at the base: where, facing, and the credits paid.
  struct Thanks {
    core::Vec2 pos;
    double facing = 1;
    int credits = 0;
  };

  std::vector<Gain> gains;
  std::vector<Coins> coins;
  std::vector<Crate> crates;
  std::vector<Pickup> pickups;
  std::vector<Down> downs;
  std::vector<Thanks> thanks;
  const char* toast = nullptr;  // the text key of the last toast the frame raised
  bool cargoDelivered = false;  // the miner's cargo was sold at the base
  int delivered = 0;            // astronauts unloaded at the base this frame
  bool save = false;            // the progress changed: the owner saves it

  void reserve(std::size_t n);
  void clear();
};

// One flight's bookkeeping over its simulation and the progress it books into. On the test
// field (level 0 or less) the progress changes in memory only, for the flight's sake, and no
// level remembers anything.
class FlightSession {
 public:
  FlightSession(FlightSim& sim, Progress& progress) : sim_(sim), progress_(progress) {}
  FlightSession(const FlightSession&) = delete;
  FlightSession& operator=(const FlightSession&) = delete;

  // What a frame's sub-steps did, booked in the order the screen shows it: reserve tanks,
  // deliveries, then the fight and the pickups.
  void bookTanks(const FrameEvents& frame, SessionEvents& out);
  void bookDeliveries(const RescueEvents& rescue, SessionEvents& out);
  void bookCombat(const CombatEvents& cb, SessionEvents& out);
  // Pays the thanks of each astronaut who stepped out of the hatch at the base since the last
  // call, once each.
  void thankAtBase(SessionEvents& out);

  // One frame of the loss rule (countShipLoss over the session's ships).
  LossAction countLoss(bool wrecked, double clock, bool completed);
  // The level started again after the last ship: a whole set of ships.
  void restart();

  // Books the completed level: the run as flown so far, at the time stamp now.
  Completion complete(double clock, const std::vector<core::Vec2>& trail, std::int64_t now);

  const ShipCount& ships() const { return ships_; }
  ShipCount& ships() { return ships_; }
  int rescued() const { return rescued_; }
  int rescueXp() const { return rescueXp_; }

 private:
  bool real() const { return sim_.level > 0; }
  void remember(LevelList& list, int id);

  FlightSim& sim_;
  Progress& progress_;
  ShipCount ships_;
  int rescued_ = 0;
  int rescueXp_ = 0;
  std::vector<std::uint8_t> thanked_;  // per astronaut of the site: paid at the base already
};

}  // namespace game
