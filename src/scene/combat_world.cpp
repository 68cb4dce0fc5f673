// Enemies, crates, loot and the ship's arm in the world; empty until built.
#include "scene/scene.h"

namespace gfx {

void Scene::drawCombatWorld() const {}
void Scene::drawLoot() const {}
void Scene::drawArm(core::Vec2 /*shipPos*/) const {}
void Scene::drawArmHousing(core::Vec2 /*shipPos*/) const {}

}  // namespace gfx
