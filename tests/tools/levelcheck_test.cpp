// The level proof rejects broken copies of real levels, names every failing level, and its
// career books and spends by the game's own rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/angles.h"
#include "core/level.h"
#include "game/combat.h"
#include "game/difficulty.h"
#include "game/flight_booking.h"
#include "game/level_cache.h"
#include "game/levels.h"
#include "game/upgrades.h"
#include "levelkit/autopilot.h"
#include "levelkit/campaign.h"
#include "levelkit/check.h"
#include "levelkit/proof.h"
#include "levelkit/traits.h"

namespace {

using core::kPi;

core::LevelData parsed(int n) {
  core::LevelData d;
  EXPECT_TRUE(core::parseLevel(game::kLevelTexts[n - 1], &d, nullptr)) << n;
  return d;
}

core::ShipSpec shipFor(int n) {
  std::vector<int> stranded;
  for (int l = 1; l <= game::kLevelTextCount; ++l) {
    stranded.push_back(levelkit::countsOf(parsed(l)).stranded);
  }
  return levelkit::scheduledShip(n, stranded);
}

std::string allErrors(const levelkit::LevelCheck& c) {
  std::string s;
  for (const auto& e : c.errors) s += e + "\n";
  for (const auto& e : c.rock) s += e + "\n";
  return s;
}

// The air seen from c out to radius, as an outline a hair inside it: added to the level,
// it turns exactly that air into rock.
std::vector<core::Vec2> visibleAir(const game::Site& site, core::Vec2 c, double radius) {
  // Few enough points that a handful of plugs keep the text within its size: the check would
  // name the size before the closed way.
  constexpr int kPoints = 60;
  std::vector<core::Vec2> loop;
  for (int k = 0; k < kPoints; ++k) {
    const core::Vec2 dir{std::cos(2 * kPi * k / kPoints), std::sin(2 * kPi * k / kPoints)};
    double d = radius;
    for (double t = 0.2; t <= radius; t += 0.2) {
      if (site.terrain.inside(c + dir * t)) {
        d = t - 0.3;
        break;
      }
    }
    loop.push_back(c + dir * std::max(d, 0.1));
  }
  return loop;
}

core::Vec2 hoverOver(const core::ShipSpec& spec, double x, double groundY) {
  return {x, core::restingOnGround(spec, x, groundY, 0.0).pos.y + levelkit::kHoverHeight};
}

// Plugs the passages on the way to the deepest astronaut until no way is left.
void plugShaft(core::LevelData& d, const core::ShipSpec& spec) {
  core::Vec2 deepest{0, 1e9};
  for (const core::Vec2 p : game::siteFromLevel(d).stranded) {
    if (p.y < deepest.y) deepest = p;
  }
  for (int plug = 0; plug < 8; ++plug) {
    const game::Site site = game::siteFromLevel(d);
    const levelkit::FreeMap map = levelkit::buildFreeMap(site);
    levelkit::LandingSpot spot;
    ASSERT_TRUE(levelkit::findLandingSpot(site, map, spec, deepest, &spot));
    const auto route =
        levelkit::planRoute(map, hoverOver(spec, 0.5 * (site.padX0 + site.padX1), site.padY),
                            hoverOver(spec, spot.x, spot.groundY));
    if (route.empty()) return;
    // The tightest place of the way under rock, well clear of both ends.
    double total = 0;
    for (size_t i = 1; i < route.size(); ++i) total += core::distance(route[i - 1], route[i]);
    core::Vec2 best;
    double bestClear = 1e9, along = 0;
    for (size_t i = 1; i < route.size(); ++i) {
      const double len = core::distance(route[i - 1], route[i]);
      for (double t = 0; t < len; t += 0.5) {
        const core::Vec2 q = route[i - 1] + (route[i] - route[i - 1]) * (t / len);
        const double c = map.clearanceAt(q);
        if (along + t > 20 && along + t < total - 20 && c < bestClear &&
            site.terrain.segmentHits(q, q + core::Vec2{0, 300})) {
          bestClear = c;
          best = q;
        }
      }
      along += len;
    }
    ASSERT_LT(bestClear, 1e9) << "no way under rock to plug";
    d.loops.push_back(visibleAir(site, best, std::min(2.5 * bestClear + 2, 12.0)));
  }
  FAIL() << "the way stays open after every plug";
}

// A closed hollow in solid rock, with an astronaut moved onto its floor.
void sealPocket(core::LevelData& d) {
  const game::Site site = game::siteFromLevel(d);
  // A fine search: the caves leave solid rock only in patches between them.
  for (double y = -30; y > site.terrain.lo.y + 20; y -= 4) {
    for (double x = d.boundsLeft + 40; x < d.boundsRight - 40; x += 6) {
      bool solid = true;
      for (double v = -12; v <= 12 && solid; v += 2) {
        for (double u = -26; u <= 26 && solid; u += 2) solid = site.terrain.inside({x + u, y + v});
      }
      if (!solid) continue;
      d.loops.push_back({{x - 20, y - 7}, {x - 20, y + 7}, {x + 20, y + 7}, {x + 20, y - 7}});
      if (!d.stranded.empty()) {
        d.stranded[0] = {x, y - 7};
      } else {
        d.stranded2[0] = {x, y - 7};
      }
      return;
    }
  }
  FAIL() << "no solid rock for a pocket";
}

// An arch of rock over the base pad, its feet just above the ground.
void domeOverBase(core::LevelData& d) {
  std::vector<core::Vec2> loop;
  const core::Vec2 c{-2.5, 0.3};
  for (int k = 0; k <= 36; ++k)
    loop.push_back(c + 30.0 * core::Vec2{std::cos(kPi * k / 36), std::sin(kPi * k / 36)});
  for (int k = 36; k >= 0; --k)
    loop.push_back(c + 26.0 * core::Vec2{std::cos(kPi * k / 36), std::sin(kPi * k / 36)});
  d.loops.push_back(loop);
}

void dropCagedAstronaut(core::LevelData& d) {
  const game::Site site = game::siteFromLevel(d);
  for (auto* list : {&d.stranded, &d.stranded2}) {
    std::erase_if(*list, [&](core::Vec2 p) { return game::inOutpostCage(site, p); });
  }
}

// Sinks the outpost's first guard cannon or tank deep into the rock under it.
void buryGuard(core::LevelData& d) {
  const game::Site site = game::siteFromLevel(d);
  const auto sink = [&](core::Vec2 p) {
    core::Vec2 q = p;
    while (!site.terrain.inside(q + core::Vec2{0, 4}) && q.y > site.terrain.lo.y + 10) q.y -= 1;
    return q - core::Vec2{0, 3};
  };
  for (auto& c : d.cannons) {
    if (!game::outpostGuard(site, c.pos)) continue;
    c.pos = sink(c.pos);
    return;
  }
  for (auto& t : d.tanks) {
    if (!game::outpostGuard(site, {0.5 * (t.x0 + t.x1), t.y})) continue;
    t.y = sink({0.5 * (t.x0 + t.x1), t.y}).y;
    return;
  }
  FAIL() << "no guard cannon or tank";
}

// The first outpost level whose guards include a cannon or a tank.
int outpostWithBuriableGuard() {
  for (int n = 13; n <= game::kLevelTextCount; ++n) {
    const core::LevelData d = parsed(n);
    if (!d.hasOutpost) continue;
    const game::Site site = game::siteFromLevel(d);
    for (const auto& c : d.cannons) {
      if (game::outpostGuard(site, c.pos)) return n;
    }
    for (const auto& t : d.tanks) {
      if (game::outpostGuard(site, {0.5 * (t.x0 + t.x1), t.y})) return n;
    }
  }
  return 0;
}

int firstOutpost() {
  for (int n = 1; n <= game::kLevelTextCount; ++n) {
    if (parsed(n).hasOutpost) return n;
  }
  return 0;
}

// The deepest level of the first world: its caves have shafts to plug.
int deepCaveLevel() {
  int best = 5;
  double deepest = 0;
  for (int n = 5; n <= 10; ++n) {
    for (const core::Vec2 p : game::siteFromLevel(parsed(n)).stranded) {
      if (p.y < deepest) {
        deepest = p.y;
        best = n;
      }
    }
  }
  return best;
}

struct Broken {
  const char* name;
  std::function<int()> level;
  std::function<void(core::LevelData&, const core::ShipSpec&)> breakIt;
  std::vector<const char*> anyOf;  // the errors one of which must name the fault
};

TEST(LevelCheck, RejectsBrokenCopiesOfRealLevels) {
  const Broken cases[] = {
      {"astronaut inside rock",
       [] { return 5; },
       [](core::LevelData& d, const core::ShipSpec&) {
         auto& list = d.stranded.empty() ? d.stranded2 : d.stranded;
         list[0].y -= 3.0;
       },
       {"steht nicht frei"}},
      {"plugged shaft", deepCaveLevel, plugShaft, {"kein Weg", "Landeplatz"}},
      {"sealed pocket",
       [] { return 8; },
       [](core::LevelData& d, const core::ShipSpec&) { sealPocket(d); },
       {"kein Weg", "Landeplatz"}},
      {"dome over the base",
       [] { return 1; },
       [](core::LevelData& d, const core::ShipSpec&) { domeOverBase(d); },
       {"Basis nicht eben"}},
      {"missing caged astronaut",
       firstOutpost,
       [](core::LevelData& d, const core::ShipSpec&) { dropCagedAstronaut(d); },
       {"kein Astronaut im Kaefig"}},
      {"buried guard",
       outpostWithBuriableGuard,
       [](core::LevelData& d, const core::ShipSpec&) { buryGuard(d); },
       {"Wache"}},
      {"crumb in the sky",
       [] { return 1; },
       [](core::LevelData& d, const core::ShipSpec&) {
         d.loops.push_back({{100, 40}, {100.04, 40}, {100.04, 40.01}, {100, 40.01}});
       },
       {"Kruemel: Umriss Zeile"}},
      {"cannon aimed into the ground",
       [] { return levelkit::kFirstCannon; },
       [](core::LevelData& d, const core::ShipSpec&) { d.cannons[0].angle += 180; },
       {"Kanone Zeile"}},
  };
  for (const Broken& b : cases) {
    SCOPED_TRACE(b.name);
    const int n = b.level();
    ASSERT_GT(n, 0);
    const core::ShipSpec spec = shipFor(n);
    core::LevelData d = parsed(n);
    b.breakIt(d, spec);
    if (testing::Test::HasFatalFailure()) continue;
    const levelkit::LevelCheck c = levelkit::checkLevel(n, core::serializeLevel(d), spec);
    EXPECT_FALSE(c.ok);
    const std::string errors = allErrors(c);
    bool named = false;
    for (const char* want : b.anyOf) named = named || errors.find(want) != std::string::npos;
    EXPECT_TRUE(named) << "level " << n << ":\n" << errors;
  }
}

TEST(LevelCheck, IntactOutpostLevelPassesWithTheFightFlown) {
  const int n = firstOutpost();
  const levelkit::LevelCheck c = levelkit::checkLevel(n, game::kLevelTexts[n - 1], shipFor(n));
  // Its rock is held to its rules with every other level's (LevelTexts.HoldNoBrokenRock).
  ASSERT_TRUE(c.errors.empty()) << allErrors(c);
  // The cage opened only because the guards went down.
  EXPECT_GT(c.flight.guards, 0);
  EXPECT_GE(c.flight.kills, c.flight.guards);
  EXPECT_EQ(c.flight.delivered, c.stranded);
}

TEST(LevelCheck, NamesEveryFailingLevel) {
  std::vector<std::string> texts;
  for (int n = 1; n <= 4; ++n) {
    core::LevelData d = parsed(n);
    if (n == 2 || n == 4) {
      auto& list = d.stranded.empty() ? d.stranded2 : d.stranded;
      list[0].y -= 3.0;
    }
    texts.push_back(core::serializeLevel(d));
  }
  const levelkit::Campaign c = levelkit::flyCampaign(texts, 0, 4);
  EXPECT_EQ(c.passed, 2);
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  const std::vector<int> failed = levelkit::reportProof(out, {c}, 1, 4);
  std::rewind(out);
  std::string text;
  for (int ch = std::fgetc(out); ch != EOF; ch = std::fgetc(out)) text += static_cast<char>(ch);
  std::fclose(out);
  EXPECT_EQ(failed, (std::vector<int>{2, 4}));
  EXPECT_NE(text.find("normal level 2:"), std::string::npos) << text;
  EXPECT_NE(text.find("normal level 4:"), std::string::npos) << text;
  EXPECT_NE(text.find("nicht bestanden: 2 4"), std::string::npos) << text;
  EXPECT_NE(text.find("normal: 2 von 4"), std::string::npos) << text;
}

TEST(Campaign, RepairsWithXpAtTheHangarPriceBeforeBuying) {
  struct Case {
    long long xp;
    double missing;
    double missingAfter;
    long long spentOnRepair;
  };
  // As the hangar: half a point or less is not offered, and damage stored beyond the ship's
  // 100 points is repaired as the whole shield.
  for (const Case& k : {Case{10, 25.5, 15.5, 10}, Case{100, 2.2, 0.0, 3}, Case{0, 8.0, 8.0, 0},
                        Case{50, 0.0, 0.0, 0}, Case{1, 0.3, 0.3, 0}, Case{120, 150.0, 0.0, 100}}) {
    game::Progress p;
    p.xp = k.xp;
    p.shieldMissing = k.missing;
    levelkit::prepareFlight(p, 5);
    EXPECT_NEAR(p.shieldMissing, k.missingAfter, 1e-9) << k.xp << " " << k.missing;
    long long upgrades = 0;
    for (int u = 0; u < game::kUpgradeCount; ++u) {
      for (int l = 0; l < p.upgrades[u]; ++l) upgrades += game::nextCost(game::Upgrade(u), l);
    }
    EXPECT_EQ(p.xp + upgrades, k.xp - k.spentOnRepair);
    EXPECT_GE(p.xp, 0);
  }
}

}  // namespace

namespace {

// Level 1 with its ground replaced: a vertical shaft of the given width from the surface
// at x 60 down into a chamber where one astronaut waits.
game::Site shaftSite(double width) {
  core::LevelData d = parsed(1);
  d.decos.clear();
  d.crates.clear();
  d.loot.clear();
  d.stranded = {{88, -45}};
  d.stranded2.clear();
  const double l = d.boundsLeft - 10, r = d.boundsRight + 10, x0 = 60, x1 = 60 + width;
  d.loops = {{{l, -200},
              {r, -200},
              {r, 0},
              {x1, 0},
              {x1, -30},
              {105, -30},
              {105, -45},
              {45, -45},
              {45, -30},
              {x0, -30},
              {x0, 0},
              {l, 0}}};
  return game::siteFromLevel(d);
}

TEST(Autopilot, SqueezesThroughAnEightMetreShaftButNotASixMetreOne) {
  const core::ShipSpec spec = shipFor(1);
  const game::Site wide = shaftSite(8.0);
  const levelkit::FlightResult f = levelkit::flyLevel(wide, spec);
  ASSERT_TRUE(f.ok) << f.error;
  EXPECT_EQ(f.rockDamage, 0.0);
  EXPECT_LT(f.narrowest, 9.0);

  const game::Site narrow = shaftSite(6.0);
  const levelkit::FlightResult g = levelkit::flyLevel(narrow, spec);
  EXPECT_FALSE(g.ok);
  EXPECT_EQ(g.error, "kein Weg");
}

}  // namespace
