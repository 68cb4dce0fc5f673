// The flight script qd-flysim flies: timed segments of held thrust or a simple pilot.
#pragma once

#include <string>
#include <vector>

#include "core/flight.h"

namespace flysim {

// What the pilot does during one part of the script.
enum class Pilot {
  Bits,     // hold the given thrust bits
  Hover,    // fire the main engine whenever the ship sinks
  Descend,  // sink at about 1 m/s
  Land,     // descend until the ship has landed (no fixed duration)
  Goto,     // fly over the ground to target x and land there (no fixed duration)
};

struct Segment {
  Pilot pilot = Pilot::Bits;
  unsigned bits = 0;      // extra thrust bits held (all pilots)
  double duration = 0.0;  // s; for Land and Goto the longest it may take
  double target = 0.0;    // x of Goto
};

// Parses "up:2,none:3,up+left:0.5,hover:2,land,goto=-72". Returns false and a message on
// bad input.
bool parseScript(const std::string& text, std::vector<Segment>* out, std::string* err);

// Thrust bits for this sub-step.
unsigned pilotBits(const Segment& seg, const core::ShipState& ship, const core::Terrain& terrain);

// The segment has reached its goal before its time ran out.
bool segmentDone(const Segment& seg, const core::ShipState& ship);

}  // namespace flysim
