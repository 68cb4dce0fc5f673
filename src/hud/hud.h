// The flight HUD: the record the flight screen fills for one frame, the orchestrator that draws
// every HUD piece in its order onto the overlay, and the touchdown hardness of the landing alarm.
#pragma once

#include <cstdint>
#include <vector>

#include "app/ctx.h"
#include "core/flight.h"
#include "core/vec2.h"
#include "game/flight_session.h"
#include "hud/hud_caches.h"

namespace game {
struct Site;
struct Rescue;
class Combat;
}  // namespace game

namespace gfx {

struct Camera;

// Filled afresh by the flight screen every frame; the pointers are borrowed for the call only.
struct HudInfo {
  // One floating gain text.
  struct Pop {
    core::Vec2 pos;    // world position where the text starts
    int value = 0;     // amount gained
    bool big = false;  // an XP gain that flies into the XP counter; kind is then unused
    double age = 0;    // s since the gain; negative: starts later, not drawn yet
    game::GainKind kind = game::GainKind::Amount;
  };

  const core::ShipState* ship = nullptr;  // must be set
  const core::ShipSpec* spec = nullptr;   // must be set
  double altitude = 0;  // m of the feet above the ground below; only with hasGround
  bool hasGround = false;
  int shipsLeft = 0;  // the one flying included
  int shipsTotal = 0;
  std::uint32_t actions = 0;  // input::Action bits in effect; lights the pad
  bool landedIdle = false;
  double shipLostAgo = -1;  // s, when under 3 s ago, else -1
  bool onBasePad = false;
  const game::Site* site = nullptr;
  const game::Rescue* rescue = nullptr;
  const Camera* camera = nullptr;       // null leaves the world-anchored pieces out
  core::Vec2 shipPos;                   // interpolated draw position, world units
  double completedAgo = -1;             // s since completion, -1 while not completed
  int level = 0;                        // 1..100; 0 or less the test field
  const char* difficultyKey = nullptr;  // text key when above normal
  bool hasLaser = false;
  bool hasArm = false;
  double laserCharge = 0;  // 0..1
  bool laserReady = false;
  bool crateInReach = false;
  bool hasGun = false;
  const game::Combat* combat = nullptr;
  int radar = 0;  // 0..3
  int cargo = 0;
  int hasMiner = 0;
  int guardsLeft = 0;
  int guardsTotal = 0;
  double shieldHitAgo = -1;   // s since the shield last dropped, -1 before the first drop
  double missileCharge = -1;  // 0 just fired .. 1 ready; -1 without missiles
  std::int64_t credits = 0;
  std::int64_t xpShown = 0;
  double xpFlash = 0;  // 0..1
  std::vector<Pop> pops;
  int stock[4] = {};  // emergency shields aboard, reserve tanks, jammers, magnets
};

// Draws the whole HUD of this frame; info.ship and info.spec must be valid. The pieces keep their
// pictures in caches between the frames of one HUD.
void drawHud(app::Ctx& ctx, const HudInfo& info, HudCaches& caches);

// max(|vx| / safe sideways speed, sink speed / safe sink speed): 1 or more is too fast.
double landingStatus(const core::ShipState& ship, const core::ShipSpec& spec);

}  // namespace gfx
