// Reward rules from one integer hash, the same on every run and machine.
#include "game/bounty.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "game/equipment.h"

namespace game {

namespace {

// One constant per use, so that the rewards of a level do not follow each other.
constexpr std::uint32_t kThanks = 0x7A4B1;
constexpr std::uint32_t kShipLoot = 0x5A1B;
constexpr std::uint32_t kGoldOre = 0x601D;
constexpr std::uint32_t kGoldPay = 0x90AD;

std::uint32_t u(int v) {
  return static_cast<std::uint32_t>(v);
}

// A level number read from a damaged level text may be anywhere in an int; the figures made
// from it saturate instead of wrapping.
int saturated(double v) {
  return static_cast<int>(
      std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace

double bountyHash(std::uint32_t a, std::uint32_t b, std::uint32_t k) {
  std::uint32_t h = (a * 0x9E3779B1u) ^ (b * 0x85EBCA77u) ^ k;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return static_cast<double>(h & 0xFFFFFFu) / 16777216.0;
}

int thanksCredits(int level, int n) {
  const int t = std::max(level, 0) / 8;
  const int roll = static_cast<int>(std::floor(bountyHash(u(level), u(n), kThanks) * (t + 5)));
  return t + std::min(t + 4, roll) + 2;
}

int thanksCoins(int credits) {
  return std::clamp(credits / 6 + 1, 2, 6);
}

int shipLootLevel(int decade) {
  return saturated(10.0 * decade + 4.0 + std::floor(7.0 * bountyHash(u(decade), 0, kShipLoot)));
}

int shipLootGold(int level) {
  return saturated(2.0 * std::max(level, 0) + 80.0);
}

bool isGoldOre(int level, int decoIndex) {
  return bountyHash(u(level), u(decoIndex), kGoldOre) < 0.14;
}

int goldCredits(int level, int decoIndex, int minerStage) {
  const double r = bountyHash(u(level), u(decoIndex), kGoldPay);
  return saturated(
      std::round((r + 0.6) * (0.6 * std::max(level, 0) + 15.0) * minerPayFactor(minerStage)));
}

}  // namespace game
