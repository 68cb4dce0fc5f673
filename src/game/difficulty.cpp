// The difficulty table and how its factors change a ship.
#include "game/difficulty.h"

#include <algorithm>
#include <array>

#include "core/flight.h"

namespace game {

namespace {

int clampDifficulty(int d) {
  return std::clamp(d, 0, kDifficultyCount - 1);
}

}  // namespace

const DifficultyParams& difficultyParams(int difficulty) {
  // shield, fuel, limits, damage, fatal speed, enemy damage, enemy hp, enemy reload, xp
  static constexpr std::array<DifficultyParams, kDifficultyCount> kP = {{
      {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0},
      {0.8, 0.9, 0.9, 1.35, 0.9, 1.25, 1.25, 0.9, 1.25},
      {0.65, 0.85, 0.85, 1.7, 0.8, 1.5, 1.5, 0.8, 1.5},
      {0.5, 0.8, 0.8, 2.0, 0.7, 1.8, 1.75, 0.7, 2.0},
  }};
  return kP[clampDifficulty(difficulty)];
}

const char* difficultyKey(int difficulty) {
  static constexpr std::array<const char*, kDifficultyCount> kKeys = {
      "difficulty.normal", "difficulty.hard", "difficulty.pro", "difficulty.hardcore"};
  return kKeys[clampDifficulty(difficulty)];
}

core::ShipSpec applyDifficulty(const core::ShipSpec& spec, int difficulty) {
  const DifficultyParams& p = difficultyParams(difficulty);
  core::ShipSpec s = spec;
  s.maxShield *= p.shieldFactor;
  s.fuelCapacity *= p.fuelFactor;
  s.limits.maxDown *= p.limitsFactor;
  s.limits.maxSide *= p.limitsFactor;
  s.landingDamage *= p.damageFactor;
  s.crashDamageBase *= p.damageFactor;
  s.crashDamagePerSpeed *= p.damageFactor;
  s.fatalSpeed *= p.fatalSpeedFactor;
  return s;
}

core::ShipSpec applyDifficulty(const core::ShipSpec& spec, int difficulty, int level) {
  core::ShipSpec s = applyDifficulty(spec, difficulty);
  const double f = levelDamageFactor(level);
  s.landingDamage *= f;
  s.crashDamageBase *= f;
  s.crashDamagePerSpeed *= f;
  return s;
}

double levelDamageFactor(int level) {
  // Written as level - 1 clamped first, so that INT_MIN cannot overflow.
  const int steps = std::clamp(level, 1, 100) - 1;
  return 1.0 + 0.5 * steps / 99.0;
}

}  // namespace game
