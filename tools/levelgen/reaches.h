// Galleries that run on past a cave system's last chambers, under the land beside it and under
// the base, and end in chambers of their own: dead ends to explore and mine, where no astronaut
// waits and no way of the rescue leads.
#pragma once

#include <functional>
#include <vector>

#include "levelgen/caves.h"
#include "levelgen/shapes.h"

namespace levelgen {

// True when a round piece of air of radius r centred at p keeps clear of every other cave, of
// the surface, of the level's walls and of the astronauts: what the level around allows. The
// chamber the reach starts from is not another cave.
using RoomFor = std::function<bool(core::Vec2 p, double r)>;

struct Reach {
  std::vector<Tube> tubes;
  std::vector<Blob> blobs;
  std::vector<Spike> spikes;  // europa's icicles under its roof
  double length = 0.0;        // m of gallery laid
};

// The first world (decade) whose caves have reaches.
inline constexpr int kReachWorld = 2;

// Shortest reach worth laying (m): anything less is a nook at the end of a gallery.
inline constexpr double kMinReach = 30.0;

// One reach out of the gallery end e, as far as `room` allows and at most `want` metres; empty
// when it could not get kMinReach out.
Reach reachOut(const GalleryEnd& e, const CaveStyle& style, double want, const RoomFor& room,
               Rng& rng);

}  // namespace levelgen
