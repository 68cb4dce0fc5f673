// The additive glow of shots, beams and enemy lights; empty until built.
#include "scene/scene.h"

namespace gfx {

void Scene::drawCombatGlow() const {}

}  // namespace gfx
