// The ending: the upgraded ship lifts off from the base of level 1 under fireworks, then the
// title, the totals and the newly opened difficulty fade in, with the way to play on.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "app/nav.h"
#include "app/widgets.h"
#include "core/flight.h"
#include "game/difficulty.h"
#include "game/level_cache.h"
#include "game/progress.h"
#include "game/rescue.h"
#include "game/ship.h"
#include "game/upgrades.h"
#include "gfx/draw.h"
#include "gfx/ui_palette.h"
#include "gfx/worldlook.h"
#include "platform/audio.h"
#include "platform/i18n.h"
#include "platform/store.h"
#include "scene/scene.h"
#include "screens/ending.h"
#include "screens/factory.h"
#include "screens/fold_vignette.h"

namespace screens {

// The next time is counted from t, not from the time that was due, so a late frame delays the
// later bursts instead of bunching them: due at 0.4 and called at 0.5, it sets 4.7.
bool fireworksDue(double t, double* next) {
  if (t < *next) return false;
  *next = t + 4.2;
  return true;
}

namespace {

using i18n::T;

double px(double k, double s) {
  return std::round(k * s);
}

// Opacity of a text that begins to appear at start and is full 0.6 s later; fade(1.8, 1.5) is 0.5.
double fade(double t, double start) {
  return std::clamp((t - start) / 0.6, 0.0, 1.0);
}

// Text centred on (x, y), scaled about that point.
void scaledText(cairo_t* cr, double x, double y, double k, const std::string& text,
                const gfx::TextStyle& style) {
  // Moving the origin to (x, y) before scaling keeps the centre fixed; save and restore keep the
  // change from later drawing.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, k, k);
  gfx::drawTextCentered(cr, 0, 0, text, style);
  cairo_restore(cr);
}

// Everything here is timed by clock_, which update advances. Each frame update places a copy of
// the resting ship, draws the scene, measures the ship's right edge and then lets drawTexts lay
// texts and buttons over it. The flags started_ and ticked_ make the one-time steps happen once.
class Ending : public app::Screen {
 public:
  explicit Ending(int difficulty);
  void update(app::Ctx& ctx) override;
  // Its scene is drawn first on every frame, over the whole window.
  bool coversWindow() const override { return true; }

 private:
  void drawTexts(app::Ctx& ctx, double t);

  int difficulty_;
  const game::Site* site_;
  core::ShipSpec spec_;  // before the scene, which keeps a pointer to it
  std::unique_ptr<gfx::Scene> scene_;
  game::Rescue rescue_;
  core::ShipState ship_;
  core::Vec2 restPos_;
  ui::Focus focus_;
  double clock_ = 0;
  double nextFireworks_ = 0.4;
  bool started_ = false;
  bool hasNext_ = false;
  bool ticked_ = false;
  int rescuedTotal_ = 0;
  double shipRight_ = 0;  // the ship's right edge on screen, in logical pixels
};

// The clamp keeps difficulty_ a valid index for the difficulty names. Upgrades are read here once,
// and the same set goes into the flight spec, the scene's ship parts and the headlight range.
Ending::Ending(int difficulty)
    : difficulty_(std::clamp(difficulty, 0, game::kDifficultyCount - 1)),
      site_(&game::level(1)),
      spec_(game::applyUpgrades(game::baseShip(), store::progress()->upgrades)) {
  const game::Progress& pr = *store::progress();
  scene_ = std::make_unique<gfx::Scene>(*site_, spec_);
  scene_->setUpgrades(pr.upgrades);
  scene_->setHeadlightRange(game::headlightRange(pr.upgrades));
  scene_->setEffectLevel(std::clamp(store::settings()->effects, 0, 2));
  rescue_.reset(*site_);
  ship_ = core::restingOnGround(spec_, 0, site_->padY, spec_.fuelCapacity);
  // ship_ is not changed after this; each frame's position is worked out afresh from restPos_, so
  // no error builds up.
  restPos_ = ship_.pos;
  for (const auto& [level, r] : pr.records) {
    // Only levels completed count towards the total.
    if (r.done) rescuedTotal_ += r.rescued;
  }
  // Difficulties 0 to 2 have a successor, so difficulty_ + 1 is used nowhere above 3.
  hasNext_ = difficulty_ <= 2;
}

void Ending::update(app::Ctx& ctx) {
  clock_ += ctx.dt;
  const double t = clock_;
  const double W = ctx.width;
  const double H = ctx.height;

  double w = 0;
  if (t >= 1.2) {
    const double u = (t - 1.2) / 3;
    // Smoothstep over the 3 s from 1.2 to 4.2: the ship starts and stops gently. At 1.95 s u is
    // 0.25 and w about 0.16; at 2.7 s both are 0.5.
    w = u < 1 ? u * u * (3 - 2 * u) : 1;
  }
  double d = 0.36 * W;
  // Turns 36 % of the screen width into world units, then limits the shift to 17. A width of 1280
  // at scale 40 gives 11.52 to the left; at scale 20 it would be 23.04 and becomes 17.
  if (scene_->camera().scale > 1) d /= scene_->camera().scale;
  const double dx = -std::min(d, 17.0);

  core::ShipState drawn = ship_;
  // The swaying is multiplied by w as well, so the ship leaves the ground without a jump and
  // hovers at full sway once w is 1.
  drawn.pos = restPos_ +
              core::Vec2{dx * w + 1.2 * w * std::sin(0.5 * t), 7 * w + 0.4 * w * std::sin(1.6 * t)};
  drawn.vel = {0, 0};
  drawn.thrusterOn = {t >= 1.2, false, false, false};
  if (t < 1.2) {
    drawn.phase = core::FlightPhase::Landed;
  } else {
    drawn.phase = core::FlightPhase::Flying;
    drawn.legTouching = {false, false};
    drawn.legNear = {false, false};
    // Clears the leg travel of the resting ship, which would otherwise still be drawn in the air.
    drawn.footOffset = {0, 0};
  }
  // The camera's aim stays at x = 0 and rises by only 2 while the ship climbs 7, so the ship moves
  // across the picture.
  const core::Vec2 focus{0, restPos_.y + 9 + 2 * w};

  // The window size is known only here, not in the constructor. The scene is reset with a copy of
  // the ship placed at the focus, so the view begins there and not at the ship.
  if (!started_) {
    core::ShipState atFocus = drawn;
    atFocus.pos = focus;
    scene_->reset(atFocus, W, H);
    started_ = true;
    audio::fanfare();
  }
  if (fireworksDue(t, &nextFireworks_)) scene_->celebrate();

  scene_->setFocus(focus);
  scene_->setFrameDt(ctx.dt);
  static const core::StepEvents kNoEvents{};
  scene_->update(ctx.dt, drawn, drawn.pos, kNoEvents, W, H);
  foldVignette(ctx, *scene_);
  scene_->draw(drawn, drawn.pos, rescue_);
  const gfx::Camera& cam = scene_->camera();
  double right = drawn.pos.x;
  for (const core::Vec2& p : spec_.hull) right = std::max(right, drawn.pos.x + p.x);
  for (const core::Vec2& p : spec_.feet) right = std::max(right, drawn.pos.x + p.x);
  // The same mapping as View::sx, through the snapped camera position. It must follow the scene's
  // update and come before drawTexts, which keeps the closing line clear of this edge.
  shipRight_ = (right - cam.snapped.x) * cam.scale + W / 2;

  ui::begin(ctx, focus_);
  drawTexts(ctx, t);
  ui::end(focus_);
}

void Ending::drawTexts(app::Ctx& ctx, double t) {
  const double s = ctx.scale;
  const double W = ctx.width;
  const double H = ctx.height;
  cairo_t* cr = ctx.cr;
  const double top = 0.17 * H;
  const game::Progress& pr = *store::progress();
  // The title and the line under it stand as high as the body in the sky and keep clear of it.
  const gfx::WorldLook& sky = *gfx::worldLook(site_->body.name);
  const double bodyLeft = W * sky.skyBodyX - 0.075 * H * sky.skyBodySize;
  // The widest text centred on the screen that ends 12 scaled pixels short of the body. With W =
  // 1280, s = 1 and bodyLeft = 1000 it is 696, reaching to 988.
  const double besideBody = std::min(W - 80 * s, 2 * (bodyLeft - W / 2) - 24 * s);

  if (const double a = fade(t, 0.6); a > 0) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(W / 2, top, 0, W / 2, top, 360 * s);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.75, 0.3, 0.3 * a);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.75, 0.3, 0);
    cairo_set_source(cr, glow);
    // Painting the whole surface is enough, as the gradient is fully transparent from its outer
    // radius on.
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    // The title grows from 0.7 to full size in a quarter of a second; at t = 0.725 it is at 0.85.
    const double grow = 4 * (t - 0.6) < 1 ? 0.7 + 0.3 * 4 * (t - 0.6) : 1;
    const double k = grow * (1 + 0.025 * std::sin(2.2 * t));
    const std::string title = T("ending.title");
    // The title breathes up to 2.5 % larger and its shadow lies 3 px aside of it.
    gfx::TextStyle shadow =
        ui::textStyle(px(58, s), true, 0x2A1406, besideBody / 1.03 - 6 * s, 0, 0.7 * a);
    scaledText(cr, W / 2 + 3 * s, top + 4 * s, k, title, shadow);
    // The face copies the shadow's style, width limit included, so both are fitted alike and stay
    // aligned.
    gfx::TextStyle face = shadow;
    face.color = gfx::kUiGold;
    face.alpha = a;
    scaledText(cr, W / 2, top, k, title, face);
  }
  if (const double a = fade(t, 1.5); a > 0) {
    const std::string line =
        std::string(T("ending.all_levels")) + "  ·  " + T(game::difficultyKey(difficulty_));
    gfx::drawTextCentered(cr, W / 2, top + 56 * s, line,
                          ui::textStyle(px(22, s), false, 0xFFFFFF, besideBody, 0, a));
  }
  if (const double a = fade(t, 2.4); a > 0) {
    const double P = std::min(W - 60 * s, 560 * s);
    const gfx::Rect panel{W / 2 - P / 2, top + 96 * s, P, 78 * s};
    ui::panel(cr, panel, 16 * s, a);
    const struct {
      long long value;
      const char* label;
      uint32_t color;
    } columns[] = {
        {rescuedTotal_, "ending.rescued_total", gfx::kUiGold},
        {static_cast<long long>(pr.xpTotal), "ending.xp_total", gfx::kUiXp},
        {game::shipRank(pr.xpTotal), "ending.ship_level", gfx::kUiGold},
    };
    for (int i = 0; i < 3; ++i) {
      // Centres of three equal columns: at a panel width of 560 they lie about 93, 280 and 467
      // from its left edge.
      const double cx = panel.x + (i + 0.5) * P / 3;
      gfx::drawTextCentered(cr, cx, panel.y + 28 * s, std::to_string(columns[i].value),
                            ui::textStyle(px(26, s), true, columns[i].color, P / 3 - 12 * s, 0, a));
      gfx::drawTextCentered(cr, cx, panel.y + 58 * s, T(columns[i].label),
                            ui::textStyle(px(13, s), false, gfx::kUiText, P / 3 - 12 * s, 0, a));
    }
  }
  // Starts 22 scaled pixels below the panel and moves down past whichever closing text is drawn,
  // so the buttons can stand under it.
  double lineY = top + 196 * s;
  if (const double a = fade(t, 3.4); a > 0) {
    // Without the flag the four ticks would sound again on every frame.
    if (!ticked_) {
      for (int i = 0; i < 4; ++i) audio::xpTick(i);
      ticked_ = true;
    }
    const gfx::TextStyle note = ui::textStyle(px(16, s), false, gfx::kUiText, W - 100 * s, 0, a);
    if (hasNext_) {
      gfx::drawTextCentered(cr, W / 2, lineY, T("ending.unlocked"), note);
      scaledText(cr, W / 2, lineY + 40 * s, 1 + 0.04 * std::sin(3 * t),
                 T(game::difficultyKey(difficulty_ + 1)),
                 ui::textStyle(px(34, s), true, 0xFF8A3A, W - 100 * s, 0, a));
      lineY += 80 * s;
    } else {
      // The ship hovers at this height on the left: a long line takes two rather than run
      // over it.
      const double beside = std::min(W - 100 * s, 2 * (W / 2 - shipRight_) - 24 * s);
      gfx::TextStyle legend = ui::textStyle(px(20, s), true, 0xFF8A3A, beside, 1, a);
      ui::noteText(cr, W / 2, lineY + 2 * s, 24 * s, T("ending.legend"), legend);
      lineY += 56 * s;
    }
  }
  // No button exists before the ship has finished its climb. By then the closing text has fully
  // faded in and lineY has its final value, so the buttons do not shift.
  if (t <= 4.2) return;
  const double b = std::min((W - 80 * s) / 2, 280 * s);
  // The limit leaves 24 scaled pixels under the 56 high buttons in a low window.
  const double yb = std::min(H - 80 * s, lineY + 16 * s);
  if (hasNext_) {
    const double left = W / 2 - (2 * b + 18 * s) / 2;
    if (ui::button(ctx, focus_, {left, yb, b, 56 * s}, T("ending.play_next"), ui::Style::Primary)) {
      game::Progress& progress = *store::progress();
      // The switch comes first, so that the save stores the new difficulty and progress.current is
      // read after it.
      game::switchDifficulty(progress, difficulty_ + 1);
      store::saveProgress();
      nav::root(nav::Id::Flight, progress.current);
    }
    if (ui::button(ctx, focus_, {left + b + 18 * s, yb, b, 56 * s}, T("hangar.menu"),
                   ui::Style::Normal)) {
      nav::root(nav::Id::Menu, 0);
    }
  } else if (ui::button(ctx, focus_, {W / 2 - b / 2, yb, b, 56 * s}, T("hangar.menu"),
                        ui::Style::Primary)) {
    nav::root(nav::Id::Menu, 0);
  }
}

}  // namespace

std::unique_ptr<app::Screen> makeEnding(int difficulty) {
  return std::make_unique<Ending>(difficulty);
}

}  // namespace screens
