// Each world's own life (vents, sprays, rain, sand trickles); empty until built.
#include "scene/scene.h"

namespace gfx {

void Scene::drawWorldGlow() const {}
void Scene::emitWorldFx(double /*dt*/) {}
void Scene::findSandSources() {
  sandSearched = true;
}
void Scene::emitRubble(double /*dt*/) {}

}  // namespace gfx
