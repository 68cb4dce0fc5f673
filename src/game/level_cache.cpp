// The level cache over the embedded level texts.
#include "game/level_cache.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "core/level.h"
#include "game/testfield.h"

namespace game {

int levelCount() {
  return kLevelTextCount;
}

const Site& level(int n) {
  // Map nodes never move, so the references handed out stay valid.
  static std::map<int, Site> cache;
  n = std::clamp(n, 1, kLevelTextCount);
  if (const auto it = cache.find(n); it != cache.end()) return it->second;

  core::LevelData data;
  std::string err;
  if (!core::parseLevel(kLevelTexts[n - 1], &data, &err)) {
    // A damaged level must not stop the game; it is tried again next time.
    std::fprintf(stderr, "[level] Level %d unlesbar: %s\n", n, err.c_str());
    return testField();
  }
  return cache.emplace(n, siteFromLevel(data)).first->second;
}

}  // namespace game
