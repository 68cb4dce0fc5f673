// The light map over the world and the lights that shine through it; empty until built.
#include "scene/scene.h"

namespace gfx {

void Scene::drawDarkness(const core::ShipState& /*ship*/, core::Vec2 /*shipPos*/,
                         const game::Rescue& /*rescue*/) const {}
void Scene::drawLights(const core::ShipState& /*ship*/, core::Vec2 /*shipPos*/) const {}

}  // namespace gfx
