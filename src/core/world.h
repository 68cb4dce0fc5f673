// The ten worlds a level can lie on, with their gravity and air.
#pragma once

#include <array>
#include <string_view>

namespace core {

// A moon or dwarf planet a level lies on.
struct WorldBody {
  const char* name = "moon";  // lower-case key; also selects the look and the "world.<key>" text
  double gravity = 1.62;      // m/s², acting along -y
  double airDensity = 0.0;    // kg/m³; 0 means no air and no drag
};

inline constexpr int kWorldCount = 10;

// The worlds by their row in kWorlds, for the code that gives one world a look or a life of its
// own.
enum class World : int {
  Moon = 0,
  Callisto = 1,
  Europa = 2,
  Titania = 3,
  Ganymede = 4,
  Triton = 5,
  Titan = 6,
  Pluto = 7,
  Eris = 8,
  Io = 9,
};

// Row order is fixed: the row index is the world index used by combat, the
// crystal price and the built-in levels (level n lies on row (n - 1) / 10).
// Row 0, the moon, is the fallback wherever a key is unknown.
extern const std::array<WorldBody, kWorldCount> kWorlds;

// Row of the world with this key, or -1 when the table has none.
int worldIndex(std::string_view key);

}  // namespace core
