// Test access to the scene's private parts: a test sets the clock, the camera or a mark the way
// a frame would have left them, and looks at what a layer or an emitter made of it.
#pragma once

#include <cstdint>

#include "scene/scene.h"

struct gfx::Scene::Probe {
  static Camera& camera(Scene& s) { return s.camera_; }
  static Particles& particles(Scene& s) { return s.particles_; }
  static double& time(Scene& s) { return s.time_; }
  static std::uint32_t& rng(Scene& s) { return s.rng_; }
  static const game::Site*& site(Scene& s) { return s.site_; }
  static const core::ShipSpec*& spec(Scene& s) { return s.spec_; }
  static Gate& gate(Scene& s) { return s.gate_; }
  static Outfit& outfit(Scene& s) { return s.outfit_; }
  static Ambient& ambient(Scene& s) { return s.ambient_; }
  static Carries& carries(Scene& s) { return s.carries_; }
  static Marks& marks(Scene& s) { return s.marks_; }
  static Intro& intro(Scene& s) { return s.intro_; }
  static RidgeCrests& crests(Scene& s) { return s.crests_; }
  static StillCache& still(Scene& s) { return s.still_; }
};

namespace qdtest {

inline gfx::Camera& cameraOf(gfx::Scene& s) {
  return gfx::Scene::Probe::camera(s);
}
// The camera held still over `at`, a view of w x h pixels at `scale` pixels a metre.
inline void aimCamera(gfx::Scene& s, core::Vec2 at, int w, int h, double scale) {
  gfx::Camera& c = cameraOf(s);
  c.viewW = w;
  c.viewH = h;
  c.scale = c.baseScale = scale;
  c.center = c.snapped = at;
}
inline gfx::Particles& particlesOf(gfx::Scene& s) {
  return gfx::Scene::Probe::particles(s);
}
inline double& timeOf(gfx::Scene& s) {
  return gfx::Scene::Probe::time(s);
}
inline std::uint32_t& rngOf(gfx::Scene& s) {
  return gfx::Scene::Probe::rng(s);
}
inline const game::Site*& siteOf(gfx::Scene& s) {
  return gfx::Scene::Probe::site(s);
}
inline const core::ShipSpec*& specOf(gfx::Scene& s) {
  return gfx::Scene::Probe::spec(s);
}
inline gfx::Scene::Gate& gateOf(gfx::Scene& s) {
  return gfx::Scene::Probe::gate(s);
}
inline gfx::Scene::Outfit& outfitOf(gfx::Scene& s) {
  return gfx::Scene::Probe::outfit(s);
}
inline gfx::Scene::Ambient& ambientOf(gfx::Scene& s) {
  return gfx::Scene::Probe::ambient(s);
}
inline gfx::Scene::Carries& carriesOf(gfx::Scene& s) {
  return gfx::Scene::Probe::carries(s);
}
inline gfx::Scene::Marks& marksOf(gfx::Scene& s) {
  return gfx::Scene::Probe::marks(s);
}
inline gfx::Scene::Intro& introOf(gfx::Scene& s) {
  return gfx::Scene::Probe::intro(s);
}
inline gfx::Scene::RidgeCrests& crestsOf(gfx::Scene& s) {
  return gfx::Scene::Probe::crests(s);
}
inline gfx::Scene::StillCache& stillOf(gfx::Scene& s) {
  return gfx::Scene::Probe::still(s);
}

}  // namespace qdtest
