// Crystal contact: the capsule shape, slow and hard touches, and what is passed through or skipped.
#include "game/crystals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "game/levels.h"
#include "game/ship.h"

namespace {

using core::Vec2;

core::LevelDeco crystal(Vec2 pos, double angle = 90, double size = 1) {
  return {static_cast<int>(core::DecoKind::Crystal), pos, angle, size};
}

// A probe ship whose only test points are its position (hull of one point);
// the feet are far away from every crystal.
core::ShipSpec pointShip() {
  core::ShipSpec s = game::baseShip();
  s.hull = {{0, 0}};
  s.feet = {{{-50, -50}, {50, -50}}};
  return s;
}

TEST(Crystals, CapsuleGeometry) {
  const game::Capsule c = game::crystalCapsule(crystal({10, 5}, 90, 2));
  EXPECT_NEAR(c.a.x, 10, 1e-12);
  EXPECT_NEAR(c.a.y, 5.3, 1e-12);
  EXPECT_NEAR(c.b.y, 7.3, 1e-12);
  EXPECT_DOUBLE_EQ(c.radius, 0.84);
  const game::Capsule slanted = game::crystalCapsule(crystal({0, 0}, 30, 1));
  EXPECT_NEAR(slanted.b.x, 1.15 * std::cos(M_PI / 6), 1e-12);
  EXPECT_NEAR(slanted.b.y, 0.575, 1e-12);

  Vec2 q;
  EXPECT_NEAR(game::capsuleDistance(c, {11, 6}, &q), 1 - 0.84, 1e-12);  // beside the core
  EXPECT_NEAR(q.y, 6, 1e-12);
  EXPECT_NEAR(game::capsuleDistance(c, {10, 2.3}, &q), 3 - 0.84, 1e-12);  // beyond end a
  EXPECT_EQ(q, c.a);
  EXPECT_NEAR(game::capsuleDistance(c, {10, 9.3}, nullptr), 2 - 0.84, 1e-12);  // beyond b
  EXPECT_LT(game::capsuleDistance(c, {10, 6}, nullptr), 0);                    // inside
  const game::Capsule dot{{1, 1}, {1, 1}, 0.5};  // a degenerate core is a disc
  EXPECT_NEAR(game::capsuleDistance(dot, {1, 3}, &q), 1.5, 1e-12);
}

class CrystalContact : public ::testing::Test {
 protected:
  game::Site site;
  core::ShipSpec spec = pointShip();
  core::StepEvents ev;

  void SetUp() override { site.decos = {crystal({0, 0})}; }
  // The ship's point 0.32 m right of the upright crystal's core: 0.1 m deep.
  core::ShipState touching(Vec2 vel) { return core::inFlight(spec, {0.32, 0.65}, vel, 10); }
};

TEST_F(CrystalContact, SlowTouchLosesInwardSpeedOnly) {
  core::ShipState s = touching({-0.8, 0.5});
  Vec2 contact;
  EXPECT_TRUE(game::crystalContact(site, spec, s, &contact, &ev, nullptr));
  EXPECT_NEAR(s.pos.x, 0.42 + 0.02, 1e-12);  // 0.02 m outside the surface
  EXPECT_NEAR(s.pos.y, 0.65, 1e-12);
  EXPECT_NEAR(s.vel.x, 0, 1e-12);
  EXPECT_NEAR(s.vel.y, 0.5, 1e-12);
  EXPECT_NEAR(contact.x, 0.42, 1e-12);
  EXPECT_NEAR(contact.y, 0.65, 1e-12);
  EXPECT_EQ(ev.hits, 0);
  EXPECT_EQ(s.shield, spec.maxShield);
  // Moving away from it: pushed out, speed kept.
  s = touching({0.5, 0});
  EXPECT_TRUE(game::crystalContact(site, spec, s, nullptr, &ev, nullptr));
  EXPECT_EQ(s.vel, Vec2(0.5, 0));
}

TEST_F(CrystalContact, HardTouchBouncesAndDamages) {
  core::ShipState s = touching({-3, 0});
  Vec2 contact;
  EXPECT_TRUE(game::crystalContact(site, spec, s, &contact, &ev, nullptr));
  EXPECT_NEAR(s.pos.x, 0.44, 1e-12);
  EXPECT_NEAR(s.vel.x, 1.05, 1e-12);
  EXPECT_EQ(ev.hits, 1);
  EXPECT_DOUBLE_EQ(ev.damage, spec.crashDamagePerSpeed * 3 + spec.crashDamageBase);
  EXPECT_EQ(ev.cause, core::CrashCause::HullOnRock);
  EXPECT_EQ(ev.hitPos, contact);
  EXPECT_DOUBLE_EQ(s.shield, spec.maxShield - ev.damage);

  // Without a contact output the hit is placed at the deepest test point.
  ev = {};
  s = touching({-3, 0});
  EXPECT_TRUE(game::crystalContact(site, spec, s, nullptr, &ev, nullptr));
  EXPECT_EQ(ev.hitPos, Vec2(0.32, 0.65));
}

TEST_F(CrystalContact, MinedAndOtherDecosArePassedThrough) {
  site.decos = {{static_cast<int>(core::DecoKind::Glimmer), {0, 0}, 90, 1}, crystal({0, 0})};
  core::ShipState s = touching({-3, 0});
  const std::vector<std::uint8_t> bothMined = {0, 1};
  EXPECT_FALSE(game::crystalContact(site, spec, s, nullptr, &ev, &bothMined));
  EXPECT_EQ(s.pos, Vec2(0.32, 0.65));
  EXPECT_EQ(s.vel, Vec2(-3, 0));
  // A flag list that ends before the crystal: it counts as not mined.
  const std::vector<std::uint8_t> short1 = {1};
  EXPECT_TRUE(game::crystalContact(site, spec, s, nullptr, &ev, &short1));
  s = touching({-3, 0});
  const std::vector<std::uint8_t> none;
  EXPECT_TRUE(game::crystalContact(site, spec, s, nullptr, &ev, &none));
}

TEST_F(CrystalContact, OnlyTheFirstOfTwoIsResolved) {
  spec.hull = {{-5, 0}, {5, 0}};
  site.decos = {crystal({-5.3, -0.65}), crystal({5.3, -0.65})};
  core::ShipState s = core::inFlight(spec, {0, 0}, {0, 0}, 10);
  Vec2 contact;
  EXPECT_TRUE(game::crystalContact(site, spec, s, &contact, &ev, nullptr));
  EXPECT_NEAR(s.pos.x, 0.14, 1e-12);  // out of the left one only
  EXPECT_NEAR(contact.x, -5.3 + 0.42, 1e-12);
  EXPECT_TRUE(game::crystalContact(site, spec, s, &contact, &ev, nullptr));
  EXPECT_NEAR(contact.x, 5.3 - 0.42, 1e-12);  // the next call takes the right one
  EXPECT_NEAR(s.pos.x, 0.14 - 0.28, 1e-12);
}

TEST_F(CrystalContact, FarCrystalsAndWrecksAreSkipped) {
  core::ShipState s = core::inFlight(spec, {30, 0.65}, {-3, 0}, 10);
  EXPECT_FALSE(game::crystalContact(site, spec, s, nullptr, &ev, nullptr));
  s = touching({-3, 0});
  core::takeHit(spec, s, core::CrashCause::HullOnRock, 0, 100, {}, nullptr);
  const core::ShipState wreck = s;
  EXPECT_FALSE(game::crystalContact(site, spec, s, nullptr, &ev, nullptr));
  EXPECT_EQ(s, wreck);
}

TEST(CrystalContactShip, RaisedFootIsTestedWhereTheStepPutIt) {
  const core::ShipSpec& spec = game::baseShip();
  game::Site site;
  // A crystal lying flat 0.6 m above the left foot at rest.
  site.decos = {crystal({-2.5, -1.1}, 0, 1)};
  core::ShipState s = core::inFlight(spec, {0, 0}, {0, 0}, 10);
  s.footOffset = {0, 0};
  core::ShipState probe = s;
  EXPECT_FALSE(game::crystalContact(site, spec, probe, nullptr, nullptr, nullptr));
  s.footOffset = {0.3, 0};  // pushed up by its compression
  EXPECT_TRUE(game::crystalContact(site, spec, s, nullptr, nullptr, nullptr));
  EXPECT_NEAR(s.pos.y, -0.14, 1e-12);  // the raised foot is pushed down out of it
}

}  // namespace
