// The flight script of qd-flysim: its words parsed into segments, and the pilot of each segment.
#include "script.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "toolargs/toolargs.h"

namespace flysim {

namespace {

// Becomes the duration of goto, and of land when the script gives none.
constexpr double kLandTimeout = 120.0;
constexpr double kDescendSpeed = 1.0;
constexpr double kCruiseHeight = 12.0;  // m above the highest ground near the ship

// Highest top surface at x, or a very low value over open space.
double topAt(const core::Terrain& terrain, double x) {
  // Looks down from y 1e4 over 2e4, so the search ends at -1e4. A miss returns that same value and
  // loses to real ground in pilotBits' max.
  double g = 0.0;
  return terrain.groundBelow({x, 1e4}, 2e4, &g, nullptr) ? g : -1e4;
}

struct Name {
  const char* word;
  unsigned bits;
};
constexpr Name kNames[] = {{"none", 0}, {"up", 1}, {"left", 2}, {"right", 4}, {"down", 8}};

// Reads one word between '+' signs into seg. Thrust words add up, while a later pilot word
// replaces an earlier one: "left+hover" hovers with left held. An empty word matches nothing and
// fails.
bool parseWord(const std::string& word, Segment* seg) {
  if (word == "hover") {
    seg->pilot = Pilot::Hover;
    return true;
  }
  if (word == "descend") {
    seg->pilot = Pilot::Descend;
    return true;
  }
  if (word == "land") {
    seg->pilot = Pilot::Land;
    return true;
  }
  for (const Name& n : kNames) {
    if (word == n.word) {
      seg->bits |= n.bits;
      return true;
    }
  }
  return false;
}

}  // namespace

bool parseScript(const std::string& text, std::vector<Segment>* out, std::string* err) {
  // After a failure out still holds the segments read before the bad item, so callers must look at
  // the result first.
  out->clear();
  size_t start = 0;
  // The <= lets a trailing comma through as one more, empty item, which is then refused; "up:2,"
  // fails, and so does an empty script.
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(start, end - start);
    start = end + 1;
    if (item.empty()) {
      *err = "leerer Eintrag in der Eingabefolge";
      return false;
    }
    const size_t colon = item.find(':');
    const std::string actions = item.substr(0, colon);
    Segment seg;
    // goto is taken before the split at '+', so it cannot be combined with held thrust.
    if (actions.rfind("goto=", 0) == 0) {
      const std::string num = actions.substr(5);
      double x = 0.0;
      if (!toolargs::parseNumber(num, &x)) {
        *err = "ungültiges Ziel \"" + num + "\"";
        return false;
      }
      if (colon != std::string::npos) {
        *err = "goto braucht keine Dauer: \"" + item + "\"";
        return false;
      }
      seg.pilot = Pilot::Goto;
      seg.target = x;
      seg.duration = kLandTimeout;
      out->push_back(seg);
      if (end == text.size()) break;
      continue;
    }
    size_t a = 0;
    while (a <= actions.size()) {
      size_t plus = actions.find('+', a);
      if (plus == std::string::npos) plus = actions.size();
      const std::string word = actions.substr(a, plus - a);
      a = plus + 1;
      if (!parseWord(word, &seg)) {
        *err = "unbekannte Aktion \"" + word + "\"";
        return false;
      }
    }
    if (colon == std::string::npos) {
      // Only land may omit its time; "land:30" replaces the default limit with 30 s.
      if (seg.pilot != Pilot::Land) {
        *err = "Dauer fehlt bei \"" + item + "\"";
        return false;
      }
      seg.duration = kLandTimeout;
    } else {
      const std::string num = item.substr(colon + 1);
      double d = 0.0;
      if (!toolargs::parseNumber(num, &d) || d < 0.0 || d > 3600.0) {
        *err = "ungültige Dauer \"" + num + "\"";
        return false;
      }
      seg.duration = d;
    }
    out->push_back(seg);
    if (end == text.size()) break;
  }
  return true;
}

unsigned pilotBits(const Segment& seg, const core::ShipState& ship, const core::Terrain& terrain) {
  // Held bits are the base and the pilot only adds to them. Nothing is remembered between calls;
  // each decision comes from the current ship state.
  unsigned bits = seg.bits;
  switch (seg.pilot) {
    case Pilot::Bits:
      break;
    case Pilot::Hover:
      if (ship.vel.y < 0.0) bits |= 1u;
      break;
    case Pilot::Descend:
    case Pilot::Land:
      if (ship.vel.y < -kDescendSpeed) bits |= 1u;
      break;
    case Pilot::Goto: {
      const double dx = seg.target - ship.pos.x;
      const double dir = dx >= 0.0 ? 1.0 : -1.0;
      // Takes the highest ground here and 8 and 16 m ahead, so the climb starts before an
      // obstacle. On the hills at x 30 heading right, the probes at 30, 38 and 46 give 0, 0 and 8,
      // so cruiseY is 20.
      const double ground =
          std::max({topAt(terrain, ship.pos.x), topAt(terrain, ship.pos.x + 8.0 * dir),
                    topAt(terrain, ship.pos.x + 16.0 * dir)});
      const double cruiseY = ground + kCruiseHeight;
      const bool over = std::abs(dx) < 0.4 && std::abs(ship.vel.x) < 0.15;
      // Climb clear of the ground before heading off sideways.
      if (over || ship.pos.y > cruiseY - 3.0) {
        // The wanted speed shrinks with distance: 10 m away gives 4 m/s, and beyond 12.5 m it
        // stays at 5. The 0.05 margin on both sides keeps left and right from firing in turn.
        const double vxWanted = std::clamp(0.4 * dx, -5.0, 5.0);
        if (ship.vel.x < vxWanted - 0.05) bits |= 4u;
        if (ship.vel.x > vxWanted + 0.05) bits |= 2u;
      }
      // Over the target it sinks at 1 m/s; otherwise it steers to cruise height, 1 m too high
      // giving -0.8 m/s. Only the main engine is fired, so slowing a climb is left to gravity.
      const double vyWanted =
          over ? -kDescendSpeed : std::clamp(0.8 * (cruiseY - ship.pos.y), -2.0, 2.0);
      if (ship.vel.y < vyWanted) bits |= 1u;
      break;
    }
  }
  return bits;
}

bool segmentDone(const Segment& seg, const core::ShipState& ship) {
  switch (seg.pilot) {
    case Pilot::Land:
      return core::isLanded(ship);
    case Pilot::Goto:
      // A landing 1 m or more off target does not count; pilotBits then climbs and tries again
      // until the time is up.
      return core::isLanded(ship) && std::abs(ship.pos.x - seg.target) < 1.0;
    default:
      return false;
  }
}

}  // namespace flysim
