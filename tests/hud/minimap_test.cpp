// The minimap: the level stretched into the interior, and which marks it shows for the radar
// stage, the astronauts' states and the outpost's side.
#include "hud/minimap.h"

#include <gtest/gtest.h>

#include "hud_flight.h"

namespace {

using hudtest::HudFlight;
using qdtest::ScreenHarness;

gfx::Rect mapRect() {
  return {1280 - 18 - 340, 18, 340, 124};
}

TEST(MinimapTransform, StretchesTheLevelIntoTheInterior) {
  HudFlight f;
  const gfx::MapTransform t = gfx::mapTransform(mapRect(), f.site, 1);
  EXPECT_DOUBLE_EQ(t.inner.w, 324);
  EXPECT_DOUBLE_EQ(t.inner.h, 108);
  EXPECT_DOUBLE_EQ(t.x(100), t.inner.x + t.inner.w / 2);
  EXPECT_DOUBLE_EQ(t.y(13), t.inner.y + t.inner.h / 2);
  EXPECT_DOUBLE_EQ(t.x(-100), t.inner.x);
  EXPECT_DOUBLE_EQ(t.y(40), t.inner.y);
  // A level four times as wide as high fills the same interior.
  f.site.boundsLeft = 0;
  f.site.boundsRight = 216;
  f.site.floorY = 0;
  f.site.skyTop = 54;
  const gfx::MapTransform wide = gfx::mapTransform(mapRect(), f.site, 1);
  EXPECT_DOUBLE_EQ(wide.x(216), wide.inner.x + wide.inner.w);
  EXPECT_DOUBLE_EQ(wide.y(0), wide.inner.y + wide.inner.h);
}

// The colour of the map at a world point after one frame.
struct MapShot {
  ScreenHarness h;
  gfx::HudCaches caches;
  uint32_t at(const HudFlight& f, core::Vec2 w) {
    const gfx::MapTransform t = gfx::mapTransform(mapRect(), f.site, 1);
    return h.pixel(static_cast<int>(t.x(w.x)), static_cast<int>(t.y(w.y)));
  }
  void draw(const HudFlight& f) {
    h.frame([&](app::Ctx& c) { gfx::drawMap(c, mapRect(), f.info, caches); });
  }
};

bool isRed(uint32_t p) {
  return hudtest::red(p) > 170 && hudtest::green(p) < 110;
}
bool isYellow(uint32_t p) {
  return hudtest::red(p) > 170 && hudtest::green(p) > 140 && hudtest::blue(p) < 120;
}

TEST(MinimapMarks, RadarStagesShowEnemiesThenCrates) {
  HudFlight f;
  f.info.shipPos = {250, 35};  // ship and ping well away from the marks
  game::Enemy tank;
  tank.type = game::EnemyType::Tank;
  tank.pos = {-60, 19.4};  // drawn 0.6 higher, at y = 20
  game::Enemy dead = tank;
  dead.pos = {-80, 19.4};
  dead.alive = false;
  f.combat.enemies = {tank, dead};
  game::Crate crate;
  crate.pos = {-30, 19.5};
  f.combat.crates = {crate};
  game::Crate opened = crate;
  opened.pos = {-20, 19.5};
  opened.opened = true;
  f.combat.crates.push_back(opened);
  f.info.combat = &f.combat;

  struct Case {
    int radar;
    bool enemy, crate;
  };
  for (const Case& c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}}) {
    SCOPED_TRACE(c.radar);
    MapShot s;
    f.info.radar = c.radar;
    s.draw(f);
    EXPECT_EQ(isRed(s.at(f, {-60, 20})), c.enemy) << std::hex << s.at(f, {-60, 20});
    EXPECT_EQ(isYellow(s.at(f, {-30, 20})), c.crate) << std::hex << s.at(f, {-30, 20});
    EXPECT_FALSE(isRed(s.at(f, {-80, 20})));     // dead
    EXPECT_FALSE(isYellow(s.at(f, {-20, 20})));  // opened
  }
  // Without a fight nothing of the radar shows, whatever the stage.
  MapShot s;
  f.info.combat = nullptr;
  s.draw(f);
  EXPECT_FALSE(isRed(s.at(f, {-60, 20})));
}

TEST(MinimapMarks, OnlyWaitingAndWalkingAstronautsShow) {
  HudFlight f;
  f.info.shipPos = {250, 35};
  f.addPerson({150, 0}, game::StrandedState::Waiting);
  f.addPerson({200, 0}, game::StrandedState::Aboard);
  f.addPerson({60, 0}, game::StrandedState::Walking);
  f.addPerson({-40, 0}, game::StrandedState::Delivered);
  MapShot s;
  s.draw(f);
  // The person icon's shoulders, 1u above the mapped point (x, y + 1) and 3u under its centre.
  const gfx::MapTransform t = gfx::mapTransform(mapRect(), f.site, 1);
  auto shoulders = [&](double x) {
    return s.h.pixel(static_cast<int>(t.x(x)), static_cast<int>(t.y(1) + 2));
  };
  EXPECT_TRUE(isYellow(shoulders(150))) << std::hex << shoulders(150);
  EXPECT_TRUE(isYellow(shoulders(60)));
  EXPECT_FALSE(isYellow(shoulders(200))) << std::hex << shoulders(200);
  EXPECT_FALSE(isYellow(shoulders(-40)));
}

TEST(MinimapMarks, BunkerStandsOnTheSideFacingHome) {
  for (double ox : {-50.0, 80.0}) {
    SCOPED_TRACE(ox);
    HudFlight f;
    f.info.shipPos = {250, 35};
    f.site.hasOutpost = true;
    f.site.outpost = {ox, 0};
    MapShot s;
    s.draw(f);
    const double toward = ox < 0 ? 1 : -1;  // towards x = 0
    const uint32_t near = s.at(f, {ox + toward * 22, 3});
    const uint32_t far = s.at(f, {ox - toward * 22, 3});
    EXPECT_GT(hudtest::red(near), hudtest::blue(near)) << std::hex << near;
    EXPECT_LT(hudtest::red(far), hudtest::blue(far)) << std::hex << far;
  }
}

TEST(MinimapMarks, ShipAboveTheMapShowsOnlyAnArrowAtTheTop) {
  HudFlight f;
  f.info.shipPos = {100, 80};
  MapShot s;
  s.draw(f);
  const gfx::MapTransform t = gfx::mapTransform(mapRect(), f.site, 1);
  const uint32_t arrow = s.h.pixel(static_cast<int>(t.x(100)), static_cast<int>(t.inner.y + 3));
  EXPECT_GT(hudtest::red(arrow), 200) << std::hex << arrow;
  EXPECT_GT(hudtest::green(arrow), 100) << std::hex << arrow;
}

}  // namespace
