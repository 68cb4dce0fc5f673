// Difficulty tracks of the progress, and booking XP and credits into it.
#pragma once

#include <cstdint>

#include "game/records.h"

// Moving difficulty tracks between the active members of the progress and its
// stored tracks, and booking earnings into it. Nothing here saves; callers save
// the progress afterwards.
namespace game {

// A copy of the active track.
Track activeTrack(const Progress& progress);
// Copies track into the active members, raising unlocked and current to 1.
void setActiveTrack(Progress& progress, const Track& track);
// True when count <= 0, or when levels 1..count all have a done record.
bool allLevelsDone(const Progress& progress, int count);
// Makes difficulty (clamped to what is open) the active one.
void switchDifficulty(Progress& progress, int difficulty);

// counter + amount, stopping at the type's ends instead of overflowing: a crafted or very old
// save may bring a counter close to its largest value.
std::int64_t saturatingAdd(std::int64_t counter, std::int64_t amount);
// Books earned XP or credits into the balance and its running total.
void bookXp(Progress& progress, std::int64_t xp);
void bookCredits(Progress& progress, std::int64_t credits);

}  // namespace game
