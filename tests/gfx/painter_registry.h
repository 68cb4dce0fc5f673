// Every painter of the game in one table for the checks they all share: each texture getter with
// its cache key, documented sizes and box (and the painter whose picture it serves), each painter
// run on its own, and each art function that paints into a caller's cairo context.
#pragma once

#include <SDL.h>
#include <cairo.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "gfx/paint/arm.h"
#include "gfx/paint/base.h"
#include "gfx/paint/boxes.h"
#include "gfx/paint/crew.h"
#include "gfx/paint/enemies.h"
#include "gfx/paint/framework.h"
#include "gfx/paint/hull.h"
#include "gfx/paint/marks.h"
#include "gfx/paint/masks.h"
#include "gfx/paint/outpost.h"
#include "gfx/paint/parts.h"
#include "gfx/paint/pickups.h"
#include "gfx/paint/ridges.h"
#include "gfx/paint/sky.h"
#include "gfx/paint/weapons.h"
#include "gfx/worldlook.h"

namespace qdtest {

// One texture size a getter must give: asked at ppu (fixed-size getters ignore it) at a device
// scale. A 1 x 1 size is the floor of a ppu too small for a pixel.
struct AskedSize {
  double ppu, scale;
  int w, h;
};

struct TextureRow {
  std::string name;  // letters, digits and '_': the test's name
  std::string key;   // the texture cache's key; empty for a painter listed without a getter
  std::function<SDL_Texture*(double ppu)> get;
  double ppu = 0;                // where the getter's picture is read back
  std::vector<AskedSize> sizes;  // what the getter documents, in the order asked
  gfx::Painter paint = nullptr;  // the painter of the picture, when it is a box sprite's
  gfx::paint::PaintArgs args{};  // the painter's box, the ppu of its own repaint, variant, claw
};

struct ArtRow {
  std::string name;
  int w, h;                             // the surface it paints on
  std::function<void(cairo_t*)> place;  // the caller's own transform before the call
  std::function<void(cairo_t*)> paint;
};

// Rows print as their names in test reports.
inline void PrintTo(const TextureRow& r, std::ostream* os) {
  *os << r.name;
}
inline void PrintTo(const ArtRow& r, std::ostream* os) {
  *os << r.name;
}

// The size rule applied to a box the way the scene asks for it.
inline AskedSize boxSize(const gfx::WorldBox& box, double ppu, double scale) {
  return {ppu, scale, int(std::ceil(box.width() * ppu * scale - 1e-9)),
          int(std::ceil(box.height() * ppu * scale - 1e-9))};
}

inline std::vector<TextureRow> textureRows() {
  using Get = SDL_Texture* (*)(double);
  std::vector<TextureRow> rows;
  auto world = [](Get g) { return [g](double ppu) { return g(ppu); }; };
  auto fixed = [](SDL_Texture* (*g)()) { return [g](double) { return g(); }; };
  auto painterOnly = [&](std::string name, gfx::Painter p, gfx::paint::PaintArgs a) {
    TextureRow r;
    r.name = std::move(name);
    r.paint = p;
    r.args = a;
    rows.push_back(r);
  };

  // Enemies: the box at ppu 20, the same at scale 1.5, one pixel at ppu 0.
  struct Enemy {
    const char* key;
    Get get;
    gfx::WorldBox box;
    int w20, h20;
  };
  for (const Enemy& e : {Enemy{"cannonBase", gfx::cannonBaseTexture, gfx::kCannonBaseBox, 44, 27},
                         {"cannonBarrel", gfx::cannonBarrelTexture, gfx::kCannonBarrelBox, 38, 13},
                         {"tankBody", gfx::tankBodyTexture, gfx::kTankBodyBox, 74, 31},
                         {"tankBarrel", gfx::tankBarrelTexture, gfx::kTankBarrelBox, 33, 8},
                         {"drone", gfx::droneTexture, gfx::kDroneBox, 60, 35},
                         {"trooperBody", gfx::trooperBodyTexture, gfx::kTrooperBodyBox, 30, 28},
                         {"launcher", gfx::launcherTexture, gfx::kLauncherBox, 46, 36},
                         {"flak", gfx::flakTexture, gfx::kFlakBox, 90, 27}}) {
    rows.push_back({std::string("enemy_") + e.key,
                    e.key,
                    world(e.get),
                    30,
                    {{20, 1, e.w20, e.h20}, boxSize(e.box, 20, 1.5), {0, 1, 1, 1}}});
  }

  // Ship weapons: the box at ppu 20, one pixel at ppu 0 and below.
  struct Weapon {
    const char* key;
    Get get;
    int w20, h20;
  };
  for (const Weapon& w : {Weapon{"gunHousing", gfx::gunHousingTexture, 12, 12},
                          {"gunBarrels", gfx::gunBarrelsTexture, 18, 6},
                          {"missilePod", gfx::missilePodTexture, 15, 9},
                          {"missile", gfx::missileTexture, 24, 8},
                          {"laserBase", gfx::laserBaseTexture, 11, 6},
                          {"laserBarrel", gfx::laserBarrelTexture, 17, 5},
                          {"miner", gfx::minerTexture, 22, 28}}) {
    rows.push_back({std::string("weapon_") + w.key,
                    w.key,
                    world(w.get),
                    40,
                    {{20, 1, w.w20, w.h20}, {0, 1, 1, 1}, {-5, 1, 1, 1}}});
  }

  // Pickups.
  rows.push_back({"pickup_crystal",
                  "crystal",
                  world(gfx::crystalTexture),
                  40,
                  {{20, 1, 30, 34}, {20, 1.25, 38, 43}}});
  rows.push_back({"pickup_goldOre", "goldOre", world(gfx::goldOreTexture), 40, {{20, 1, 30, 34}}});
  rows.push_back({"pickup_crate2",
                  "crate2",
                  [](double ppu) { return gfx::crateTexture(2, ppu); },
                  40,
                  {{20, 1, 20, 19}}});
  rows.push_back({"pickup_lootFuel",
                  "lootFuel",
                  [](double ppu) { return gfx::lootTexture(core::LootKind::Fuel, ppu); },
                  40,
                  {{20, 1, 22, 22}}});
  rows.push_back({"pickup_lootShield",
                  "lootShield",
                  [](double ppu) { return gfx::lootTexture(core::LootKind::Shield, ppu); },
                  22,
                  {{20, 1, 22, 22}},
                  gfx::paintShieldCell,
                  {gfx::kLootBox, 22}});
  rows.push_back({"pickup_lootShip",
                  "lootShip",
                  [](double ppu) { return gfx::lootTexture(core::LootKind::SpareShip, ppu); },
                  22,
                  {{20, 1, 22, 22}},
                  gfx::paintShipToken,
                  {gfx::kLootBox, 22}});
  rows.push_back(
      {"pickup_coin", "coin", fixed(gfx::coinTexture), 0, {{0, 2, 64, 64}, {0, 1, 32, 32}}});
  rows.push_back({"pickup_debris3",
                  "debris3",
                  [](double) { return gfx::debrisTexture(3); },
                  0,
                  {{0, 2, 96, 96}}});

  // The home base: documented at ppu 10, each its painter's picture.
  struct Base {
    const char* key;
    Get get;
    int w, h;
    gfx::Painter paint;
    gfx::WorldBox box;
  };
  for (const Base& b : {Base{"pad", gfx::padTexture, 188, 19, gfx::paintPad, gfx::kPadBox},
                        {"hangar", gfx::hangarTexture, 220, 107, gfx::paintHangar, gfx::kHangarBox},
                        {"tower", gfx::towerTexture, 92, 234, gfx::paintTower, gfx::kTowerBox},
                        {"tanks", gfx::tanksTexture, 90, 80, gfx::paintTanks, gfx::kTanksBox}}) {
    rows.push_back({std::string("base_") + b.key,
                    b.key,
                    world(b.get),
                    10,
                    {{10, 1, b.w, b.h}},
                    b.paint,
                    {b.box, 13.7}});
  }

  // The lander's pieces: the box at ppu 20 and at scale 1.5 under the one key, one pixel at tiny
  // ppus; each its painter's picture.
  struct Hull {
    const char* key;
    Get get;
    gfx::WorldBox box;
    gfx::Painter paint;
    AskedSize at20, at30;
  };
  for (const Hull& h :
       {Hull{"ship",
             gfx::shipBodyTexture,
             gfx::kShipBodyBox,
             gfx::paintShipBody,
             {20, 1, 80, 64},
             {20, 1.5, 120, 96}},
        {"legU",
         gfx::legUpperTexture,
         gfx::kLegUpperBox,
         gfx::paintLegUpper,
         {20, 1, 27, 23},
         {20, 1.5, 41, 35}},
        {"legL",
         gfx::legLowerTexture,
         gfx::kLegLowerBox,
         gfx::paintLegLower,
         {20, 1, 16, 15},
         {20, 1.5, 24, 22}},
        {"ramp", gfx::rampTexture, gfx::kRampBox, gfx::paintRamp, {20, 1, 30, 4}, {20, 1.5, 44, 5}},
        {"hatchSlot",
         gfx::hatchSlotTexture,
         gfx::kHatchSlotBox,
         gfx::paintHatchSlot,
         {20, 1, 19, 7},
         {20, 1.5, 29, 11}}}) {
    rows.push_back({std::string("hull_") + h.key,
                    h.key,
                    world(h.get),
                    30,
                    {h.at20, h.at30, {0.01, 1, 1, 1}, {0, 1, 1, 1}, {-3, 1, 1, 1}},
                    h.paint,
                    {h.box, 33.3}});
  }

  // The grabber arm: housing and both claws as their painters paint them; the rod on its own.
  rows.push_back({"arm_housing",
                  "armHousing",
                  world(gfx::armHousingTexture),
                  20,
                  {{20, 1, 11, 7}},
                  gfx::paintArmHousing,
                  {gfx::kArmHousingBox, 150}});
  for (bool shut : {false, true}) {
    gfx::paint::PaintArgs claw{gfx::kClawBox, 200};
    claw.shut = shut;
    rows.push_back({shut ? "arm_clawShut" : "arm_clawOpen",
                    shut ? "clawShut" : "clawOpen",
                    [shut](double ppu) { return gfx::clawTexture(shut, ppu); },
                    20,
                    {{20, 1, 17, 13}},
                    gfx::paintClaw,
                    claw});
  }
  painterOnly("arm_rod", gfx::paintArmRod, {gfx::kArmRodBox, 150});

  // Upgrade parts: keys carry part and level, never the size; each part its own painter at its
  // level (the beacon one entry whatever the level).
  using gfx::ShipPart;
  struct Part {
    ShipPart part;
    int level;
    const char* key;
    gfx::Painter paint;
    bool sized;  // listed with its documented size at ppu 20
  };
  for (const Part& p : {Part{ShipPart::Tank, 3, "partTank3", gfx::paintSaddleTank, true},
                        {ShipPart::Jets, 0, "partJets0", gfx::paintJetPod, true},
                        {ShipPart::Jets, 4, "partJets4", gfx::paintJetPod, false},
                        {ShipPart::Bell, 5, "partBell5", gfx::paintNozzleBell, true},
                        {ShipPart::Bell, 2, "partBell2", gfx::paintNozzleBell, false},
                        {ShipPart::Emitters, 2, "partEmit2", gfx::paintEmitters, true},
                        {ShipPart::Emitters, 3, "partEmit3", gfx::paintEmitters, false},
                        {ShipPart::Lamps, 1, "partLamps1", gfx::paintFloodlights, true},
                        {ShipPart::Lamps, 2, "partLamps2", gfx::paintFloodlights, false},
                        {ShipPart::Beacon, 7, "partBeacon", gfx::paintBeacon, false},
                        {ShipPart::Foot, -1, "partFoot-1", gfx::paintFootPad, true},
                        {ShipPart::Foot, 2, "partFoot2", gfx::paintFootPad, false},
                        {ShipPart::Foot, 3, "partFoot3", gfx::paintFootPad, true}}) {
    const bool foot = p.part == ShipPart::Foot;
    std::vector<AskedSize> sizes;
    if (p.sized) sizes.push_back(foot ? AskedSize{20, 1, 22, 8} : AskedSize{20, 1, 92, 66});
    std::string name = std::string("part_") + p.key;
    for (char& c : name)
      if (c == '-') c = 'm';
    rows.push_back({name,
                    p.key,
                    [part = p.part, level = p.level](double ppu) {
                      return gfx::shipPartTexture(part, level, ppu);
                    },
                    30,
                    sizes,
                    p.paint,
                    {foot ? gfx::kFootPadBox : gfx::kShipPartsBox, 30,
                     p.part == ShipPart::Beacon ? 0 : p.level}});
  }
  struct PartPainter {
    const char* name;
    gfx::Painter paint;
  };
  for (const PartPainter& p : {PartPainter{"tank", gfx::paintSaddleTank},
                               {"jets", gfx::paintJetPod},
                               {"bell", gfx::paintNozzleBell},
                               {"emitters", gfx::paintEmitters},
                               {"lamps", gfx::paintFloodlights},
                               {"beacon", gfx::paintBeacon}})
    for (int level = 0; level <= 5; ++level)
      painterOnly(std::string("part_") + p.name + "_level" + std::to_string(level), p.paint,
                  {gfx::kShipPartsBox, 100, level});

  // Crew.
  struct Crew {
    const char* key;
    Get get;
    int w, h;
  };
  for (const Crew& c : {Crew{"astroBody", gfx::astroBodyTexture, 19, 24},
                        {"astroLeg", gfx::astroLegTexture, 6, 21},
                        {"astroArm", gfx::astroArmTexture, 4, 16}}) {
    rows.push_back({std::string("crew_") + c.key,
                    c.key,
                    world(c.get),
                    40,
                    {{20, 1, c.w, c.h}, {0.01, 1, 1, 1}}});
  }

  // The outpost, one entry per side.
  struct Outpost {
    const char* stem;
    SDL_Texture* (*get)(double, double);
    int w20, h20;
  };
  for (const Outpost& o : {Outpost{"outpost", gfx::outpostTexture, 1240, 388},
                           {"outpostPad", gfx::outpostPadTexture, 376, 38},
                           {"cageFront", gfx::cageFrontTexture, 152, 94},
                           {"cageGate", gfx::cageGateTexture, 34, 86}}) {
    for (double side : {1.0, -1.0}) {
      rows.push_back({std::string("outpost_") + o.stem + (side > 0 ? "_plus" : "_minus"),
                      std::string(o.stem) + (side > 0 ? "+" : "-"),
                      [get = o.get, side](double ppu) { return get(ppu, side); },
                      10,
                      {{20, 1, o.w20, o.h20}, {0, 1, 1, 1}}});
    }
  }

  // The effect masks, fixed in logical pixels.
  struct Mask {
    const char* key;
    SDL_Texture* (*get)();
    int w, h, w15, h15;
  };
  for (const Mask& m : {Mask{"glow", gfx::glowTexture, 128, 128, 192, 192},
                        {"flame", gfx::flameTexture, 64, 192, 96, 288},
                        {"smoke", gfx::smokeTexture, 128, 128, 192, 192},
                        {"spark", gfx::sparkTexture, 16, 64, 24, 96},
                        {"ring", gfx::ringTexture, 256, 256, 384, 384},
                        {"cone", gfx::coneTexture, 256, 256, 384, 384},
                        {"confetti", gfx::confettiTexture, 20, 32, 30, 48},
                        {"grain", gfx::grainTexture, 12, 12, 18, 18},
                        {"sparkle", gfx::sparkleTexture, 64, 64, 96, 96},
                        {"hexShield", gfx::hexShieldTexture, 256, 256, 384, 384}}) {
    rows.push_back({std::string("mask_") + m.key,
                    m.key,
                    fixed(m.get),
                    0,
                    {{0, 1, m.w, m.h}, {0, 1.5, m.w15, m.h15}}});
  }

  // The backdrop of three unlike worlds: a night sky, the haze of titan, eris's strong band.
  for (const char* world : {"moon", "titan", "eris"}) {
    const gfx::WorldLook* look = gfx::worldLook(world);
    rows.push_back({std::string("sky_") + world,
                    "sky",
                    [look](double) { return gfx::skyTexture(320, 180, *look); },
                    0,
                    {{0, 1, 320, 180}}});
    rows.push_back({std::string("skyBody_") + world,
                    "skyBody",
                    [look](double size) { return gfx::skyBodyTexture(size, *look); },
                    40,
                    {{40, 1, 208, 208}, {10, 1, 52, 52}}});
  }
  const gfx::WorldLook* moon = gfx::worldLook("moon");
  for (int index : {0, 1}) {
    rows.push_back(
        {"ridge" + std::to_string(index) + "_moon",
         "ridge" + std::to_string(index),
         [moon, index](double height) { return gfx::ridgeTexture(index, height, *moon); },
         100,
         {{100, 1, 2048, 100}}});
  }
  return rows;
}

inline std::vector<ArtRow> artRows() {
  std::vector<ArtRow> rows;
  auto at = [](double x, double y) { return [x, y](cairo_t* cr) { cairo_translate(cr, x, y); }; };
  rows.push_back(
      {"crystal", 160, 160, at(80, 80), [](cairo_t* cr) { gfx::paintCrystalArt(cr, 40); }});
  rows.push_back(
      {"goldOre", 160, 160, at(80, 80), [](cairo_t* cr) { gfx::paintGoldOreArt(cr, 40); }});
  rows.push_back({"coin", 160, 160, at(80, 80), [](cairo_t* cr) { gfx::paintCoinArt(cr, 40); }});
  rows.push_back({"astronaut", 300, 300, at(150, 250),
                  [](cairo_t* cr) { gfx::paintAstronautArt(cr, 100, 30, -20); }});
  rows.push_back({"pad", 480, 200, at(240, 160), [](cairo_t* cr) { gfx::paintPadArt(cr, 6); }});
  rows.push_back({"base", 480, 200, at(240, 160), [](cairo_t* cr) { gfx::paintBaseArt(cr, 6); }});
  rows.push_back({"ship", 240, 200, at(120, 100), [](cairo_t* cr) { gfx::paintShipArt(cr, 40); }});

  // Ground marks for every world index, in range or not, over a box mapped y up at ppu 8.
  static const char* const kKeys[] = {"moon",   "callisto", "europa", "titania", "ganymede",
                                      "triton", "titan",    "pluto",  "eris",    "io"};
  const gfx::WorldBox box{-20, -30, 20, 0};
  for (int world = -1; world <= 11; ++world) {
    gfx::WorldLook look = *gfx::worldLook(kKeys[world >= 0 && world < 10 ? world : 9]);
    look.world = static_cast<core::World>(world);
    rows.push_back(
        {"groundMark_world" + std::string(world < 0 ? "m" : "") + std::to_string(std::abs(world)),
         320, 240,
         [box](cairo_t* cr) {
           gfx::paint::PaintArgs args{box, 8};
           gfx::paint::prologue(cr, args);
         },
         [box, look](cairo_t* cr) { gfx::paint::paintGroundMark(cr, box, look); }});
  }
  return rows;
}

}  // namespace qdtest
