// What each world's levels must hold, checked on a level text, and the ship a level is made for.
#include "levelkit/traits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "game/flight_start.h"
#include "game/upgrades.h"
#include "levelkit/campaign.h"

namespace levelkit {

namespace {

// width, stranded, crystals, glimmers, drips, cannons, tanks, drones, soldiers,
// launchers, crates, loot, outlines, text KB; one row per world, in the order
// of core::kWorlds.
constexpr std::array<DecadeRanges, core::kWorldCount> kDecades{{
    // moon
    {{427, 789},
     {1, 8},
     {5, 52},
     {0, 6},
     {0, 6},
     {0, 0},
     {0, 0},
     {0, 0},
     {0, 0},
     {0, 0},
     {0, 2},
     {1, 2},
     {1, 6},
     {4.4, 13.6}},
    // callisto
    {{468, 825},
     {1, 10},
     {15, 62},
     {0, 10},
     {1, 6},
     {1, 3},
     {0, 1},
     {0, 0},
     {0, 4},
     {0, 0},
     {1, 4},
     {1, 3},
     {1, 6},
     {6.9, 15.1}},
    // europa
    {{549, 764},
     {1, 9},
     {12, 55},
     {0, 8},
     {1, 9},
     {1, 3},
     {0, 1},
     {0, 0},
     {0, 4},
     {0, 1},
     {1, 4},
     {1, 3},
     {1, 10},
     {6.7, 16}},
    // titania
    {{594, 830},
     {1, 9},
     {25, 111},
     {5, 13},
     {0, 13},
     {1, 3},
     {0, 2},
     {0, 0},
     {1, 5},
     {0, 1},
     {1, 5},
     {1, 3},
     {2, 12},
     {12.2, 24.3}},
    // ganymede
    {{538, 806},
     {2, 10},
     {16, 105},
     {3, 14},
     {0, 7},
     {0, 5},
     {0, 2},
     {0, 0},
     {2, 6},
     {0, 1},
     {1, 7},
     {1, 3},
     {1, 12},
     {7.9, 25.7}},
    // triton
    {{599, 740},
     {1, 17},
     {22, 114},
     {4, 15},
     {1, 10},
     {2, 4},
     {0, 2},
     {0, 1},
     {1, 6},
     {0, 1},
     {1, 5},
     {1, 5},
     {2, 6},
     {10, 27.5}},
    // titan
    {{499, 818},
     {1, 15},
     {24, 140},
     {2, 20},
     {0, 12},
     {0, 6},
     {0, 3},
     {0, 2},
     {0, 7},
     {0, 1},
     {2, 5},
     {1, 5},
     {3, 10},
     {9.5, 33.4}},
    // pluto
    {{528, 700},
     {1, 15},
     {21, 124},
     {3, 32},
     {1, 9},
     {1, 6},
     {0, 3},
     {0, 2},
     {1, 6},
     {0, 1},
     {1, 6},
     {1, 5},
     {2, 11},
     {10.3, 35}},
    // eris
    {{542, 844},
     {1, 13},
     {27, 150},
     {2, 14},
     {0, 12},
     {2, 6},
     {0, 3},
     {0, 3},
     {0, 4},
     {0, 2},
     {1, 7},
     {1, 4},
     {1, 12},
     {10.6, 33}},
    // io
    {{496, 772},
     {1, 16},
     {21, 85},
     {1, 14},
     {0, 5},
     {1, 5},
     {0, 1},
     {0, 2},
     {0, 7},
     {0, 2},
     {0, 7},
     {1, 5},
     {2, 8},
     {8.9, 23.8}},
}};

// One span for the three decoration kinds together: the lower end comes from the crystals, the
// upper from the glimmers. A drip of size 0.6 therefore passes, although the generator gives drips
// 0.8 or more.
constexpr double kMinDecoSize = 0.6;
constexpr double kMaxDecoSize = 1.4;

// Levels with an outpost. checkTraits compares the flag both ways, so an outpost on a level that
// is not listed is as much an error as a missing one.
constexpr std::array<int, 27> kOutposts{13, 17, 20, 23, 26, 30, 33, 36, 39, 42, 46, 49, 52, 55,
                                        59, 62, 65, 68, 71, 75, 78, 81, 84, 88, 91, 94, 97};

// Appends one formatted line when ok is false. The values arrive as doubles, so fmt must use %g or
// %f and never %d, even for counts and kinds. A format with fewer than three placeholders is fine,
// as snprintf ignores surplus arguments; lines are cut at 255 characters.
void expect(bool ok, std::vector<std::string>* errors, const char* fmt, double a = 0, double b = 0,
            double c = 0) {
  if (ok) return;
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt, a, b, c);
  errors->push_back(buf);
}

// Formats in two passes: the first puts what into the text and turns each %%g into %g, the second,
// in expect, fills in the numbers. "Breite" becomes "Breite %g ausserhalb %g..%g". So what must
// not contain a percent sign. Both ends of the range are allowed values.
void inRange(double v, Range r, const char* what, std::vector<std::string>* errors) {
  char fmt[128];
  std::snprintf(fmt, sizeof fmt, "%s %%g ausserhalb %%g..%%g", what);
  expect(r.holds(v), errors, fmt, v, r.lo, r.hi);
}

}  // namespace

// Subtracting 1 first keeps level 10 in row 0 and starts row 1 at level 11. The clamp keeps the
// result a valid index into kDecades and core::kWorlds for numbers outside the built-in levels as
// well.
int decadeOf(int level) {
  return std::clamp((level - 1) / 10, 0, core::kWorldCount - 1);
}

const DecadeRanges& decadeRanges(int level) {
  return kDecades[decadeOf(level)];
}

const char* worldOf(int level) {
  return core::kWorlds[decadeOf(level)].name;
}

bool hasOutpost(int level) {
  return std::find(kOutposts.begin(), kOutposts.end(), level) != kOutposts.end();
}

// Adds both lists of stranded astronauts, as the ranges apply to their sum. A decoration of an
// unknown kind is counted nowhere here; checkTraits reports it separately.
Counts countsOf(const core::LevelData& d) {
  Counts c;
  c.stranded = static_cast<int>(d.stranded.size() + d.stranded2.size());
  for (const auto& deco : d.decos) {
    if (deco.kind == static_cast<int>(core::DecoKind::Crystal)) ++c.crystals;
    if (deco.kind == static_cast<int>(core::DecoKind::Glimmer)) ++c.glimmers;
    if (deco.kind == static_cast<int>(core::DecoKind::Drip)) ++c.drips;
  }
  return c;
}

// Half the sum of the cross products of neighbouring points. j trails i by one and starts at the
// last point, so the closing edge is included. The square (0,0), (1,0), (1,1), (0,1) sums to 2 and
// gives +1; in reverse order it gives -1. An empty loop never enters the body and gives 0.
double signedArea(const std::vector<core::Vec2>& loop) {
  double a = 0.0;
  for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++)
    a += core::cross(loop[j], loop[i]);
  return 0.5 * a;
}

// Looks for ground from 1 m above p, over a distance of 2 m, and accepts it within 5 cm of p.y.
// The head room test starts 10 cm above p so that the ground itself, which may lie up to 5 cm
// higher than p, is not taken for an obstacle.
bool standsOnTop(const game::Site& site, core::Vec2 p) {
  double gy = 0.0;
  if (!site.terrain.groundBelow({p.x, p.y + 1.0}, 2.0, &gy, nullptr)) return false;
  if (std::abs(gy - p.y) > 0.05) return false;
  return !site.terrain.segmentHits({p.x, p.y + 0.1}, {p.x, p.y + 2.0});
}

// Broken traits are collected rather than stopping at the first, so one run shows them together.
// Only two things end the check early: text that does not parse, and bounds outside their limits.
void checkTraits(int n, const std::string& text, std::vector<std::string>* errors) {
  core::LevelData d;
  std::string err;
  if (!core::parseLevel(text, &d, &err)) {
    errors->push_back("unlesbar: " + err);
    return;
  }
  // Writing the parsed level again must give the same text byte for byte, so a different spacing
  // or number format fails even where the values are equal.
  expect(core::serializeLevel(d) == text, errors, "Text nicht in Schreibform");
  const DecadeRanges& r = decadeRanges(n);
  expect(d.level == n, errors, "level %g statt %g", d.level, n);
  expect(d.world == worldOf(n), errors, "falsche Welt");
  // Level 7 may use seeds 7000 to 7399. As the offset stays below 1000, two levels can never share
  // a seed.
  expect(d.seed >= 1000u * n && d.seed <= 1000u * n + kLastSeedOffset, errors, "seed %g", d.seed);
  expect(d.padX0 == -9 && d.padX1 == 9 && d.padY == 0, errors, "pad verschoben");
  expect(d.shelterX == -25.5, errors, "shelter verschoben");
  expect(d.kind[0] >= 0 && d.kind[0] <= 5 && d.kind[1] >= 0 && d.kind[1] <= 4, errors, "kind %g %g",
         d.kind[0], d.kind[1]);
  // Kept in variables because the site is built further down only if both hold. A NaN fails these
  // comparisons too. Together the limits allow widths from 390 to 1188.02 m, so the world's own
  // width range is the tighter test.
  const bool leftOk = d.boundsLeft >= -604.04 && d.boundsLeft <= -150;
  const bool rightOk = d.boundsRight >= 240 && d.boundsRight <= 583.98;
  expect(leftOk, errors, "bounds links %g", d.boundsLeft);
  expect(rightOk, errors, "bounds rechts %g", d.boundsRight);

  const Counts c = countsOf(d);
  inRange(d.boundsRight - d.boundsLeft, r.width, "Breite", errors);
  inRange(c.stranded, r.stranded, "Astronauten", errors);
  inRange(c.crystals, r.crystals, "Kristalle", errors);
  inRange(c.glimmers, r.glimmers, "Glimmer", errors);
  inRange(c.drips, r.drips, "Tropfen", errors);
  inRange(d.cannons.size(), r.cannons, "Kanonen", errors);
  inRange(d.tanks.size(), r.tanks, "Panzer", errors);
  inRange(d.drones.size(), r.drones, "Drohnen", errors);
  inRange(d.soldiers.size(), r.soldiers, "Soldaten", errors);
  inRange(d.launchers.size(), r.launchers, "Werfer", errors);
  inRange(d.crates.size(), r.crates, "Kisten", errors);
  inRange(d.loot.size(), r.loot, "Beute", errors);
  inRange(d.loops.size(), r.outlines, "Umrisse", errors);
  // Bytes divided by 1024: the first world's 4.4 to 13.6 admits texts of 4506 to 13926 bytes.
  inRange(text.size() / 1024.0, r.textKb, "Text-KB", errors);
  expect(c.stranded >= 1 && !d.loot.empty(), errors, "kein Astronaut oder keine Beute");

  // Enemy kinds arrive at fixed levels: none before, at least one on that level.
  const auto firstAt = [&](size_t count, int first, const char* what) {
    char fmt[96];
    std::snprintf(fmt, sizeof fmt, "%s: %%g in Level %%g", what);
    if (n < first) expect(count == 0, errors, fmt, count, n);
    if (n == first) expect(count > 0, errors, fmt, count, n);
  };
  firstAt(d.cannons.size(), kFirstCannon, "Kanonen");
  firstAt(d.soldiers.size(), kFirstSoldier, "Soldaten");
  firstAt(d.tanks.size(), kFirstTank, "Panzer");
  firstAt(d.launchers.size(), kFirstLauncher, "Werfer");
  firstAt(d.drones.size(), kFirstDrone, "Drohnen");

  // Only the three kinds of core::DecoKind are drawn or touched; the sizes are those the
  // generator gives (crystals 0.6-1.15, glimmers 0.7-1.4, drips 0.8-1.2), the angles a direction
  // written within a turn either way.
  for (const auto& k : d.decos) {
    expect(k.kind >= static_cast<int>(core::DecoKind::Crystal) &&
               k.kind <= static_cast<int>(core::DecoKind::Drip),
           errors, "Deko-Art %.0f bei %g %g", k.kind, k.pos.x, k.pos.y);
    expect(k.size >= kMinDecoSize && k.size <= kMaxDecoSize, errors, "Deko-Groesse %g bei %g %g",
           k.size, k.pos.x, k.pos.y);
    expect(std::abs(k.angle) <= 360, errors, "Deko-Winkel %g bei %g %g", k.angle, k.pos.x, k.pos.y);
  }
  for (const auto& l : d.loot) {
    expect(l.kind == core::LootKind::Fuel || l.kind == core::LootKind::Shield, errors,
           "Beute-Art %g", static_cast<int>(l.kind));
  }
  for (const auto& k : d.crates) {
    // Kind 0 holds an amount in steps of 5, so 45 passes and 47 fails; the other kinds hold a
    // single item.
    if (k.kind == 0) {
      expect(k.amount >= 15 && k.amount <= 100 && k.amount % 5 == 0, errors, "Kiste %g", k.amount);
    } else {
      expect(k.kind >= 1 && k.kind <= 4 && k.amount == 1, errors, "Kiste Art %g Menge %g", k.kind,
             k.amount);
    }
  }
  for (const auto& s : d.soldiers) expect(s.hp == 1, errors, "Soldat hp %g", s.hp);
  for (const auto& t : d.tanks) expect(t.hp >= 2 && t.hp <= 5, errors, "Panzer hp %g", t.hp);
  for (const auto& t : d.drones) expect(t.hp >= 3 && t.hp <= 4, errors, "Drohne hp %g", t.hp);
  for (const auto& t : d.launchers) expect(t.hp >= 2 && t.hp <= 4, errors, "Werfer hp %g", t.hp);

  // The first outline is the ground: it spans the bounds, counter-clockwise.
  if (!d.loops.empty()) {
    // The start values lie beyond any real coordinate, so the first point replaces both. An
    // outline without points keeps them and fails the span test, and its area of 0 fails the
    // orientation test.
    double lo = 1e18, hi = -1e18;
    for (const auto& p : d.loops[0]) {
      lo = std::min(lo, p.x);
      hi = std::max(hi, p.x);
    }
    expect(lo <= d.boundsLeft && hi >= d.boundsRight, errors, "erster Umriss %g..%g", lo, hi);
    expect(signedArea(d.loops[0]) > 0, errors, "erster Umriss nicht gegen den Uhrzeigersinn");
  }

  expect(d.hasOutpost == hasOutpost(n), errors, "Aussenposten falsch");
  // The site's profiles span the bounds: reversed or astronomically wide ones are already an
  // error above, and the checks on the site would only be slow or meaningless.
  if (!leftOk || !rightOk) return;
  const game::Site site = game::siteFromLevel(d);
  if (d.hasOutpost) {
    int caged = 0;
    // Counts the astronauts of the built site, not those of the parsed record; one inside the cage
    // is enough.
    for (const auto& p : site.stranded) caged += game::inOutpostCage(site, p) ? 1 : 0;
    expect(caged >= 1, errors, "kein Astronaut im Kaefig");
  }
  // The base stands on flat ground at 0 with free air above.
  for (double x = -37.0; x <= 32.0; x += 0.5) {
    // Far from 0, so that a column where no ground is found fails instead of passing as flat.
    double gy = -1e9;
    site.terrain.groundBelow({x, 60.0}, 120.0, &gy, nullptr);
    expect(std::abs(gy) < 1e-6, errors, "Basis nicht eben bei x %g (%g)", x, gy);
    // One line is enough: a shifted base would otherwise report up to 139 columns.
    if (std::abs(gy) >= 1e-6) break;
  }
  for (const auto& p : site.stranded) {
    expect(standsOnTop(site, p), errors, "Astronaut bei %g %g steht nicht frei", p.x, p.y);
  }
}

// Levels 1 to 10 return the zeroed upgrades. For level 12 the XP of levels 1 to 11 is summed and
// spent in one go. strandedBefore may be longer than needed, since entries from level n on are not
// read; where it is shorter, the absent levels add nothing.
game::UpgradeLevels scheduledUpgrades(int n, const std::vector<int>& strandedBefore) {
  game::UpgradeLevels lv{};
  if (n > 10) {
    // XP of the earlier levels: every rescue plus the no-loss bonus (fuel and
    // time bonuses left out).
    constexpr double kNoBonus = std::numeric_limits<double>::infinity();
    long long xp = 0;
    // The size test keeps strandedBefore[l - 1] within the list.
    for (int l = 1; l < n && l <= static_cast<int>(strandedBefore.size()); ++l) {
      // Widened before the multiplication, so the product is formed in long long rather than int.
      xp += static_cast<long long>(game::xpPerRescue(l)) * strandedBefore[l - 1] +
            game::levelBonus(l, 0, kNoBonus, kNoBonus);
    }
    buyUpgrades(lv, xp);
  }
  return lv;
}

// The career decides the upgrades, and flightShip turns it into the values flown in level n.
core::ShipSpec scheduledShip(int n, const std::vector<int>& strandedBefore) {
  return game::flightShip(scheduledCareer(n, 0, strandedBefore), n);
}

}  // namespace levelkit
