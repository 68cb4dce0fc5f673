// The built-in levels' traits: per-world ranges, the seeds and the ship schedule they are made for.
#pragma once

#include <string>
#include <vector>

#include "core/flight.h"
#include "core/level.h"
#include "core/world.h"
#include "game/level_cache.h"
#include "game/levels.h"
#include "game/upgrades.h"

namespace levelkit {

inline constexpr int kLevels = game::kLevelTextCount;
// Level n is made from the first seed of 1000 n .. 1000 n + kLastSeedOffset
// that gives a level the autopilot can complete.
inline constexpr int kLastSeedOffset = 399;

struct Range {
  double lo;
  double hi;
  bool holds(double v) const { return v >= lo && v <= hi; }
};

// Per-decade ranges of what a built-in level holds.
struct DecadeRanges {
  Range width, stranded, crystals, glimmers, drips, cannons, tanks, drones, soldiers, launchers,
      crates, loot, outlines, textKb;
};

// Levels 1-10 are decade 0 and so on; the decade is also the row of the
// level's world in core::kWorlds.
int decadeOf(int level);
const DecadeRanges& decadeRanges(int level);
// The key of the world level n lies on.
const char* worldOf(int level);
bool hasOutpost(int level);

// First level that may hold each enemy kind.
inline constexpr int kFirstCannon = 11;
inline constexpr int kFirstSoldier = 11;
inline constexpr int kFirstTank = 13;
inline constexpr int kFirstLauncher = 23;
inline constexpr int kFirstDrone = 57;

// Counts of one level as they are checked.
struct Counts {
  int stranded = 0, crystals = 0, glimmers = 0, drips = 0;
};
Counts countsOf(const core::LevelData& d);

// Every trait a built-in level text keeps (text form, numbering, world, base,
// seed, counts within the decade's ranges, enemy kinds by level, record value
// ranges, outline orientation, outpost with a caged astronaut). Appends one line
// per broken trait.
void checkTraits(int n, const std::string& text, std::vector<std::string>* errors);

// The astronaut at p stands on a top surface with head room.
bool standsOnTop(const game::Site& site, core::Vec2 p);

// The ship flown at normal difficulty in level n: the base ship up to level 10,
// later the upgrades that the XP of the earlier levels buys in a fixed order.
// strandedBefore[l - 1] is the astronaut count of level l.
core::ShipSpec scheduledShip(int n, const std::vector<int>& strandedBefore);
// The upgrade levels of that ship.
game::UpgradeLevels scheduledUpgrades(int n, const std::vector<int>& strandedBefore);

// Signed area of an outline (positive counter-clockwise, y up).
double signedArea(const std::vector<core::Vec2>& loop);

}  // namespace levelkit
