// qd-flysim: flies the lander from the command line and prints one line per 0.1 s.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/flight.h"
#include "core/world.h"
#include "scene.h"
#include "script.h"

namespace {

constexpr const char* kDefaultScript = "up:1.6,hover:2,right:0.8,hover:1.5,left:0.8,hover:1.5,land";
constexpr int kStepsPerLine = 12;  // 0.1 s at 120 sub-steps per second

struct Options {
  std::string script = kDefaultScript;
  std::string terrain = "flat";
  std::string world = "moon";
  bool startInAir = false;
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
               "                    (descend until landed, no duration). Default:\n"
               "                    %s\n"
               "  --terrain NAME    flat (default) or hills\n"
               "  --world KEY       world of the gravity table (default moon)\n"
               "  --start X,Y       start in the air at X,Y (default: standing at x 0)\n"
               "  --fuel KG         fuel at the start (default: a full tank)\n"
               "  --infinite-fuel   thrusters burn nothing\n"
               "  --tail SECONDS    keep flying without input after the script (default 0.5)\n"
               "  --help            this text\n",
               kDefaultScript);
}

bool parseNumber(const char* s, double* out) {
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s, &end);
  if (end == s || *end != '\0' || errno != 0 || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

bool parsePoint(const std::string& s, core::Vec2* out) {
  const size_t comma = s.find(',');
  if (comma == std::string::npos) return false;
  return parseNumber(s.substr(0, comma).c_str(), &out->x) &&
         parseNumber(s.substr(comma + 1).c_str(), &out->y);
}

// 0 on success, 1 after --help, 2 on a bad command line.
int parseArgs(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char** v) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "[flysim] %s braucht einen Wert\n", a.c_str());
        return false;
      }
      *v = argv[++i];
      return true;
    };
    const char* v = nullptr;
    if (a == "--help" || a == "-h") {
      usage(stdout);
      return 1;
    } else if (a == "--infinite-fuel") {
      o->infiniteFuel = true;
    } else if (a == "--input") {
      if (!value(&v)) return 2;
      o->script = v;
    } else if (a == "--terrain") {
      if (!value(&v)) return 2;
      o->terrain = v;
      if (o->terrain != "flat" && o->terrain != "hills") {
        std::fprintf(stderr, "[flysim] unbekanntes Gelände \"%s\"\n", v);
        return 2;
      }
    } else if (a == "--world") {
      if (!value(&v)) return 2;
      o->world = v;
    } else if (a == "--start") {
      if (!value(&v)) return 2;
      if (!parsePoint(v, &o->start)) {
        std::fprintf(stderr, "[flysim] ungültige Startposition \"%s\"\n", v);
        return 2;
      }
      o->startInAir = true;
    } else if (a == "--fuel") {
      if (!value(&v)) return 2;
      if (!parseNumber(v, &o->fuel) || o->fuel < 0) {
        std::fprintf(stderr, "[flysim] ungültige Treibstoffmenge \"%s\"\n", v);
        return 2;
      }
    } else if (a == "--tail") {
      if (!value(&v)) return 2;
      if (!parseNumber(v, &o->tail) || o->tail < 0 || o->tail > 3600) {
        std::fprintf(stderr, "[flysim] ungültige Nachlaufzeit \"%s\"\n", v);
        return 2;
      }
    } else {
      std::fprintf(stderr, "[flysim] unbekannte Option \"%s\"\n", a.c_str());
      usage(stderr);
      return 2;
    }
  }
  return 0;
}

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

std::string describe(const core::StepEvents& ev) {
  std::string out;
  char buf[96];
  auto add = [&](const char* s) {
    if (!out.empty()) out += ' ';
    out += s;
  };
  if (ev.touchdowns > 0) {
    std::snprintf(buf, sizeof buf, "touchdown(%.2fm/s)", ev.maxTouchdownSpeed);
    add(buf);
  }
  if (ev.landed) add("landed");
  if (ev.hits > 0) {
    std::snprintf(buf, sizeof buf, "hit(%s,-%.1f)", causeName(ev.cause), ev.damage);
    add(buf);
  }
  if (ev.shieldSaves > 0) add("emergency-shield");
  if (ev.destroyed) add("destroyed");
  return out.empty() ? "-" : out;
}

const core::WorldBody* findWorld(const std::string& key) {
  for (const core::WorldBody& w : core::kWorlds) {
    if (key == w.name) return &w;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (const int rc = parseArgs(argc, argv, &opt); rc != 0) return rc == 1 ? 0 : rc;

  std::vector<flysim::Segment> script;
  std::string err;
  if (!flysim::parseScript(opt.script, &script, &err)) {
    std::fprintf(stderr, "[flysim] Eingabefolge \"%s\": %s\n", opt.script.c_str(), err.c_str());
    return 2;
  }
  const core::WorldBody* body = findWorld(opt.world);
  if (!body) {
    std::fprintf(stderr, "[flysim] unbekannte Welt \"%s\"\n", opt.world.c_str());
    return 2;
  }

  const core::ShipSpec spec = flysim::demoShip();
  const core::Terrain terrain =
      opt.terrain == "hills" ? flysim::hillsTerrain() : flysim::flatTerrain();
  const double fuel = opt.fuel >= 0 ? opt.fuel : spec.fuelCapacity;
  core::ShipState ship;
  if (opt.startInAir) {
    ship = core::inFlight(spec, opt.start, {0, 0}, fuel);
  } else {
    double gy = 0;
    if (!terrain.groundBelow({0, 100}, 200, &gy, nullptr)) gy = 0;
    ship = core::restingOnGround(spec, 0, gy, fuel);
  }
  const core::StepConfig config{opt.infiniteFuel};

  std::printf("# world %s (g %.3f m/s², air %.1f kg/m³), terrain %s, script %s\n", body->name,
              body->gravity, body->airDensity, opt.terrain.c_str(), opt.script.c_str());
  std::printf("#    t        x        y      vx      vy    fuel  phase      events\n");

  core::StepEvents events;
  long n = 0;
  size_t segIndex = 0;
  double segTime = 0;
  double tailLeft = opt.tail;
  bool done = false;
  while (!done) {
    unsigned bits = 0;
    if (segIndex < script.size()) {
      const flysim::Segment& seg = script[segIndex];
      bits = flysim::pilotBits(seg, ship);
      segTime += core::kSubStep;
      const bool landedNow = seg.pilot == flysim::Pilot::Land && isLanded(ship);
      if (segTime >= seg.duration - 1e-9 || landedNow) {
        ++segIndex;
        segTime = 0;
      }
    } else {
      tailLeft -= core::kSubStep;
    }
    core::step(*body, terrain, spec, ship, bits, core::kSubStep, config, &events);
    ++n;
    const bool over = ship.phase == core::FlightPhase::Destroyed ||
                      (segIndex >= script.size() && tailLeft <= 1e-9);
    if (n % kStepsPerLine == 0 || over) {
      std::printf("%6.2f %8.2f %8.2f %7.2f %7.2f %7.2f  %-9s  %s\n", n * core::kSubStep, ship.pos.x,
                  ship.pos.y, ship.vel.x, ship.vel.y, ship.fuel, phaseName(ship.phase),
                  describe(events).c_str());
      events = {};
    }
    done = over;
  }
  std::printf("# end: %s, shield %.1f, fuel %.2f kg\n", phaseName(ship.phase), ship.shield,
              ship.fuel);
  return 0;
}
