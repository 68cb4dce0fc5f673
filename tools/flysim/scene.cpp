/*
 * Builds the fixed ship and grounds for a flight without a level file. demoShip fills one spec by
 * hand. Each terrain function adds a single closed polygon and then calls finish() before handing
 * the terrain over by value, so callers share no state.
 */
#include "scene.h"

namespace flysim {

core::ShipSpec demoShip() {
  core::ShipSpec s;
  s.dryMass = 900;
  s.fuelCapacity = 250;
  s.personMass = 80;
  s.seats = 1;
  // Listed as up, left, right, down, the order in which script.cpp gives out bits 1, 2, 4 and 8;
  // keep both in step.
  s.thrusters = {{
      {{0, 1}, 3800, 280},
      {{-1, 0}, 1200, 250},
      {{1, 0}, 1200, 250},
      {{0, -1}, 1000, 250},
  }};
  s.hull = {{-1.5, -0.6}, {-0.3, -0.6}, {-0.46, -1}, {0.46, -1},   {0.3, -0.6},   {1.5, -0.6},
            {1.7, 0.15},  {1.25, 1.05}, {0.55, 1.5}, {-0.55, 1.5}, {-1.25, 1.05}, {-1.7, 0.15}};
  s.hips = {{{-1.3, -0.5}, {1.3, -0.5}}};
  s.feet = {{{-2, -1.7}, {2, -1.7}}};
  s.legStiffness = 60000;
  s.legDamping = 8200;
  s.legTravel = 0.5;
  s.groundFriction = 0.8;
  s.limits = {3.5, 2.0};
  s.maxShield = 100;
  s.landingDamage = 20;
  s.crashDamageBase = 8;
  s.crashDamagePerSpeed = 11;
  s.fatalSpeed = 9;
  s.dragCoefficient = 1.1;
  s.dragArea = 8.5;
  return s;
}

core::Terrain flatTerrain() {
  core::Terrain t;
  t.polygons.push_back({{{-500, -20}, {500, -20}, {500, 0}, {-500, 0}}, {}, {}});
  t.finish();
  return t;
}

core::Terrain hillsTerrain() {
  core::Terrain t;
  // The valley floor is y 0, the block's top is y 8 between x 42 and 58, and the end walls slope
  // up to y 60.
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
