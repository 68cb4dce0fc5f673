// The progression figures per world, from the level texts and the careers' flights, and the
// rules of depth, size and difficulty they are held to.
#include "levelkit/progression.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/world.h"
#include "levelkit/cave_figures.h"
#include "levelkit/traits.h"

namespace levelkit {

namespace {

// Means of one world's levels; a world counts only with all its levels given.
struct World {
  // The mean fields hold plain sums until worldsOf divides them, while longest, longestHard,
  // largest and deepestLevel are running maxima. Sums from the text are divided by levels, sums
  // from flights by flown, so a level without a flight does not pull a flight mean towards zero.
  int levels = 0, flown = 0, flownHard = 0;
  double deepest = 0.0, fill = 0.0, route = 0.0, narrowest = 0.0, fuelMargin = 0.0, threat = 0.0,
         longest = 0.0, longestHard = 0.0;
  int largestLevel = 0, largest = 0;
  double deepestLevel = 0.0;  // the deepest astronaut of all its levels
  // A range that starts or ends inside a world leaves it with fewer than ten levels, and its means
  // would not compare fairly with a full world's.
  bool whole() const { return levels == 10; }
  bool wholeFlown() const { return whole() && flown == levels; }
  bool wholeFlownHard() const { return whole() && flownHard == levels; }
};

// Collects in one pass and divides in a second. Worlds with missing levels get figures too, for
// the table; the callers test whole() or wholeFlown() before they judge by them.
std::vector<World> worldsOf(const std::vector<LevelProgress>& levels) {
  std::vector<World> w(core::kWorldCount);
  for (const LevelProgress& l : levels) {
    World& x = w[decadeOf(l.level)];
    ++x.levels;
    x.deepest += l.deepest;
    x.fill += l.fill;
    x.deepestLevel = std::max(x.deepestLevel, l.deepest);
    // Strictly greater, so of equal systems the level given first keeps its place in largestLevel.
    // The finale rule allows for that.
    if (l.largest > x.largest) {
      x.largest = l.largest;
      x.largestLevel = l.level;
    }
    if (l.flown) {
      ++x.flown;
      x.route += l.route;
      x.narrowest += l.narrowest;
      x.fuelMargin += l.fuelMargin;
      x.threat += l.threat;
      x.longest = std::max(x.longest, l.time);
    }
    if (l.flownHard) {
      ++x.flownHard;
      x.longestHard = std::max(x.longestHard, l.timeHard);
    }
  }
  for (World& x : w) {
    if (x.levels > 0) {
      x.deepest /= x.levels;
      x.fill /= x.levels;
    }
    // A world that was given but not flown keeps zeros here instead of dividing by zero.
    if (x.flown > 0) {
      x.route /= x.flown;
      x.narrowest /= x.flown;
      x.fuelMargin /= x.flown;
      x.threat /= x.flown;
    }
  }
  return w;
}

// Every argument travels as a double, so fmt may hold only floating conversions: whole numbers are
// printed with %.0f, and a %d would read the wrong type.
std::string format(const char* fmt, double a = 0, double b = 0, double c = 0, double d = 0) {
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
  return buf;
}

// One rule over each pair of whole worlds in a row: holds(world, the one before) on every pair.
template <typename Holds, typename Value>
ProgressRule overWorlds(const std::vector<World>& w, const char* name, bool needFlight, Holds holds,
                        Value value, const char* unit) {
  // Starts as passed and is turned by the first pair that breaks the rule; later breaches only add
  // to the detail.
  ProgressRule r{name, false, true, ""};
  for (int k = 1; k < core::kWorldCount; ++k) {
    const World &a = w[k - 1], &b = w[k];
    // A world that is not whole drops both pairs it belongs to. Its neighbours are not compared
    // with each other across the gap.
    if (needFlight ? !(a.wholeFlown() && b.wholeFlown()) : !(a.whole() && b.whole())) continue;
    r.measured = true;
    // The later world goes first, the one before it second; the lambdas below rely on that order.
    if (holds(b, a)) continue;
    r.ok = false;
    char buf[128];
    // The unit is passed through %s, so a unit such as " %" is printed as it stands and not read
    // as a conversion.
    std::snprintf(buf, sizeof buf, "%s%s %.1f%s nach %s %.1f%s", r.detail.empty() ? "" : ", ",
                  core::kWorlds[k].name, value(b), unit, core::kWorlds[k - 1].name, value(a), unit);
    r.detail += buf;
  }
  // With no pair to compare, nothing was proven: ok must not keep its initial true.
  if (!r.measured) r.ok = false;
  return r;
}

}  // namespace

// Union-find over all pairs, so nearness chains. People at x = 0, 15 and 30 share one room,
// although the outer two are 30 m apart, because each is within 20 m of the middle one; a fourth
// at x = 60 makes a second room.
int roomsOf(const std::vector<core::Vec2>& people) {
  const size_t n = people.size();
  std::vector<size_t> parent(n);
  std::iota(parent.begin(), parent.end(), 0);
  // Follows parents up to the group's representative and shortens the path on the way, which keeps
  // later lookups quick.
  const auto root = [&](size_t x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  };
  for (size_t a = 0; a < n; ++a)
    for (size_t b = a + 1; b < n; ++b)
      if (core::distance(people[a], people[b]) <= kRoomApart) parent[root(a)] = root(b);
  int rooms = 0;
  // Just one member of each group is its own parent, so counting those counts the rooms. An empty
  // list gives 0.
  for (size_t a = 0; a < n; ++a) rooms += root(a) == a ? 1 : 0;
  return rooms;
}

// Fills only what the level text yields; the flight fields keep their defaults until
// progressFigures adds them.
LevelProgress progressOf(int n, const core::LevelData& level) {
  LevelProgress p;
  p.level = n;
  std::vector<core::Vec2> people = level.stranded;
  people.insert(people.end(), level.stranded2.begin(), level.stranded2.end());
  // Heights below the pad are negative, hence the sign. With nobody below it, deepest stays 0.
  for (const core::Vec2 q : people) p.deepest = std::max(p.deepest, -q.y);
  p.rooms = roomsOf(people);
  const CaveFigures f = caveFigures(level);
  p.largest = f.largest;
  p.fill = f.fill;
  return p;
}

// A text that does not parse gets no entry, so its world is not whole and the rules that need that
// world pass over it. first must be at least 1, since level n is read from texts[n - 1].
std::vector<LevelProgress> progressFigures(const std::vector<std::string>& texts,
                                           const std::vector<Campaign>& campaigns, int first,
                                           int last) {
  std::vector<LevelProgress> out;
  for (int n = first; n <= last && n <= static_cast<int>(texts.size()); ++n) {
    core::LevelData d;
    if (!core::parseLevel(texts[n - 1], &d, nullptr)) continue;
    LevelProgress p = progressOf(n, d);
    for (const Campaign& c : campaigns) {
      if (c.difficulty > 1 || n > static_cast<int>(c.levels.size())) continue;
      const LevelCheck& l = c.levels[n - 1];
      // Asks for the flight alone, not for the level's overall ok: a level rejected for broken
      // rock still gives its flight figures. A failed flight leaves flown false, which keeps its
      // whole world out of the flight rules.
      if (!l.flight.ok) continue;
      if (c.difficulty == 0) {
        p.flown = true;
        p.route = l.flight.routeLength;
        p.narrowest = l.flight.narrowest;
        p.fuelMargin = l.flight.fuelMargin;
        // The proof's threat estimate: fire along the flown route and the outpost fight.
        p.threat = l.worstDamage + l.fightDamage;
        p.time = l.flight.time;
      } else {
        p.flownHard = true;
        p.timeHard = l.flight.time;
      }
    }
    out.push_back(p);
  }
  return out;
}

// Each rule is added even when it could not be measured, so the list has the same length and order
// for any input.
std::vector<ProgressRule> progressionRules(const std::vector<LevelProgress>& levels) {
  const std::vector<World> w = worldsOf(levels);
  std::vector<ProgressRule> rules;
  // After a world with a mean of 50 m, the next one passes from 45 m on.
  rules.push_back(overWorlds(
      w, "tiefster Astronaut faellt nie um mehr als 10 %", false,
      [](const World& b, const World& a) { return b.deepest >= (1.0 - kMaxDepthFall) * a.deepest; },
      [](const World& x) { return x.deepest; }, " m"));
  {
    ProgressRule r{"io hat die tiefsten Astronauten", false, false, ""};
    const World& io = w[core::kWorldCount - 1];
    if (io.whole()) {
      r.measured = r.ok = true;
      for (int k = 0; k + 1 < core::kWorldCount; ++k) {
        // An equal depth passes; only a world strictly deeper than io breaks the rule.
        if (w[k].levels == 0 || w[k].deepest <= io.deepest) continue;
        r.ok = false;
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s %.1f m tiefer als io %.1f m", core::kWorlds[k].name,
                      w[k].deepest, io.deepest);
        r.detail = buf;
      }
    }
    rules.push_back(r);
  }
  // The finale.
  const LevelProgress* last = nullptr;
  // Points into levels, and stays null when the range leaves out the last level; the finale rules
  // then remain unmeasured.
  for (const LevelProgress& l : levels)
    if (l.level == kLevels) last = &l;
  {
    ProgressRule r{"Level 100 hat das groesste Hoehlensystem seiner Welt", false, false, ""};
    const World& io = w[decadeOf(kLevels)];
    if (last && io.whole()) {
      r.measured = true;
      // The second test settles a tie: if an earlier level of io has the same area, largestLevel
      // names that one, yet the finale still passes.
      r.ok = io.largestLevel == kLevels || last->largest >= io.largest;
      r.detail = format("%.0f m², groesstes %.0f m² in Level %.0f", last->largest, io.largest,
                        io.largestLevel);
    }
    rules.push_back(r);
  }
  {
    ProgressRule r{"Level 100 so tief wie das tiefste Level von eris", false, false, ""};
    const World& eris = w[decadeOf(kLevels) - 1];
    if (last && eris.whole()) {
      r.measured = true;
      // Measured against the single deepest level of the world before, not against its mean.
      r.ok = last->deepest >= eris.deepestLevel;
      r.detail = format("%.1f m, eris bis %.1f m", last->deepest, eris.deepestLevel);
    }
    rules.push_back(r);
  }
  {
    ProgressRule r{"Level 100: Astronauten in mehreren Raeumen", false, false, ""};
    // Needs only the level itself, so this rule is measured even when the rest of its world was
    // not given.
    if (last) {
      r.measured = true;
      r.ok = last->rooms >= kFinaleRooms;
      r.detail = format("%.0f Raeume (verlangt %.0f)", last->rooms, kFinaleRooms);
    }
    rules.push_back(r);
  }
  // After a mean route of 1000 m, 950 m is enough. In this and the next three rules an equal
  // figure passes.
  rules.push_back(overWorlds(
      w, "Weg je Welt mindestens 95 % der Welt davor", true,
      [](const World& b, const World& a) { return b.route >= kMinRouteShare * a.route; },
      [](const World& x) { return x.route; }, " m"));
  rules.push_back(overWorlds(
      w, "engster Durchgang je Welt nicht breiter als davor", true,
      [](const World& b, const World& a) { return b.narrowest <= a.narrowest; },
      [](const World& x) { return x.narrowest; }, " m"));
  rules.push_back(overWorlds(
      w, "Bedrohung je Welt steigt", true,
      [](const World& b, const World& a) { return b.threat >= a.threat; },
      [](const World& x) { return x.threat; }, ""));
  // The rule compares the raw shares; the factor 100 only serves the printed detail.
  rules.push_back(overWorlds(
      w, "Tankrest an der engsten Stelle faellt", true,
      [](const World& b, const World& a) { return b.fuelMargin <= a.fuelMargin; },
      [](const World& x) { return 100.0 * x.fuelMargin; }, " %"));
  {
    ProgressRule r{"ab der dritten Welt Hoehlenluft mindestens 14 % der Felsbox", false, true, ""};
    // Each world is held to the fixed share on its own, so one missing world does not keep its
    // neighbours from being measured.
    for (int k = kFirstFilledWorld; k < core::kWorldCount; ++k) {
      if (!w[k].whole()) continue;
      r.measured = true;
      if (w[k].fill >= kMinFill) continue;
      r.ok = false;
      char buf[64];
      std::snprintf(buf, sizeof buf, "%s%s %.1f %%", r.detail.empty() ? "" : ", ",
                    core::kWorlds[k].name, 100.0 * w[k].fill);
      r.detail += buf;
    }
    if (!r.measured) r.ok = false;
    rules.push_back(r);
  }
  for (int hard = 0; hard < 2; ++hard) {
    ProgressRule r{
        hard ? "laengster Flug bei hard unter 17 min" : "laengster Flug bei normal unter 15 min",
        false, true, ""};
    double longest = 0.0;
    int at = 0;
    // One flown level is enough to measure this, whole worlds are not needed.
    for (const LevelProgress& l : levels) {
      if (!(hard ? l.flownHard : l.flown)) continue;
      r.measured = true;
      const double t = hard ? l.timeHard : l.time;
      if (t > longest) {
        longest = t;
        at = l.level;
      }
    }
    if (r.measured) {
      // The limit itself fails: 900 s at normal or 1020 s at hard is already too long.
      r.ok = longest < (hard ? kMaxFlightHard : kMaxFlightNormal);
      r.detail = format("%.0f s in Level %.0f", longest, at);
    } else {
      r.ok = false;
    }
    rules.push_back(r);
  }
  return rules;
}

// The table also shows worlds given only in part, averaged over the levels there are, whereas most
// rules below it wait for whole worlds.
std::vector<ProgressRule> reportProgression(std::FILE* out,
                                            const std::vector<LevelProgress>& levels) {
  const std::vector<World> w = worldsOf(levels);
  std::fprintf(out,
               "Fortschritt je Welt (Mittel): tiefster Astronaut, Fuellung, Weg, engster "
               "Durchgang, Bedrohung, Tankrest, laengster Flug normal/hard, groesstes System\n");
  for (int k = 0; k < core::kWorldCount; ++k) {
    const World& x = w[k];
    if (x.levels == 0) continue;
    std::fprintf(out, "  %-9s %6.1f m %5.1f%%", core::kWorlds[k].name, x.deepest, 100.0 * x.fill);
    if (x.flown > 0) {
      std::fprintf(out, " %6.0f m %5.1f m %6.1f %5.1f%% %5.0f s", x.route, x.narrowest, x.threat,
                   100.0 * x.fuelMargin, x.longest);
    } else {
      std::fprintf(out, "  (nicht geflogen)");
    }
    if (x.flownHard > 0) std::fprintf(out, " /%5.0f s", x.longestHard);
    std::fprintf(out, " %6d m² (Level %d)\n", x.largest, x.largestLevel);
  }
  const std::vector<ProgressRule> rules = progressionRules(levels);
  for (const ProgressRule& r : rules) {
    // measured is asked first, because an unmeasured rule also has ok false and would otherwise
    // show as FAIL.
    const char* mark = !r.measured ? "--  " : r.ok ? "OK  " : "FAIL";
    std::fprintf(out, "  [%s] %s%s%s\n", mark, r.name.c_str(), r.detail.empty() ? "" : ": ",
                 r.detail.c_str());
  }
  return rules;
}

}  // namespace levelkit
