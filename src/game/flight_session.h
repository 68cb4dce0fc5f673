// The bookkeeping of one flight around its sub-steps, the same for the flight screen, the level
// proof and the tests: what the miner's cargo, the crates, the loot, the kills and the deliveries
// pay into the progress, the consumables used, the ships lost, respawns and restarts, leaving the
// flight, the completion, and what the active track remembers per level. It changes the flight
// and the progress and records what it did; the flight screen turns that into sounds,
// particles, toasts and log lines, and saves when it says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/vec2.h"
#include "game/combat.h"
#include "game/equipment.h"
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
    LootKind kind = LootKind::Fuel;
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
  const char* toast = nullptr;   // the text key of the last toast the frame raised
  bool toastInSubSteps = false;  // that toast is a reserve tank's, tapped before the clock moved
  bool cargoDelivered = false;   // the miner's cargo was sold at the base
  int delivered = 0;             // astronauts unloaded at the base this frame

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

  // Sets the fight and the gear up from the progress for an attempt at the level, at the
  // start and at each restart; a magnet may be spent on a closed crate (startCombat).
  void startFight();
  // Puts the ship at the named start place (spawnShip) with the emergency shields the level
  // takes along. False when the name is no start place: the ship stands on the base pad.
  bool place(const std::string& name);

  // Books what a frame's sub-steps did, in the one order: the reserve tanks tapped, the
  // astronauts delivered, the fight (the miner's cargo, crates, loose loot, kills, jammers and
  // emergency shields used) and the thanks of each astronaut who stepped out of the hatch at
  // the base since the last frame.
  void bookFrame(const FrameEvents& frame, SessionEvents& out);

  // One frame of the loss rule (countShipLoss over the session's ships).
  LossAction countLoss(bool wrecked, double clock, bool completed);
  // The ship after a lost one (respawnShip), the fight calmed and the miner's cargo lost.
  void respawn();
  // The level again after the last ship: a whole set of ships, every astronaut back home, the
  // fight set up again and the ship on the base pad. The run goes on: its losses, rescues,
  // fuel and clock are the flight's.
  void restart();
  // The flight left unfinished: only its shield damage is carried into the next one.
  void leave();
  // Books the completed level: the run as flown so far, at the time stamp now.
  Completion complete(double clock, const std::vector<core::Vec2>& trail, std::int64_t now);

  // True once after the stored progress changed on a real level: the owner saves it then,
  // once per frame after the frame's bookings.
  bool takeSave();

  const ShipCount& ships() const { return ships_; }
  ShipCount& ships() { return ships_; }
  int rescued() const { return rescued_; }
  int rescueXp() const { return rescueXp_; }

 private:
  bool real() const { return sim_.level > 0; }
  // The stored progress changed: a real level saves it.
  void changed();
  void remember(LevelList& list, int id);

  // The rules of a frame, in the order bookFrame runs them.
  void bookTanks(const FrameEvents& frame, SessionEvents& out);
  void bookDeliveries(const RescueEvents& rescue, SessionEvents& out);
  void bookCargo(SessionEvents& out);
  void bookCrates(const std::vector<CombatEvents::Loot>& crates, SessionEvents& out);
  void bookPickups(const std::vector<CombatEvents::Pickup>& pickups, SessionEvents& out);
  void bookDowns(const std::vector<CombatEvents::Down>& downs, SessionEvents& out);
  void bookJammers(const CombatEvents& fight, SessionEvents& out);
  void bookShields(SessionEvents& out);
  void thankAtBase(SessionEvents& out);
  // A consumable used in flight: the store keeps what is left aboard.
  void useUp(Consumable item, int aboard, const char* toast, SessionEvents& out);

  FlightSim& sim_;
  Progress& progress_;
  ShipCount ships_;
  int rescued_ = 0;
  int rescueXp_ = 0;
  bool unsaved_ = false;
  std::vector<std::uint8_t> thanked_;  // per astronaut of the site: paid at the base already
};

}  // namespace game
