// The four difficulties and their factors for the ship, the enemies and XP.
#pragma once

namespace core {
struct ShipSpec;
}

namespace game {

inline constexpr int kDifficultyCount = 4;  // normal, hard, pro, hardcore

// One difficulty's factors: five for the ship, three for the enemies, one for XP.
struct DifficultyParams {
  double shieldFactor;
  double fuelFactor;
  double limitsFactor;
  double damageFactor;
  double fatalSpeedFactor;
  double enemyDamageFactor;
  double enemyHpFactor;
  double enemyReloadFactor;
  double xpFactor;
};

// Every lookup clamps the difficulty into 0..3.
const DifficultyParams& difficultyParams(int difficulty);
const char* difficultyKey(int difficulty);

// The ship scaled by the difficulty (what the hangar shows).
core::ShipSpec applyDifficulty(const core::ShipSpec& spec, int difficulty);
// The same, with damage that also grows with the level number (what the flight uses).
core::ShipSpec applyDifficulty(const core::ShipSpec& spec, int difficulty, int level);

// 1 at level 1 rising evenly to 1.5 at level 100 and above.
double levelDamageFactor(int level);

}  // namespace game
