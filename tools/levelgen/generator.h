#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/flight.h"
#include "levelgen/overlap.h"

namespace levelgen {

// How many astronauts level n strands; fixed per level so the ship schedule of
// later levels does not depend on which seed a level ended up with.
int strandedCount(int n);

// From this world (decade) on the earlier levels' caves crowd the ground: few seeds keep out
// of them, and caves are grown within what they leave.
inline constexpr int kCrowdedWorld = 5;

// What a made level's caves came to.
struct Stats {
  double narrowest = 0.0;  // m, the tightest cave passage laid out (0: no cave)
  double deepest = 0.0;    // m, height of the lowest astronaut
};

// Makes the text of level n from one seed. The ship is the one the autopilot
// will fly (it sizes the enemy threat). False with a reason when this seed
// gives no usable level.
// The caves of the levels given (the earlier ones, or every other when a finished set is
// remade) are kept out of: of `layouts` layouts of the level's places, each with several of its
// great cave system, the one that lies least in them is taken.
bool generate(int n, std::uint32_t seed, const core::ShipSpec& ship, std::string* text,
              std::string* why, Stats* stats = nullptr,
              const std::vector<const CaveAir*>* earlier = nullptr, int layouts = 8);

}  // namespace levelgen
