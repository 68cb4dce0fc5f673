// Crystals as solid capsules that push the ship out of them.
#pragma once

#include <cstdint>
#include <vector>

#include "core/flight.h"
#include "core/level.h"
#include "core/vec2.h"

namespace game {

struct Site;

// A crystal as the ship meets it: a core segment with a radius.
struct Capsule {
  core::Vec2 a;
  core::Vec2 b;
  double radius = 0.0;
};

// The solid shape of a crystal decoration.
Capsule crystalCapsule(const core::LevelDeco& deco);

// Signed distance from p to the capsule surface (negative inside); writes the closest
// point of the core segment through closest when given.
double capsuleDistance(const Capsule& c, core::Vec2 p, core::Vec2* closest);

// Keeps the ship's outline out of the site's crystals: pushes it out of the first
// penetrated crystal, removes or reflects the inward speed and charges a hard contact
// through core::takeHit. mined holds one flag per site decoration (non-zero: taken by
// the mining satellite, no longer solid); decorations beyond its end count as not mined.
// contact, events and mined may be null. True when the ship touched a crystal.
bool crystalContact(const Site& site, const core::ShipSpec& spec, core::ShipState& ship,
                    core::Vec2* contact, core::StepEvents* events,
                    const std::vector<std::uint8_t>* mined);

}  // namespace game
