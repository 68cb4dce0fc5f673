// The stored records: settings, progress, difficulty tracks and level results.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/vec2.h"
#include "game/equipment.h"
#include "game/upgrades.h"

namespace game {

// The user's choices and the window geometry; the member initialisers are the
// defaults of a fresh start.
struct Settings {
  std::string language = "auto";  // "auto" or a language code
  bool soundOn = true;
  double sfxVolume = 0.8;     // 0..1
  double musicVolume = 0.25;  // 0..1
  bool fullscreen = false;
  bool padLeft = false;  // on-screen pad at the left edge
  int effects = 2;       // 0 low, 1 medium, 2 high
  int windowW = 0;       // 0: none remembered
  int windowH = 0;
  int windowX = 0;  // meaningful only with hasWindowPos
  int windowY = 0;
  bool hasWindowPos = false;
  bool maximized = false;

  friend bool operator==(const Settings&, const Settings&) = default;
};

// Per level, the indices or ids already used up (crates opened, enemies
// destroyed, crystals mined, loot taken).
using LevelList = std::map<int, std::vector<int>>;

// The best result of one completed level.
struct LevelRecord {
  bool done = false;
  double time = 0.0;  // seconds, fastest completed run
  double fuel = 0.0;  // fuel used in that run
  int lost = 0;       // ships lost in that run
  int rescued = 0;
  int xp = 0;
  std::int64_t at = 0;           // last completion, seconds since the epoch
  std::vector<core::Vec2> path;  // flown trail of the fastest run, metres

  friend bool operator==(const LevelRecord&, const LevelRecord&) = default;
};

// One difficulty's way through the levels.
struct Track {
  int unlocked = 1;
  int current = 1;
  std::map<int, LevelRecord> records;
  LevelList crates;
  LevelList down;
  LevelList mined;
  LevelList loot;

  friend bool operator==(const Track&, const Track&) = default;
};

// The player's career. The active difficulty's track lives inline (unlocked,
// current, records and the four level lists); the other difficulties' tracks
// are kept in `tracks`, which never holds the active one.
struct Progress {
  int unlocked = 1;
  int current = 1;
  std::int64_t xp = 0;
  std::int64_t xpTotal = 0;  // never below xp
  UpgradeLevels upgrades{};
  double shieldMissing = 0.0;
  std::map<int, LevelRecord> records;
  std::int64_t credits = 0;
  std::int64_t creditsTotal = 0;  // never below credits
  EquipStages equipment{};
  ConsumableCounts consumables{};
  LevelList crates;
  LevelList loot;
  int difficulty = 0;  // 0 normal, 1 hard, 2 pro, 3 hardcore
  int maxDifficulty = 0;
  std::map<int, Track> tracks;
  LevelList down;
  LevelList mined;

  friend bool operator==(const Progress&, const Progress&) = default;
};

}  // namespace game
