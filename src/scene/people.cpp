// Astronauts, the outpost cage and its lights; drawn by a later layer, empty until then.
#include "scene/scene.h"

namespace gfx {

void Scene::drawPeople(const game::Rescue& /*rescue*/, core::Vec2 /*shipPos*/) const {}
void Scene::drawOutpostFront(const core::ShipState& /*ship*/,
                             const game::Rescue& /*rescue*/) const {}
void Scene::drawOutpostGlow() const {}

}  // namespace gfx
