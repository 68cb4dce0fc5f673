// The fight of one flight: enemies, projectiles, crates, loot and the ship's weapons.
#pragma once

#include <cstdint>
#include <vector>

#include "core/flight.h"
#include "core/vec2.h"
#include "game/combat_tables.h"
#include "game/levels.h"

namespace game {

enum class EnemyType : int {
  Cannon = 0,
  Tank = 1,
  Drone = 2,
  Soldier = 3,
  Launcher = 4,
  Flak = 5,  // the outpost's gun turret
};

// Enemy ids: the progress remembers destroyed enemies by them, so they must stay
// stable for a level: the kind's base plus the index in the site's list of that kind.
inline constexpr int kTankIdBase = 100;
inline constexpr int kDroneIdBase = 200;
inline constexpr int kSoldierIdBase = 300;
inline constexpr int kLauncherIdBase = 400;
inline constexpr int kFlakId = 500;

struct Enemy {
  EnemyType type = EnemyType::Cannon;
  int id = 0;
  bool guard = false;  // stands in the outpost's guard zone; guards keep the cage locked
  // Tanks, soldiers, launchers: ground under the body's middle. Cannon: its base.
  // Drone and flak: the body centre.
  core::Vec2 pos;
  double barrelAngle = 90;  // degrees; bounds a cannon's field of view, never changes
  core::Vec2 aim{0, 1};     // unit vector of the current aim
  double hp = 0;
  double maxHp = 0;
  bool alive = true;
  double reloadTimer = 0;  // s until the next shot may be charged
  double charge = 0;       // 0..1; the shot leaves at 1
  double delay = 0;        // s of enforced silence (jammer)
  double hitFlash = 0;     // s, for the scene
  double x0 = 0;           // tank, soldier: left patrol end (m); cannon: reload interval (s)
  double x1 = 0;           // tank, soldier: right patrol end (m)
  double dir = 1;          // patrol direction -1 or +1
  core::Vec2 center;       // drone orbit centre
  core::Vec2 radii{6, 3};  // drone orbit half-axes
  double phase = 0;        // drone orbit angle, radians
};

// An enemy shot in flight.
struct Projectile {
  core::Vec2 pos;
  core::Vec2 vel;
  bool ballistic = false;              // falls under the site's gravity (tank shells)
  bool bolt = false;                   // drawn as a missile sprite along its velocity
  bool homing = false;                 // launcher missile: steers toward the ship, can be shot down
  double damage = 0;                   // already scaled by the difficulty
  double life = 0;                     // s left
  EnemyType type = EnemyType::Cannon;  // of the shooter
};

// A machine-gun bullet or missile of the ship.
struct OwnShot {
  core::Vec2 pos;
  core::Vec2 vel;
  bool missile = false;
  double damage = 0;
  double life = 0;  // s left
  int target = -1;  // enemy id a missile chases; -1 for bullets
  double age = 0;   // s since launch
};

struct Crate {
  int id = 0;      // index in the site's crate list
  core::Vec2 pos;  // bottom centre; 0.9 m tall for the arm
  int kind = 0;    // paid out by the flight screen, not read here
  int amount = 0;
  bool opened = false;
};

struct LootItem {
  int id = 0;  // index in the site's loot list
  core::Vec2 pos;
  LootKind kind = LootKind::Fuel;
  bool taken = false;
};

// The ship's equipment for one flight, filled by the flight screen from the progress.
struct Gear {
  // The world rectangle visible on screen; weapons and the miner only pick targets in it,
  // so nothing is targeted until the flight screen has set it.
  struct View {
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
  };

  int laser = 0;  // stage 0..3, 0: none
  bool laserAuto = false;
  int arm = 0;  // stage 0..3, 0: none
  bool armAuto = false;
  bool magnet = false;
  int jammers = 0;  // used up by the combat step
  int tanks = 0;    // reserve tanks aboard, tapped by the flight sub-step when the tank runs dry
  int gun = 0;      // stage 0..3
  int missile = 0;  // stage 0..3
  int miner = 0;    // stage 0..4
  View view;
};

// The box halfW x halfH metres either side of centre.
constexpr Gear::View viewAround(core::Vec2 centre, double halfW, double halfH) {
  return {centre.x - halfW, centre.y - halfH, centre.x + halfW, centre.y + halfH};
}
// How much of the world a player's screen shows from top to bottom at the camera's base scale,
// in metres, whatever the window's size.
inline constexpr double kViewHeight = 26.0;

// What a player's 16:9 screen shows around its centre at the camera's base scale.
// Tools that fly without a screen aim at this round where the camera settles (game::restView).
constexpr Gear::View restViewAround(core::Vec2 centre) {
  return viewAround(centre, kViewHeight / 2 * 16.0 / 9.0, kViewHeight / 2);
}

// The part of a view the laser and the missiles pick their targets in: 15 % of its width
// and height (at least 1 m) in from every edge.
Gear::View laserSights(const Gear::View& view);

// Where the laser turret sits on the hull, relative to the ship's position; the same on both
// facings. The fight aims from here and the scene draws the barrel here.
inline constexpr core::Vec2 kTurretOffset{0.78, 1.42};

// What the fight produced. An accumulator: the combat only appends, sets and adds;
// the owner clears it (clear() keeps the capacity, so a reserved record never
// allocates during a flight).
struct CombatEvents {
  struct Shot {
    core::Vec2 pos;  // the muzzle
    EnemyType type = EnemyType::Cannon;
  };
  struct Hit {
    core::Vec2 pos;
    double damage = 0;  // shield points actually lost
  };
  struct Beam {
    core::Vec2 from;
    core::Vec2 to;
    bool hit = false;  // an enemy was struck
  };
  struct Down {
    core::Vec2 pos;
    EnemyType type = EnemyType::Cannon;
    int id = 0;
    int xp = 0;
  };
  // A crate brought aboard.
  struct Loot {
    core::Vec2 pos;
    int id = 0;
    int kind = 0;
    int amount = 0;
  };
  // A loose item taken.
  struct Pickup {
    core::Vec2 pos;
    int id = 0;
    LootKind kind = LootKind::Fuel;
  };

  std::vector<Shot> shots;           // one per enemy shot, one per flak salvo
  std::vector<core::Vec2> charging;  // muzzles that began to charge
  std::vector<Hit> hits;
  std::vector<core::Vec2> impacts;  // enemy shots and own bullets that struck rock
  std::vector<Beam> beams;
  std::vector<core::Vec2> sparks;  // enemies hurt by laser, bullet or missile
  std::vector<Down> downs;
  std::vector<Loot> crateLoot;
  std::vector<Pickup> pickups;
  bool shipDestroyed = false;
  int jammersUsed = 0;
  bool armStarted = false;
  int gunRounds = 0;
  std::vector<core::Vec2> missileLaunches;
  std::vector<core::Vec2> missileBlasts;
  std::vector<core::Vec2> interceptions;
  std::vector<core::Vec2> minedCrystals;
  bool crateGrabbed = false;

  // Makes room in every list for n entries.
  void reserve(std::size_t n);
  // Empties the record, keeping the lists' capacity.
  void clear();
};

// The fight of one flight: the site's enemies, their shots, crates, loot tokens,
// and the ship's laser, gun, missiles, mining satellite and grabber arm.
class Combat {
 public:
  std::vector<Enemy> enemies;  // cannons, tanks, drones, soldiers, launchers, flak
  std::vector<Projectile> projectiles;
  std::vector<Crate> crates;
  std::vector<LootItem> loot;
  int difficulty = 0;  // row of the difficulty table; set before init
  double laserEnergy = 100;
  double laserCooldown = 0;
  double armLength = 0;   // m below the mount
  int grabbedCrate = -1;  // index into crates of the hanging crate
  int grabbedKind = 0;
  double beamTime = 0;  // s the last beam stays visible
  core::Vec2 beamFrom;
  core::Vec2 beamTo;
  double facing = 1;  // -1 or +1
  double time = 0;    // s
  std::vector<OwnShot> ownShots;
  double gunTimer = 0;      // s to the next bullet
  double missileTimer = 0;  // s to the next launch
  double gunFlash = 0;
  core::Vec2 gunAim{1, 0};
  double laserAngle = 0;            // radians
  std::vector<std::uint8_t> mined;  // one flag per site decoration
  std::vector<int> cargo;           // decoration indices the satellite carries
  core::Vec2 minerPos;
  core::Vec2 minerVel;
  bool minerOut = false;
  int minerTarget = -1;  // decoration index being mined
  double minerProgress = 0;
  int gunRounds = 0;  // bullets fired so far; drives the gun's jitter

  // Sets up an attempt at the level. The lists are the progress's memories of
  // this level: destroyed enemy ids, opened crates, mined crystals, taken loot.
  void init(const Site& site, const std::vector<int>& destroyed, const std::vector<int>& opened,
            const std::vector<int>& minedList, const std::vector<int>& taken);

  int guardsLeft() const;
  int guardsTotal() const;

  // After a respawn: no shots in the air, every enemy pauses, the arm lets go.
  void calmDown();

  // One physics sub-step of the whole fight. fire and grab are the held laser
  // and arm inputs; events may be null.
  void step(const Site& site, const core::ShipSpec& spec, core::ShipState& state, Gear& gear,
            bool fire, bool grab, double dt, CombatEvents* events);

  // Damage from the laser, a bullet or a missile.
  void hurt(Enemy& enemy, double damage, CombatEvents* events);

  // The nearest living enemy within range (strictly) that can be hit from `from`;
  // with a gear only enemies well inside its view count.
  const Enemy* laserTarget(const Site& site, core::Vec2 from, double range, const Gear* gear) const;
  Enemy* laserTarget(const Site& site, core::Vec2 from, double range, const Gear* gear);

  bool lineOfSight(const Site& site, core::Vec2 a, core::Vec2 b) const;

  // Gun, missiles and own shots; called by step.
  void stepWeapons(const Site& site, const core::ShipState& state, const Gear& gear, double dt,
                   CombatEvents* events);
  // The mining satellite; withdrawn without a miner or with a destroyed ship.
  void stepMiner(const Site& site, const core::ShipState& state, const Gear& gear, double dt,
                 CombatEvents* events);

  // Hands over the carried crystals (decoration indices in mining order); they stay mined.
  std::vector<int> deliverCargo();
  // Loses the cargo: the carried crystals can be mined again.
  void dropCargo();

 private:
  void stepEnemy(Enemy& e, const Site& site, const CombatParams& cp, const core::ShipSpec& spec,
                 core::ShipState& state, core::Vec2 shipPos, bool down, double dt,
                 CombatEvents* events, bool* danger);
  void fireEnemy(Enemy& e, const CombatParams& cp, core::Vec2 muzzle, CombatEvents* events);
  void stepJammer(const core::ShipSpec& spec, const core::ShipState& state, Gear& gear,
                  core::Vec2 shipPos, bool danger, bool down, CombatEvents* events);
  void stepProjectiles(const Site& site, const CombatParams& cp, const core::ShipSpec& spec,
                       core::ShipState& state, double dt, CombatEvents* events);
  void stepLaser(const Site& site, const Gear& gear, core::Vec2 shipPos, bool down, bool fire,
                 double dt, CombatEvents* events);
  void stepArm(const Site& site, const core::ShipState& state, const Gear& gear, bool grab,
               bool down, double dt, CombatEvents* events);
};

}  // namespace game
