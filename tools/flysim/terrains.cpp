// The fixed grounds of qd-flysim's --terrain: flat ground, or a walled valley with a pad.
#include "terrains.h"

namespace flysim {

core::Terrain flatTerrain() {
  core::Terrain t;
  t.polygons.push_back({{{-500, -20}, {500, -20}, {500, 0}, {-500, 0}}, {}, {}});
  t.finish();
  return t;
}

core::Terrain hillsTerrain() {
  core::Terrain t;
  t.polygons.push_back({{{-300, -30},
                         {300, -30},
                         {300, 60},
                         {260, 60},
                         {250, 0},
                         {60, 0},
                         {58, 8},
                         {42, 8},
                         {40, 0},
                         {-250, 0},
                         {-260, 60},
                         {-300, 60}},
                        {},
                        {}});
  t.finish();
  return t;
}

}  // namespace flysim
