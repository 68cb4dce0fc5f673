// The world table: gravity and air density of each moon and dwarf planet.
#include "core/world.h"

namespace core {

const std::array<WorldBody, kWorldCount> kWorlds = {{
    {"moon", 1.62, 0.0},
    {"callisto", 1.236, 0.0},
    {"europa", 1.315, 0.0},
    {"titania", 0.367, 0.0},
    {"ganymede", 1.429, 0.0},
    {"triton", 0.78, 0.0},
    {"titan", 1.354, 5.3},
    {"pluto", 0.62, 0.0},
    {"eris", 0.808, 0.0},
    {"io", 1.797, 0.0},
}};

int worldIndex(std::string_view key) {
  for (int i = 0; i < kWorldCount; ++i) {
    if (key == kWorlds[i].name) return i;
  }
  return -1;
}

}  // namespace core
