// Broken rock a level must not hold: crumbs, rock too thin to make sense of where the ship
// flies, and cannons that aim into rock. Each is an error that rejects the level.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/level.h"
#include "game/levels.h"
#include "levelkit/autopilot.h"

namespace levelkit {

// No outline holds less rock than this (m²): smaller ones are invisible bumps and specks.
inline constexpr double kMinOutlineArea = 4.0;
// Rock with air on both sides is at least this thick (m) where the ship can reach it...
inline constexpr double kMinRockThickness = 0.5;
// ...over any stretch of wall that reaches this far (m): a spike or an icicle is thinner only
// round its point, over less than this for a tip of 19° or blunter.
inline constexpr double kMinThinStretch = 1.5;
// Rock within this distance (m) of air the ship's centre can reach is within its reach.
inline constexpr double kShipReach = 4.0;
// Air where the ship's centre fits has this much clearance (m).
inline constexpr double kShipFits = 2.0;
// A cannon's fire starts this far along its barrel (as the threat analysis takes it), with at
// least kMuzzleClearance (m) of air round it.
inline constexpr double kBarrelLength = 1.4;
inline constexpr double kMuzzleClearance = 1.0;
// A cannon's field of fire is open when at least kOpenShare of its rays fly kOpenRay (m).
inline constexpr double kOpenRay = 8.0;
inline constexpr double kOpenShare = 0.5;

// What is wrong, kind by kind, so that a report can count the levels of each.
struct RockFaults {
  std::vector<std::string> crumbs;   // outlines smaller than kMinOutlineArea
  std::vector<std::string> thin;     // rock thinner than kMinRockThickness within reach
  std::vector<std::string> cannons;  // barrels in rock, muzzles without clearance, closed fields
  bool any() const { return !crumbs.empty() || !thin.empty() || !cannons.empty(); }
  // Every line, crumbs first.
  std::vector<std::string> all() const;
};

// The faults of one level; text is the level's text (for the line numbers the errors name),
// level and site what it parses and builds to, map the site's free map when there is one.
RockFaults rockFaults(const std::string& text, const core::LevelData& level, const game::Site& site,
                      const FreeMap* map = nullptr);

// One cannon's field of fire: the share of its rays, kOpenRay or more long, across the angle
// it can aim over from its muzzle; and the muzzle's clearance from rock.
struct CannonView {
  double clearance = 0.0;
  bool barrelInRock = false;
  double open = 0.0;
};
CannonView cannonView(const game::Site& site, const core::LevelCannon& cannon);

// The faults of levels first..last of texts (texts[n - 1] is level n's): with lines, one line
// each, marked as an error when fatal and as a warning otherwise; then how many levels fail
// each rule. Returns the levels with a fault, in order.
std::vector<int> reportRockFaults(std::FILE* out, const std::vector<std::string>& texts, int first,
                                  int last, bool lines, bool fatal);

}  // namespace levelkit
