// Cave systems under the surface: chambers joined by winding tunnels, with
// side pockets, loops and squeezes, each world with its own habits.
#pragma once

#include <vector>

#include "levelgen/shapes.h"

namespace levelgen {

// The shape a world's caves are known by; each is laid by a function of its own (caves.cpp).
enum class Habit {
  Soft,        // moon: soft caverns
  Pits,        // callisto: deep vertical pits with ledges between the galleries
  IceTubes,    // europa: long smooth ice tubes, icicles hanging from the roof
  CragHalls,   // titania: jagged halls of crags, one after the other
  Grooves,     // ganymede: two or three parallel grooves that part and rejoin
  Pockets,     // triton: knobbly strings of small pockets
  Meanders,    // titan: winding meanders
  GreatHalls,  // pluto: a few great halls
  Clefts,      // eris: narrow steep clefts with spikes
  LavaTubes,   // io: long lava tubes deep down
};

// How a world's caves grow.
struct CaveStyle {
  Habit habit;
  double wind;     // sideways wander of tunnels, in passage widths
  double steep;    // 0 spreads a system sideways, 1 drops it straight down
  double lumpy;    // how far chamber rims bulge and dent
  double pillars;  // chance that a chamber holds a rock mass with a way round both sides
  double loops;    // chance of a second tunnel between two chambers
  double pockets;  // dead-end side pockets per system, on average
  double branch;   // chance that an astronaut room hangs off the main way
  double spikes;   // hanging rock per chamber, on average
  double rooms;    // chambers without astronauts per system, on average
  // Systems that spread sideways under the land:
  double tiers;    // galleries stacked one under the other, on average
  double slope;    // how much a gallery climbs or falls along its length, per metre
  double halls;    // chance that a chamber on a gallery is a great hall
  double spacing;  // distance between chambers along a gallery, in passage widths
  double mouths;   // chance of a second way in from the surface
  // The habit's own measures:
  double hallSize = 1.0;  // great halls, times the usual size
  double chamberX = 1.0;  // a chamber's length along its gallery, times the usual
  double chamberY = 1.0;  // its height, times the usual
  double jag = 0.0;       // teeth on chamber rims, share of the radius
  double cragStep = 0.0;  // metres of rim between two teeth (0: a few teeth round any rim)
  double breathe = 0.12;  // how much a tunnel's width swells and narrows
  double gallery = 1.0;   // a gallery's width, times the usual
  double tierGap = 0.0;   // rock between two galleries, metres more (less) than usual
  double narrow = 1.0;    // the world's passages, times the level's width
  double deep = 1.8;      // how far under the entrance the galleries may lie, times the depth
};
const CaveStyle& caveStyle(int decade);

// Narrowest squeeze: the autopilot's squeeze clearance of 3 m each side of
// its centre line and a metre to spare.
inline constexpr double kMinPassage = 8.0;
// Narrowest tunnel: a little wider than a squeeze, so that the tightest worlds
// pinch only for a short stretch instead of all the way.
inline constexpr double kMinTunnel = 8.5;
// Width (m) of callisto's pits from a ledge's middle to the far wall: the way down beside the
// ledge is this less the ledge's thickness.
inline constexpr double kPitRoom = 19.0;

// The widths and depths the levels grow through: wide and shallow at first,
// tight and deep at the end, and within a world later levels tighter.
double passageWidth(int level);
double caveDepth(int level);

struct CavePlan {
  double xs = 0.0;  // where the system's ground starts, seen from the base
  int dir = 1;      // the side it grows to
  double h0 = 0.0;  // height of the ground at the entrance
  int people = 1;
  double width = 16.0;
  double depth = 40.0;
  double span = 120.0;  // how far it may reach sideways
  // A system of galleries spread over the whole span instead of one way down.
  bool spread = false;
  int maxTiers = 3;
  double sink = 0.4;  // share of the depth the first gallery may lie lower
  // Metres the first gallery lies lower still: the levels of a world take turns in three depths,
  // so that their systems do not fill the same ground.
  double lane = 0.0;
  // The first world's systems stay plain: level galleries entered beside the base, few
  // bypasses, ways no roomier than needed.
  bool plain = false;
  // Its galleries will run on past their ends (see reaches.h): the ends are kept free of
  // astronauts while two rooms fit elsewhere, those on the base's side longest.
  bool reaches = false;
  // The finale: a tube far down (its floor this many metres under the entrance), reached by a
  // vent from under the way in, holds deepLoad of the crowd; the rest waits in the rooms of a
  // shallower tube above it, so that the deepest trip is flown once. 0: no such tube.
  double deepTo = 0.0;
  int deepLoad = 0;
};

struct CaveSpot {
  double x, y;
  bool second;
};

// The outer chamber at one end of a gallery: where a reach may run on from it.
struct GalleryEnd {
  core::Vec2 at;    // centre of the chamber
  double half = 0;  // its half length
  double high = 0;  // its half height
  double r = 0;     // half the system's passage width
  int out = 1;      // the side, in x, that lies beyond the system
};

struct CaveNet {
  // Air.
  std::vector<Tube> tubes;
  std::vector<Blob> blobs;
  std::vector<Box> rooms;
  // Rock put back: floors under rooms, rock masses, hanging rock.
  std::vector<Box> slabs;
  std::vector<Tube> pillars;
  std::vector<Spike> spikes;
  std::vector<CaveSpot> people;
  std::vector<GalleryEnd> ends;  // chambers a reach may run on from
  double deepest = 0.0;
  double narrowest = 1e9;
  double used = 0.0;  // sideways reach from xs
};

CaveNet layCave(const CavePlan& plan, const CaveStyle& style, Rng& rng);

// Points of a lattice of `step` metres that lie in the net's air under the height `below`:
// what the system will add to the level's cave air, before the rock is traced.
std::vector<core::Vec2> sampleAir(const CaveNet& net, double below, double step);

}  // namespace levelgen
