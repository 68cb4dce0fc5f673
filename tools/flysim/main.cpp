// qd-flysim: flies the lander from the command line and prints one line per 0.1 s.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/flight.h"
#include "core/level.h"
#include "core/world.h"
#include "game/flight_substep.h"
#include "game/levels.h"
#include "game/rescue.h"
#include "game/rest_view.h"
#include "game/ship.h"
#include "game/testfield.h"
#include "levelkit/level_file.h"
#include "script.h"
#include "terrains.h"
#include "toolargs/toolargs.h"

namespace {

constexpr const char* kDefaultScript = "up:1.6,hover:2,right:0.8,hover:1.5,left:0.8,hover:1.5,land";
// Must change together with core::kSubStep, or the lines no longer fall every 0.1 s.
constexpr int kStepsPerLine = 12;  // 0.1 s at 120 sub-steps per second

// What the command line asks for, with the defaults of a run without options. The terrain and
// world names count only when neither a level file nor the test field is chosen; an empty
// levelFile means none was given.
struct Options {
  std::string script = kDefaultScript;
  std::string terrain = "flat";
  std::string world = "moon";
  std::string levelFile;
  bool testField = false;
  bool cageOpen = false;
  bool noCombat = false;
  bool startInAir = false;
  // Used only when startInAir is set; otherwise the ship starts standing on the ground.
  core::Vec2 start{0, 0};
  double fuel = -1;  // negative: a full tank
  double tail = 0.5;
  bool infiniteFuel = false;
};

void usage(FILE* to) {
  std::fprintf(to,
               "Usage: qd-flysim [options]\n"
               "Flies the lander and prints time, position, velocity, fuel, phase and events\n"
               "every 0.1 s. Without options it takes off, hovers, shifts sideways and lands.\n"
               "\n"
               "  --input SCRIPT    comma list of ACTION:SECONDS, actions none, up, left,\n"
               "                    right, down (joined with +), hover, descend, and land\n"
               "                    (descend until landed, no duration), goto=X (fly to x X\n"
               "                    over the ground and land there, no duration). Default:\n"
               "                    %s\n"
               "  --terrain NAME    flat (default) or hills\n"
               "  --world KEY       world of the gravity table (default moon)\n"
               "  --level FILE      fly a level text, starting on its base pad, with the\n"
               "                    rescue of its astronauts and its crystals\n"
               "  --testfield       fly the built-in test field the same way\n"
               "  --cage-open       the outpost cage counts as unguarded\n"
               "  --no-combat       enemies stay still (the ship carries no weapons either way)\n"
               "  --start X,Y       start in the air at X,Y (default: standing at x 0 or on\n"
               "                    the base pad)\n"
               "  --fuel KG         fuel at the start (default: a full tank)\n"
               "  --infinite-fuel   thrusters burn nothing\n"
               "  --tail SECONDS    keep flying without input after the script (default 0.5)\n"
               "  --help            this text\n",
               kDefaultScript);
}

// Splits at the first comma, so "3,40" gives x 3 and y 40. If the second number fails, out->x may
// already be overwritten, so the result counts only when this returns true.
bool parsePoint(const std::string& s, core::Vec2* out) {
  const size_t comma = s.find(',');
  if (comma == std::string::npos) return false;
  return toolargs::parseNumber(s.substr(0, comma), &out->x) &&
         toolargs::parseNumber(s.substr(comma + 1), &out->y);
}

// 0 on success, 1 after --help, 2 on a bad command line.
int parseArgs(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = nullptr;
    // Fetches the current option's argument into v and moves i past it, so that the loop does not
    // read it as an option. It reports a missing argument itself; callers just return 2.
    auto value = [&]() {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "[flysim] %s braucht einen Wert\n", a.c_str());
        return false;
      }
      v = argv[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      usage(stdout);
      return 1;
    } else if (a == "--infinite-fuel") {
      o->infiniteFuel = true;
    } else if (a == "--testfield") {
      o->testField = true;
    } else if (a == "--cage-open") {
      o->cageOpen = true;
    } else if (a == "--no-combat") {
      o->noCombat = true;
    } else if (a == "--input") {
      if (!value()) return 2;
      o->script = v;
    } else if (a == "--level") {
      if (!value()) return 2;
      o->levelFile = v;
    } else if (a == "--terrain") {
      if (!value()) return 2;
      o->terrain = v;
      // The terrain name is checked here because main() treats every name but "hills" as flat. The
      // world name is looked up later, and only for a plain terrain.
      if (o->terrain != "flat" && o->terrain != "hills") {
        std::fprintf(stderr, "[flysim] unbekanntes Gelände \"%s\"\n", v);
        return 2;
      }
    } else if (a == "--world") {
      if (!value()) return 2;
      o->world = v;
    } else if (a == "--start") {
      if (!value()) return 2;
      if (!parsePoint(v, &o->start)) {
        std::fprintf(stderr, "[flysim] ungültige Startposition \"%s\"\n", v);
        return 2;
      }
      o->startInAir = true;
    } else if (a == "--fuel") {
      if (!value()) return 2;
      // A negative amount is refused because Options uses it to mean a full tank.
      if (!toolargs::parseNumber(v, &o->fuel) || o->fuel < 0) {
        std::fprintf(stderr, "[flysim] ungültige Treibstoffmenge \"%s\"\n", v);
        return 2;
      }
    } else if (a == "--tail") {
      if (!value()) return 2;
      // The limit of an hour bounds the run: at 120 sub-steps per second the tail is at most
      // 432000 sub-steps.
      if (!toolargs::parseNumber(v, &o->tail) || o->tail < 0 || o->tail > 3600) {
        std::fprintf(stderr, "[flysim] ungültige Nachlaufzeit \"%s\"\n", v);
        return 2;
      }
    } else {
      std::fprintf(stderr, "[flysim] unbekannte Option \"%s\"\n", a.c_str());
      usage(stderr);
      return 2;
    }
  }
  // Checked after the loop so that the order of the two options does not matter.
  if (!o->levelFile.empty() && o->testField) {
    std::fprintf(stderr, "[flysim] --level und --testfield schließen einander aus\n");
    return 2;
  }
  return 0;
}

// The switch has no default, so compilers that check enum switches can point out a phase added
// later; the "?" covers a value outside the enumerators.
const char* phaseName(core::FlightPhase p) {
  switch (p) {
    case core::FlightPhase::Flying:
      return "Flying";
    case core::FlightPhase::Landed:
      return "Landed";
    case core::FlightPhase::Destroyed:
      return "Destroyed";
  }
  return "?";
}

const char* causeName(core::CrashCause c) {
  switch (c) {
    case core::CrashCause::None:
      return "None";
    case core::CrashCause::HardLanding:
      return "HardLanding";
    case core::CrashCause::HullOnRock:
      return "HullOnRock";
    case core::CrashCause::LegOnRock:
      return "LegOnRock";
    case core::CrashCause::LegBottomedOut:
      return "LegBottomedOut";
    case core::CrashCause::EnemyFire:
      return "EnemyFire";
    case core::CrashCause::DroneRam:
      return "DroneRam";
  }
  return "?";
}

// Builds the events column from everything gathered since the last printed line, as words parted
// by spaces, or "-" when nothing happened. A touchdown at 1.25 m/s that ends in a landing reads
// "touchdown(1.25m/s) landed". buf can be reused for each entry because add() copies the text into
// out at once.
std::string describe(const game::FrameEvents& w) {
  std::string out;
  char buf[96];
  auto add = [&](const char* s) {
    if (!out.empty()) out += ' ';
    out += s;
  };
  const core::StepEvents& ev = w.step;
  if (ev.touchdowns > 0) {
    std::snprintf(buf, sizeof buf, "touchdown(%.2fm/s)", ev.maxTouchdownSpeed);
    add(buf);
  }
  if (ev.landed) add("landed");
  if (w.crystalHit) add("crystal");
  // However many hits the window holds, they share one entry with a single cause and damage
  // figure.
  if (ev.hits > 0) {
    std::snprintf(buf, sizeof buf, "hit(%s,-%.1f)", causeName(ev.cause), ev.damage);
    add(buf);
  }
  if (ev.shieldSaves > 0) add("emergency-shield");
  if (ev.destroyed) add("destroyed");
  if (!w.combat.shots.empty()) {
    std::snprintf(buf, sizeof buf, "enemy-shots(%zu)", w.combat.shots.size());
    add(buf);
  }
  if (w.atBorder) add("border");
  const game::RescueEvents& r = w.rescue;
  if (r.rampOpening) add("ramp-opening");
  if (r.rampClosing) add("ramp-closing");
  if (r.boarded > 0) {
    std::snprintf(buf, sizeof buf, "boarded(%d)", r.boarded);
    add(buf);
  }
  if (r.delivered > 0) {
    std::snprintf(buf, sizeof buf, "delivered(%d)", r.delivered);
    add(buf);
  }
  if (r.allDelivered) add("all-delivered");
  if (r.refuelled) add("refuelled");
  return out.empty() ? "-" : out;
}

// Points into the constant world table, so nothing is to be freed; null for an unknown key.
const core::WorldBody* findWorld(const std::string& key) {
  const int i = core::worldIndex(key);
  return i < 0 ? nullptr : &core::kWorlds[i];
}

// Reading and parsing fail with messages of their own, printed here, so the caller only has to
// turn false into an exit code.
bool readLevel(const std::string& path, core::LevelData* data) {
  std::string text, error;
  if (!levelkit::readLevelFile(path, &text, &error)) {
    std::fprintf(stderr, "[flysim] %s %s\n", path.c_str(), error.c_str());
    return false;
  }
  std::string err;
  if (!core::parseLevel(text, data, &err)) {
    std::fprintf(stderr, "[flysim] %s unlesbar: %s\n", path.c_str(), err.c_str());
    return false;
  }
  return true;
}

}  // namespace

// Chooses a site, sets up the ship on it and runs the script through game::flightSubStep one
// sub-step at a time. The exit code is 0 for help and for any finished flight, even one that ends
// in destruction, 1 for a level that cannot be read, and 2 for a bad option, script or world.
int main(int argc, char** argv) {
  Options opt;
  if (const int rc = parseArgs(argc, argv, &opt); rc != 0) return rc == 1 ? 0 : rc;

  std::vector<flysim::Segment> script;
  std::string err;
  if (!flysim::parseScript(opt.script, &script, &err)) {
    std::fprintf(stderr, "[flysim] Eingabefolge \"%s\": %s\n", opt.script.c_str(), err.c_str());
    return 2;
  }

  // A site when flying a level (its own terrain and world), else a plain terrain.
  std::optional<game::Site> ownSite;
  // Stays null until a level or the test field is chosen. It points at storage held elsewhere,
  // ownSite or plainSite, which must outlive sim because sim keeps the pointer.
  const game::Site* site = nullptr;
  if (!opt.levelFile.empty()) {
    core::LevelData data;
    if (!readLevel(opt.levelFile, &data)) return 1;
    ownSite = game::siteFromLevel(data);
    site = &*ownSite;
  } else if (opt.testField) {
    site = &game::testField();
  }
  // A plain terrain flies as a site of its own: open sky, no walls within reach,
  // no pad, nobody to rescue.
  game::Site plainSite;
  if (!site) {
    const core::WorldBody* w = findWorld(opt.world);
    if (!w) {
      std::fprintf(stderr, "[flysim] unbekannte Welt \"%s\"\n", opt.world.c_str());
      return 2;
    }
    plainSite.body = *w;
    plainSite.terrain = opt.terrain == "hills" ? flysim::hillsTerrain() : flysim::flatTerrain();
    // The side bounds and the terrain top lie a million units out, so an ordinary flight does not
    // meet them.
    plainSite.boundsLeft = -1e6;
    plainSite.boundsRight = 1e6;
    plainSite.terrainTop = 1e6;
  }
  // Must be taken before the next line, after which site is never null and can no longer tell a
  // level from a plain terrain. The test field counts as a level here.
  const bool isLevel = site != nullptr;
  if (!site) site = &plainSite;
  const core::WorldBody& body = site->body;
  const core::Terrain& terrain = site->terrain;

  game::FlightSim sim;
  sim.site = site;
  sim.spec = game::baseShip();
  sim.level = site->level;
  sim.stepConfig = core::StepConfig{opt.infiniteFuel};
  const core::ShipSpec& spec = sim.spec;
  const double fuel = opt.fuel >= 0 ? opt.fuel : spec.fuelCapacity;
  // A reference into sim, so the start state set below is the one the sub-steps advance, and the
  // loop reads each new state through it.
  core::ShipState& ship = sim.ship;
  if (opt.startInAir) {
    ship = core::inFlight(spec, opt.start, {0, 0}, fuel);
  } else {
    // The middle of the base pad: a pad from 10 to 16 puts the ship at x 13.
    const double x = isLevel ? 0.5 * (site->padX0 + site->padX1) : 0.0;
    double gy = isLevel ? site->padY : 0.0;
    // Searches from 100 units above the expected height to 100 below it. On a miss gy is set back
    // to that height, whatever the call left in it.
    if (!terrain.groundBelow({x, gy + 100}, 200, &gy, nullptr)) gy = isLevel ? site->padY : 0.0;
    ship = core::restingOnGround(spec, x, gy, fuel);
  }
  game::Rescue& rescue = sim.rescue;
  // Rescue and combat are filled from the site before the header is printed, since it counts their
  // people and enemies.
  rescue.reset(*site);
  sim.combat.init(*site, {}, {}, {}, {});
  const game::SubStepRules rules{!opt.noCombat, opt.cageOpen};

  if (isLevel) {
    std::printf(
        "# level %d on %s (g %.3f m/s², air %.1f kg/m³), pad %.1f..%.1f, %zu astronauts,"
        " %zu enemies (%s), script %s\n",
        site->level, body.name, body.gravity, body.airDensity, site->padX0, site->padX1,
        rescue.people.size(), sim.combat.enemies.size(), game::rulesName(rules),
        opt.script.c_str());
  } else {
    std::printf("# world %s (g %.3f m/s², air %.1f kg/m³), terrain %s, script %s\n", body.name,
                body.gravity, body.airDensity, opt.terrain.c_str(), opt.script.c_str());
  }
  std::printf("#    t        x        y      vx      vy    fuel  phase      %sevents\n",
              isLevel ? "aboard saved " : "");

  // Collects events over several sub-steps and is cleared only after a line is printed. This way
  // an event between two lines still shows, and shows once.
  game::FrameEvents window;
  window.reserve(64);
  long n = 0;
  size_t segIndex = 0;
  double segTime = 0;
  double tailLeft = opt.tail;
  bool done = false;
  // Each pass flies one sub-step: choose the controls, advance the simulation, then print if a
  // line is due. The script runs first, then the tail with no controls pressed.
  while (!done) {
    unsigned bits = 0;
    if (segIndex < script.size()) {
      const flysim::Segment& seg = script[segIndex];
      // Asked again every sub-step with the current ship and terrain, so a segment can steer by
      // the ship's state and not just hold fixed keys.
      bits = flysim::pilotBits(seg, ship, terrain);
      segTime += core::kSubStep;
      // The small tolerance absorbs rounding in the summed time. A segment of 0.8 s is 96
      // sub-steps; a sum just short of 0.8 would otherwise add a 97th. The controls chosen above
      // are still flown in this sub-step, and the next segment starts with the following one.
      if (segTime >= seg.duration - 1e-9 || flysim::segmentDone(seg, ship)) {
        ++segIndex;
        segTime = 0;
      }
    } else {
      // Counts down only once the script has run out; the default 0.5 s gives 60 sub-steps.
      tailLeft -= core::kSubStep;
    }
    // The weapons aim only at what the player would see round a ship at rest.
    sim.gear.view = game::restView(*site, spec, ship.pos);
    game::flightSubStep(sim, bits, rules, window);
    ++n;
    // Destruction ends the run at once, even in mid-script. Otherwise both the script and the tail
    // must be used up; with a tail of 0 the run ends in the sub-step that finishes the last
    // segment.
    const bool over = ship.phase == core::FlightPhase::Destroyed ||
                      (segIndex >= script.size() && tailLeft <= 1e-9);
    // The last state is printed even between two regular lines, so the events of the final
    // sub-steps are not lost.
    if (n % kStepsPerLine == 0 || over) {
      // Stays empty for a plain terrain, matching the header, which then leaves out these columns.
      char rescueCols[32] = "";
      if (isLevel) {
        std::snprintf(rescueCols, sizeof rescueCols, "%6d %2d/%-2zu ", ship.passengers,
                      rescue.delivered, rescue.people.size());
      }
      // Time is worked out from the step count, not summed, so rounding does not build up over a
      // long flight: step 12 prints 0.10.
      std::printf("%6.2f %8.2f %8.2f %7.2f %7.2f %7.2f  %-9s  %s%s\n", n * core::kSubStep,
                  ship.pos.x, ship.pos.y, ship.vel.x, ship.vel.y, ship.fuel, phaseName(ship.phase),
                  rescueCols, describe(window).c_str());
      window.clear();
    }
    done = over;
  }
  std::printf("# end: %s, shield %.1f, fuel %.2f kg", phaseName(ship.phase), ship.shield,
              ship.fuel);
  if (isLevel) std::printf(", delivered %d of %zu", rescue.delivered, rescue.people.size());
  std::printf("\n");
  return 0;
}
