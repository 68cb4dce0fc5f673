// How the levels grow harder and deeper from world to world: the figures per world and the
// rules they are held to, each with its pass or fail.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/level.h"
#include "levelkit/proof.h"

namespace levelkit {

// Astronauts farther apart than this (m) wait in different rooms.
inline constexpr double kRoomApart = 20.0;
// The deepest astronaut of a world may lie this share shallower than the world before's.
inline constexpr double kMaxDepthFall = 0.1;
// A world's mean route is at least this share of the world before's.
inline constexpr double kMinRouteShare = 0.95;
// From this world row on, cave air fills at least kMinFill of the rock box.
inline constexpr int kFirstFilledWorld = 2;
inline constexpr double kMinFill = 0.14;
// The longest flight (s) at normal and at hard.
inline constexpr double kMaxFlightNormal = 15 * 60.0;
inline constexpr double kMaxFlightHard = 17 * 60.0;
// The finale's crowd waits in at least this many rooms.
inline constexpr int kFinaleRooms = 3;

// What the rules weigh of one level: from its text, and from the flights when flown.
struct LevelProgress {
  int level = 0;
  double deepest = 0.0;  // m under the pad of the deepest astronaut
  int largest = 0;       // m² of the largest cave system
  double fill = 0.0;     // cave air in the rock box
  int rooms = 0;         // groups of astronauts more than kRoomApart from each other
  bool flown = false;    // the normal career flew it
  double route = 0.0, narrowest = 0.0, fuelMargin = 0.0, threat = 0.0, time = 0.0;
  bool flownHard = false;
  double timeHard = 0.0;
};

LevelProgress progressOf(int n, const core::LevelData& level);
// Rooms of the astronauts: groups that lie within kRoomApart of one another.
int roomsOf(const std::vector<core::Vec2>& people);

// The text figures of texts[first-1..last-1], with the flights of the normal and hard
// careers filled in where campaigns holds them (campaigns[d] of difficulty d, may be empty).
std::vector<LevelProgress> progressFigures(const std::vector<std::string>& texts,
                                           const std::vector<Campaign>& campaigns, int first,
                                           int last);

struct ProgressRule {
  std::string name;
  bool measured = false;  // false when the levels it needs were not flown or not given
  bool ok = false;
  std::string detail;
};

// The rules over the figures of whole worlds; a world counts only with all its levels given.
std::vector<ProgressRule> progressionRules(const std::vector<LevelProgress>& levels);

// The table per world and one line per rule with its pass or fail. Returns the rules.
std::vector<ProgressRule> reportProgression(std::FILE* out,
                                            const std::vector<LevelProgress>& levels);

}  // namespace levelkit
