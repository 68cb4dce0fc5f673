// The proof of one level text, from its traits to the flight with the fight.
#include "levelkit/check.h"

#include <algorithm>
#include <cstdio>

#include "core/level.h"
#include "game/combat_threat.h"
#include "game/levels.h"
#include "levelkit/rock_faults.h"
#include "levelkit/traits.h"

namespace levelkit {

void checkThreat(const game::Site& site, const core::ShipSpec& spec, const FlightResult& flight,
                 LevelCheck* out) {
  out->shield = spec.maxShield;
  const double speed = std::max(flight.meanSpeed, 1.0);
  // Guards are fought before the cage opens; the fight estimate covers them.
  out->worstDamage = game::worstCaseDamage(site, flight.route, speed, true);
  const double budget = spec.maxShield;
  out->hidden = 0;
  out->fightDamage = game::outpostFightDamage(site, &out->hidden, &budget);
  if (out->hidden > 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d Wache(n) von keiner Angriffsstellung zu treffen",
                  out->hidden);
    out->errors.push_back(buf);
  }
}

LevelCheck checkLevel(int n, const std::string& text, const core::ShipSpec& spec,
                      const game::Progress* progress, double maxTime) {
  LevelCheck out;
  out.shield = spec.maxShield;
  checkTraits(n, text, &out.errors);
  // A level its traits reject is not analysed further: its bounds may be reversed or too wide
  // for the free map, and its flight would prove nothing.
  if (!out.errors.empty()) return out;
  core::LevelData d;
  if (!core::parseLevel(text, &d, nullptr)) return out;
  const game::Site site = game::siteFromLevel(d);
  out.stranded = static_cast<int>(site.stranded.size());
  const FreeMap map = buildFreeMap(site);
  out.rock = rockFaults(text, d, site, &map).all();
  for (const auto& p : site.stranded) {
    LandingSpot spot;
    if (!findLandingSpot(site, map, spec, p, &spot)) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "kein Landeplatz bei Astronaut %.2f %.2f", p.x, p.y);
      out.errors.push_back(buf);
    }
  }
  if (!out.errors.empty()) return out;
  out.flight = flyLevel(site, spec, map, progress, maxTime);
  if (!out.flight.ok) out.errors.push_back("Autopilot: " + out.flight.error);
  checkThreat(site, spec, out.flight, &out);
  out.ok = out.errors.empty() && out.rock.empty();
  return out;
}

}  // namespace levelkit
