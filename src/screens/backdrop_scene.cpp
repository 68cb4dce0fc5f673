// The menu backdrop: one small scene of level 1, shared by every menu-type screen.
#include <cmath>
#include <memory>

#include "core/flight.h"
#include "game/level_cache.h"
#include "game/rescue.h"
#include "game/ship.h"
#include "platform/store.h"
#include "scene/scene.h"
#include "screens/backdrop.h"
#include "screens/fold_vignette.h"

namespace screens {

namespace {

struct Backdrop {
  const game::Site* site;
  gfx::Scene scene;
  game::Rescue rescue;
  core::ShipState ship;
  double clock = 0;
  bool started = false;

  explicit Backdrop(const game::Site& s)
      : site(&s),
        scene(s, game::baseShip()),
        ship(core::restingOnGround(game::baseShip(), 0, 0, 250)) {
    rescue.reset(s);
  }
};

// Lives until program exit; the scene holds no renderer resource of its own.
std::unique_ptr<Backdrop>& backdrop() {
  static std::unique_ptr<Backdrop> b;
  return b;
}

}  // namespace

void drawBackdrop(app::Ctx& ctx) {
  std::unique_ptr<Backdrop>& b = backdrop();
  if (!b) b = std::make_unique<Backdrop>(game::level(1));
  b->clock += ctx.dt;
  // The camera target swings 22 m to either side of the ship, once in about 157 s.
  const core::Vec2 focus{22 * std::sin(0.04 * b->clock), 7};
  core::ShipState moving = b->ship;
  moving.pos = focus;
  moving.vel = {0, 0};
  if (!b->started) {
    b->scene.reset(moving, ctx.width, ctx.height);
    b->started = true;
  }
  b->scene.setFrameDt(ctx.dt);
  // Read every frame, so a part bought in the hangar shows at once.
  b->scene.setUpgrades(store::progress()->upgrades);
  static const core::StepEvents kNoEvents{};
  b->scene.update(ctx.dt, moving, focus, kNoEvents, ctx.width, ctx.height);
  foldVignette(ctx, b->scene);
  b->scene.draw(b->ship, b->ship.pos, b->rescue);
}

double backdropClock() {
  const std::unique_ptr<Backdrop>& b = backdrop();
  return b ? b->clock : 0;
}

}  // namespace screens
