// Effects of the fight's events (muzzle flashes, impacts, blasts); empty until built.
#include "scene/scene.h"

namespace gfx {

void Scene::onCombat(const game::CombatEvents& /*events*/, core::Vec2 shipPos) {
  combatShipPos = shipPos;
}
void Scene::emitBlast(core::Vec2 /*pos*/, double /*s*/) {}

}  // namespace gfx
