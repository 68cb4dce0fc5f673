// The level generator: one level text from one seed, the land, the places, the caves, the fight.
//
// How qd-levelgen makes the set, level by level (main.cpp): level n comes from the first of the
// seeds 1000 n to 1000 n + 399 whose caves keep out of the earlier levels' caves (no more than
// 40 % of the smaller one's cave air at the same place, overlap.h) and, from the second world on,
// spread as the world wishes: far sideways, filling their ground, two ways in or a loop (a span
// of 28 % in the second world; from the third on 35 % and a fill of 15 % of the rock box). The
// wishes are looked for in the first 90 seeds, else the closest is kept: of those that keep out,
// the one that misses the fewest. From the sixth world on they are looked for in the first 120;
// of the closest, those whose caves fill 15 % come first, then the fewest misses, then the
// fullest; and the search goes on while none that keeps out fills 7.5 %. When every seed that
// keeps out of the earlier caves fails the proof, the rest of the range is tried. A flight of the
// autopilot over 850 s at normal is rejected. From level 11 on a level is also wished to look like
// its own world: its caves' shape figures lie nearer its world's than any other's, the worlds'
// shapes measured at the start of the run on two fresh levels of every seed range (habits.h).
//
// Each world past the first grows its caves by a habit of its own (caves.h, Habit; the table of
// per-world measures and one function per shape in caves.cpp): callisto's vertical pits with
// ledges, europa's smooth ice tubes hung with icicles, titania's jagged crag halls, ganymede's
// parallel grooves joined across, triton's strings of knobbly pockets, titan's meanders, pluto's
// crowds waiting in a few great halls, eris's narrow steep clefts with spikes and io's wide lava
// tubes deep down; the reaches keep the habit. The great systems of one world take turns in three
// depths and near the base or further out, so that they keep out of each other's ground.
//
// Within one level: before its rock is traced, its places and its great cave system are laid out
// several times and the layout that lies least in the earlier caves is kept. From level 8 on one
// cave system spreads sideways under the land (caves.h): galleries stacked one under the other and
// linked at alternate ends, rising and falling in a swell of their own, chambers, great halls with
// rock masses to fly round, rooms where the astronauts wait, side pockets, bypasses that arch over
// a stretch of a gallery, and often a second way in. From the fifth world on a crowd of ten or
// more (on io eight) waits partly outside the great system, so that not every trip runs the
// length of a deep gallery. From the third world on the galleries run on past their outer chambers
// (and the other systems' chambers where the rock has room) under the land beside them and under
// the base, with 30 m of rock kept under the base (reaches.h); from the sixth world on every
// chamber may have such ways on, grown piece by piece while the level's share with each earlier
// level stays under 37 % (or, where it is over that already, does not rise). Tunnels narrow from
// 20 m to 8.5 m over the levels, squeezes to 8 m. The base sits on a mesa, in a valley, on a
// terrace or on a shelf, with shoulders and bound walls of its own in each world's rock; its pad
// and buildings stand on level ground (land.h).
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

// The same level's land, places and caves as generate makes of the seed (with nothing to keep
// out of), stopping before the decorations, crates and enemies and without the flight that
// places them: for weighing the caves' shape quickly. Not a level to ship.
bool generateCaves(int n, std::uint32_t seed, const core::ShipSpec& ship, std::string* text,
                   std::string* why);

}  // namespace levelgen
