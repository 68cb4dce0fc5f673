// The fixed rewards of a level: thanks credits, loot, spare ships and gold ore, from one hash.
#pragma once

#include <cstdint>

namespace game {

// Rewards come from one small integer hash, so a level pays the same on every
// run and machine. The result is a fraction in [0, 1).
double bountyHash(std::uint32_t a, std::uint32_t b, std::uint32_t k);

// Credits paid for the n-th delivered astronaut of a level.
int thanksCredits(int level, int n);
// Coins the scene throws for a payment.
int thanksCoins(int credits);

// The level of decade d (levels 10d+1 .. 10d+10) whose farthest loot is a spare ship.
int shipLootLevel(int decade);
// Credits paid instead of a spare ship when none is missing.
int shipLootGold(int level);

// Whether crystal decoration decoIndex of a level is gold ore.
bool isGoldOre(int level, int decoIndex);
// Credits for one delivered gold ore; 0 without a miner.
int goldCredits(int level, int decoIndex, int minerStage);

}  // namespace game
