// A level's world as the game flies it: terrain, pads, bounds, people, enemies and profiles.
#pragma once

#include <array>
#include <vector>

#include "core/level.h"
#include "core/terrain.h"
#include "core/vec2.h"
#include "core/world.h"

namespace core {
struct ShipState;
}

namespace game {

// One playable level. Built once and never changed afterwards: paint worker
// threads read a site while the main thread flies it, so it must hold no
// mutable caches.
struct Site {
  core::WorldBody body;   // moon unless the level names another world
  core::Terrain terrain;  // one polygon per outline
  std::vector<std::vector<core::Vec2>> outlines;
  double padX0 = 0.0;
  double padX1 = 0.0;
  double padY = 0.0;
  double boundsLeft = 0.0;
  double boundsRight = 0.0;
  double shelterX = -25.5;
  std::vector<core::Vec2> stranded;
  std::vector<core::LevelDeco> decos;
  std::vector<core::LevelCannon> cannons;
  std::vector<core::LevelTank> tanks;
  std::vector<core::LevelDrone> drones;
  std::vector<core::LevelCrate> crates;
  std::vector<core::LevelSoldier> soldiers;
  std::vector<core::LevelLauncher> launchers;
  std::vector<core::LevelLoot> loot;
  double floorY = -14.0;  // 12 m below the lowest astronaut, at most -14
  double skyTop = 62.0;
  double terrainTop = 20.0;    // highest rock away from the side margins, islands too
  std::vector<float> surface;  // one sample per metre from boundsLeft
  std::vector<float> shade;    // never below surface
  std::array<int, 2> kind{0, 0};
  bool hasOutpost = false;
  core::Vec2 outpost;
  int level = 0;  // 0 for the test field

  // Smoothed height of the topmost ground at x, rock hanging in the air left out;
  // 0 without a profile.
  double surfaceAt(double x) const;
  // Shade line height at x; surfaceAt(x) without a shade profile.
  double shadeAt(double x) const;

  ~Site();
  Site() = default;
  Site(const Site&) = default;
  Site(Site&&) = default;
  Site& operator=(const Site&) = default;
  Site& operator=(Site&&) = default;
};

using core::LootKind;

// Turns the site's outlines into its rock; for a site that has no rock yet.
void buildTerrain(Site& site);

// Builds the site of a parsed level; accepts any data (unknown worlds become the moon).
Site siteFromLevel(const core::LevelData& data);

// Height the ship may climb to: 45 m above the highest ground, at least 60 m.
double siteCeiling(const Site& site);

// Holds the ship 8 m inside the side borders and below the ceiling; true when it moved it.
bool keepInside(const Site& site, core::ShipState& ship);

// p lies in the outpost's cage (beyond the outpost on the side away from x = 0).
bool inOutpostCage(const Site& site, core::Vec2 p);
// p lies in the outpost's guard zone.
bool outpostGuard(const Site& site, core::Vec2 p);

}  // namespace game
