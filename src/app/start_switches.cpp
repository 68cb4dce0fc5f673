// Start screen and progress test switches.
#include "app/start_switches.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "game/equipment.h"
#include "game/progress.h"
#include "game/upgrades.h"

namespace app {

namespace {

bool startsWith(const char* s, const char* prefix) {
  return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// The number after the first ':' (no digits give 0), or fallback without one. Saturated to int.
int numberAfterColon(const char* s, int fallback) {
  const char* colon = std::strchr(s, ':');
  if (colon == nullptr) return fallback;
  const long v = std::strtol(colon + 1, nullptr, 10);
  return static_cast<int>(std::clamp<long>(v, -1000000, 1000000));
}

}  // namespace

bool switchOn(const char* v) {
  return v != nullptr && v[0] != '\0' && std::strcmp(v, "0") != 0;
}

bool envOn(const char* name) {
  return switchOn(std::getenv(name));
}

StartScreen startScreenFor(const char* value, int current, int levelCount) {
  const char* v = value != nullptr ? value : "";
  StartScreen s;
  auto screen = [&s](nav::Id id, int arg) {
    s.push = true;
    s.id = id;
    s.arg = arg;
  };
  if (v[0] == '\0' || std::strcmp(v, "menu") == 0) return s;
  if (std::strcmp(v, "flight") == 0) {
    screen(nav::Id::Flight, 0);
  } else if (startsWith(v, "playing")) {
    // Capped at the last level too: a larger number would fly level 100 but book its result
    // under a level that does not exist.
    const int n = numberAfterColon(v, std::max(current, 1));
    screen(nav::Id::Flight, std::clamp(n, 1, std::max(levelCount, 1)));
  } else if (startsWith(v, "hangar")) {
    screen(nav::Id::Hangar, numberAfterColon(v, 0));
  } else if (std::strcmp(v, "settings") == 0) {
    screen(nav::Id::Settings, 0);
  } else if (std::strcmp(v, "about") == 0) {
    screen(nav::Id::About, 0);
  } else if (std::strcmp(v, "licenses") == 0) {
    screen(nav::Id::Licenses, 0);
  } else if (std::strcmp(v, "levels") == 0) {
    screen(nav::Id::Levels, 0);
  } else if (std::strcmp(v, "gallery") == 0) {
    screen(nav::Id::Gallery, 0);
  } else if (startsWith(v, "ending")) {
    screen(nav::Id::Ending, std::clamp(numberAfterColon(v, 0), 0, 3));
  } else {
    s.unknown = true;
  }
  return s;
}

int showDelayFor(const char* value) {
  if (value == nullptr) return 0;
  const long ms = std::strtol(value, nullptr, 10);
  // An hour is more than any screenshot run waits; it keeps the value inside an int.
  return ms > 0 ? static_cast<int>(std::min(ms, 3600000L)) : 0;
}

bool applyUnlockSwitch(const char* value, game::Progress& progress) {
  if (value == nullptr) return true;
  // The switch writes into the save: a word, a negative number or a number followed by more
  // ("0x3", "1e9") would lock the player's open difficulties again, or open the wrong ones, so
  // only a whole decimal number counts; strtol alone would take its leading digits.
  const char* digits = value[0] == '+' ? value + 1 : value;
  if (std::isdigit(static_cast<unsigned char>(digits[0])) == 0) return false;
  char* end = nullptr;
  const long v = std::strtol(digits, &end, 10);
  if (*end != '\0') return false;
  progress.maxDifficulty = static_cast<int>(std::min<long>(v, 3));
  // The active difficulty may not lie above the open ones: a saved file like that would load
  // its active track as the lower difficulty's and lose the lower one's own.
  if (progress.difficulty > progress.maxDifficulty) {
    game::switchDifficulty(progress, progress.maxDifficulty);
  }
  return true;
}

void applyGearSwitch(const char* value, game::Progress& progress) {
  if (value == nullptr) return;
  const bool all = std::strcmp(value, "all") == 0;
  const bool manual = std::strcmp(value, "manual") == 0;
  if (!all && !manual) return;
  for (int i = 0; i < game::kEquipCount; ++i) {
    progress.equipment[i] = game::equipMax(static_cast<game::Equip>(i));
  }
  if (manual) {
    progress.equipment[static_cast<int>(game::Equip::LaserAuto)] = 0;
    progress.equipment[static_cast<int>(game::Equip::ArmAuto)] = 0;
  }
  for (int& c : progress.consumables) c = 3;
  for (int i = 0; i < game::kUpgradeCount; ++i) {
    progress.upgrades[i] = game::maxLevel(static_cast<game::Upgrade>(i));
  }
  progress.credits = std::max<std::int64_t>(progress.credits, 999);
  // A balance never exceeds what was ever earned.
  progress.creditsTotal = std::max(progress.creditsTotal, progress.credits);
}

}  // namespace app
