// The level text format: what a level holds, and its reader and writer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/vec2.h"

namespace core {

// What a decoration is; stored as an int in LevelDeco::kind.
enum class DecoKind : int { Crystal = 0, Glimmer = 1, Drip = 2 };

struct LevelDeco {
  int kind = 0;        // a DecoKind
  Vec2 pos;            // m
  double angle = 0.0;  // degrees
  double size = 1.0;   // scale factor
};

struct LevelCannon {
  Vec2 pos;
  double angle = 90.0;  // degrees, 90 = pointing up
  double reload = 3.0;  // s
  double delay = 0.0;   // s
};

struct LevelTank {
  double x0 = 0.0;  // patrol range, m
  double x1 = 0.0;
  double y = 0.0;
  int hp = 3;
};

struct LevelDrone {
  Vec2 center;
  Vec2 radii{6.0, 3.0};  // half axes of the orbit ellipse
  int hp = 2;
};

struct LevelCrate {
  Vec2 pos;
  int kind = 0;
  int amount = 20;
};

struct LevelSoldier {
  double x0 = 0.0;  // walk range, m
  double x1 = 0.0;
  int hp = 1;
};

struct LevelLauncher {
  Vec2 pos;
  int hp = 3;
};

// What a loose loot item is; stored as its number in the level text. The texts hold fuel and
// shield cells, and the site builder makes one item of each level that has one the spare ship.
enum class LootKind : int { Fuel = 0, Shield = 1, SpareShip = 2 };

struct LevelLoot {
  Vec2 pos;
  LootKind kind = LootKind::Fuel;
};

// One level text, parsed. Metres, degrees and seconds; y up.
struct LevelData {
  int level = 0;
  std::string world = "moon";
  std::uint32_t seed = 0;
  double boundsLeft = 0.0;
  double boundsRight = 0.0;
  double padX0 = 0.0;
  double padX1 = 0.0;
  double padY = 0.0;
  double shelterX = 0.0;
  std::array<int, 2> kind{0, 0};
  bool hasOutpost = false;
  Vec2 outpost;
  std::vector<Vec2> stranded;
  std::vector<Vec2> stranded2;
  std::vector<LevelDeco> decos;
  std::vector<LevelCannon> cannons;
  std::vector<LevelTank> tanks;
  std::vector<LevelDrone> drones;
  std::vector<LevelCrate> crates;
  std::vector<LevelSoldier> soldiers;
  std::vector<LevelLauncher> launchers;
  std::vector<LevelLoot> loot;
  std::vector<std::vector<Vec2>> loops;

  ~LevelData();
  LevelData() = default;
  LevelData(const LevelData&) = default;
  LevelData(LevelData&&) = default;
  LevelData& operator=(const LevelData&) = default;
  LevelData& operator=(LevelData&&) = default;
};

// Reads a level text. On failure returns false, writes one German message to
// *err (when err is given) and leaves in *out whatever was read so far.
bool parseLevel(const std::string& text, LevelData* out, std::string* err);

// Writes the level in the one fixed form that parseLevel reads back.
std::string serializeLevel(const LevelData& data);

}  // namespace core
