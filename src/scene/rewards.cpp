// Fireworks, coins, crystal shards, pickups and confetti; empty until built.
#include "scene/scene.h"

namespace gfx {

void Scene::celebrate() {}
void Scene::emitCoins(core::Vec2 /*pos*/, int /*count*/, double /*side*/) {}
void Scene::emitCrystalShards(core::Vec2 /*pos*/) {}
void Scene::emitPickup(core::Vec2 /*pos*/, int /*kind*/) {}
void Scene::emitConfetti(core::Vec2 /*pos*/, int /*n*/) {}

}  // namespace gfx
