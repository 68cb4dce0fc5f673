// The on-screen control pad: its layout on either side and at two scales, the pointer hit
// order, the key caps and the round buttons' charge ring.
#include "hud/pad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "support/screen_harness.h"

namespace {

using qdtest::ScreenHarness;

app::Ctx ctxFor(double scale, bool padLeft, double w = 1280, double h = 720) {
  app::Ctx c;
  c.scale = scale;
  c.width = w;
  c.height = h;
  c.padLeft = padLeft;
  return c;
}

void expectRect(const gfx::Rect& got, double x, double y, double w, double h) {
  EXPECT_DOUBLE_EQ(got.x, x);
  EXPECT_DOUBLE_EQ(got.y, y);
  EXPECT_DOUBLE_EQ(got.w, w);
  EXPECT_DOUBLE_EQ(got.h, h);
}

TEST(PadLayout, DiamondAndRoundButtonsOnEitherSide) {
  struct Case {
    double u;
    bool left;
    double w, h;
    gfx::Rect dirs[4];
    gfx::Rect grab, fire;
  };
  const Case cases[] = {
      {1,
       false,
       1280,
       720,
       {{1082, 444, 72, 72}, {1000, 526, 72, 72}, {1164, 526, 72, 72}, {1082, 608, 72, 72}},
       {44, 600, 80, 80},
       {146, 600, 80, 80}},
      {1,
       true,
       1280,
       720,
       {{126, 444, 72, 72}, {44, 526, 72, 72}, {208, 526, 72, 72}, {126, 608, 72, 72}},
       {1156, 600, 80, 80},
       {1054, 600, 80, 80}},
      // u 2 at 2560 x 1440: everything doubles.
      {2,
       false,
       2560,
       1440,
       {{2164, 888, 144, 144},
        {2000, 1052, 144, 144},
        {2328, 1052, 144, 144},
        {2164, 1216, 144, 144}},
       {88, 1200, 160, 160},
       {292, 1200, 160, 160}},
      {2,
       true,
       2560,
       1440,
       {{252, 888, 144, 144}, {88, 1052, 144, 144}, {416, 1052, 144, 144}, {252, 1216, 144, 144}},
       {2312, 1200, 160, 160},
       {2108, 1200, 160, 160}},
      // u 2 in a small window: the margins stay in u, the window edges move.
      {2,
       false,
       1280,
       720,
       {{884, 168, 144, 144}, {720, 332, 144, 144}, {1048, 332, 144, 144}, {884, 496, 144, 144}},
       {88, 480, 160, 160},
       {292, 480, 160, 160}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.u) + (c.left ? " left" : " right") + " " +
                 std::to_string(int(c.w)));
    const gfx::PadLayout p = gfx::padLayout(ctxFor(c.u, c.left, c.w, c.h));
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      expectRect(p.dirs[i], c.dirs[i].x, c.dirs[i].y, c.dirs[i].w, c.dirs[i].h);
    }
    expectRect(p.grab, c.grab.x, c.grab.y, c.grab.w, c.grab.h);
    expectRect(p.fire, c.fire.x, c.fire.y, c.fire.w, c.fire.h);
  }
}

TEST(PadPointer, HitOrderSlackAndEquipment) {
  // Pad on the right at u 1: fire centre (186, 640), grab centre (84, 640), left square
  // (1000, 526, 72, 72), up square (1082, 444, 72, 72).
  struct Case {
    const char* name;
    double x, y;
    bool down, laser, arm;
    uint32_t want;
  };
  const Case cases[] = {
      {"button up, over the fire button", 186, 640, false, true, true, 0},
      {"button up, over a square", 1118, 480, false, true, true, 0},
      {"45 from the fire centre", 186 + 45, 640, true, true, false, 16},
      {"46 from the fire centre is on the edge", 186, 640 - 46, true, true, false, 16},
      {"47 from the fire centre", 186, 640 - 47, true, true, false, 0},
      {"45 from the fire centre without the laser", 186 + 45, 640, true, false, true, 0},
      {"grab centre", 84, 640, true, true, true, 32},
      {"grab without the arm", 84, 640, true, true, false, 0},
      {"46 towards the grab button", 140, 640, true, true, true, 16},
      {"between the round buttons", 135, 640, true, true, true, 0},
      {"up square", 1118, 480, true, false, false, 1},
      {"5 left of the left square", 995, 562, true, false, false, 2},
      {"6 left of the left square", 994, 562, true, false, false, 2},
      {"7 left of the left square", 993, 562, true, false, false, 0},
      {"6 right of the left square's right edge", 1000 + 72 + 6, 562, true, false, false, 0},
      {"5 right of the left square's right edge", 1000 + 72 + 5, 562, true, false, false, 2},
      {"overlap of up and left: up wins", 1077, 521, true, false, false, 1},
      {"right square", 1200, 562, true, false, false, 4},
      {"down square bottom slack", 1118, 608 + 72 + 5, true, false, false, 8},
      {"nothing", 640, 360, true, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::Ctx ctx = ctxFor(1, false);
    ctx.mouseX = c.x;
    ctx.mouseY = c.y;
    ctx.mouseDown = c.down;
    EXPECT_EQ(gfx::hudPointerActions(ctx, c.laser, c.arm), c.want);
  }
}

TEST(PadPointer, PadOnTheLeftSwapsTheCorners) {
  app::Ctx ctx = ctxFor(1, true);
  ctx.mouseDown = true;
  ctx.mouseX = 1094;  // fire centre
  ctx.mouseY = 640;
  EXPECT_EQ(gfx::hudPointerActions(ctx, true, true), 16u);
  ctx.mouseX = 1196;
  EXPECT_EQ(gfx::hudPointerActions(ctx, true, true), 32u);
  ctx.mouseX = 80;  // left square
  ctx.mouseY = 562;
  EXPECT_EQ(gfx::hudPointerActions(ctx, true, true), 2u);
}

// The first and last columns of the cap along a row, past the outline's soft outer edge.
std::pair<int, int> paintedSpan(const ScreenHarness& h, int y) {
  int first = -1, last = -1;
  for (int x = 0; x < 200; ++x) {
    if ((h.pixel(x, y) >> 24) > 100) {
      if (first < 0) first = x;
      last = x;
    }
  }
  return {first, last};
}

TEST(Keycap, LetterCapIsAtLeastSquareAndSpaceBarIs2_4Wide) {
  ScreenHarness h(200, 60);
  gfx::TextStyle label;
  label.size = 12;  // round(0.58 h)
  label.bold = true;
  double labelW = 0;
  gfx::measureText(h.cr(), "E", label, &labelW, nullptr);
  const double want = std::max(20.0, 0.62 * 20 + labelW);
  h.frame([](app::Ctx& c) { gfx::drawKeycap(c.cr, 100, 30, 20, "E", 1); });
  auto [first, last] = paintedSpan(h, 30);
  EXPECT_GE(last - first + 1, 20);
  EXPECT_NEAR(last - first + 1, want + 1.2, 1) << "the outline lies half outside";
  EXPECT_NEAR(0.5 * (first + last + 1), 100, 1) << "centred";

  h.frame([](app::Ctx& c) { gfx::drawKeycap(c.cr, 100, 30, 20, "", 1); });
  std::tie(first, last) = paintedSpan(h, 30);
  EXPECT_EQ(first, 76);
  EXPECT_EQ(last, 123) << "48 px wide";
  // The bracket's bottom bar runs across at cy + 0.14 h.
  EXPECT_GT(h.pixel(100, 32) & 0xFF, 200u);

  h.frame([](app::Ctx& c) { gfx::drawKeycap(c.cr, 100, 30, 20, "Strg", 1); });
  std::tie(first, last) = paintedSpan(h, 30);
  EXPECT_GT(last - first + 1, 30) << "a longer label widens the cap";
}

TEST(RoundButton, ChargeRingShowsItsShareAndTheNotReadyColour) {
  // Button of radius 40 at (100, 100); the ring runs at radius 38.4 from the top clockwise.
  struct Case {
    double ring;
    bool ready;
    uint32_t left;   // colour at 9 o'clock: three quarters round
    uint32_t right;  // colour at 3 o'clock: one quarter round
  };
  const Case cases[] = {
      {1.7, true, 0x3AE0FF, 0x3AE0FF},
      {0.5, true, 0, 0x3AE0FF},
      {0.5, false, 0, 0xFF6A4A},
      {0, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ring) + (c.ready ? " ready" : " not ready"));
    ScreenHarness h(200, 200);
    h.frame([&](app::Ctx& ctx) {
      gfx::drawRoundButton(ctx.cr, {60, 60, 80, 80}, false, c.ready, c.ring, false, 0, 0x3AE0FF, 0);
    });
    auto ringColour = [&](int x) {
      const uint32_t p = h.pixel(x, 100);
      return p & 0xFFFFFF;
    };
    auto near = [](uint32_t got, uint32_t want) {
      for (int sh : {16, 8, 0}) {
        if (std::abs(int((got >> sh) & 0xFF) - int((want >> sh) & 0xFF)) > 30) return false;
      }
      return true;
    };
    const uint32_t l = ringColour(100 - 38), r = ringColour(100 + 38);
    if (c.left != 0) {
      EXPECT_TRUE(near(l, c.left)) << std::hex << l;
    } else {
      EXPECT_FALSE(near(l, 0x3AE0FF) || near(l, 0xFF6A4A)) << std::hex << l;
    }
    if (c.right != 0) {
      EXPECT_TRUE(near(r, c.right)) << std::hex << r;
    } else {
      EXPECT_FALSE(near(r, 0x3AE0FF) || near(r, 0xFF6A4A)) << std::hex << r;
    }
  }
}

// The whole pad at u 1, pad on the right, with up and fire held: the lit square and the lit
// button show, the others stay dark; saved for a look.
TEST(PadDrawing, LitButtonsFollowTheActions) {
  ScreenHarness h;
  gfx::PadState state;
  state.actions = 1 | 16;
  state.hasLaser = true;
  state.laserReady = true;
  state.laserCharge = 0.6;
  state.hasArm = true;
  state.crateInReach = true;
  gfx::PadSprites sprites;
  h.frame([&](app::Ctx& c) { gfx::drawPad(c, state, sprites); });
  ASSERT_TRUE(h.savePng(std::string(QD_BIN_DIR) + "/../pad.png"));
  auto red = [&](int x, int y) { return int((h.pixel(x, y) >> 16) & 0xFF); };
  EXPECT_GT(red(1090, 470), 200) << "up is lit orange";
  EXPECT_LT(red(1008, 552), 120) << "left is dark";
  EXPECT_GT(h.pixel(1118, 514) >> 24, 200u) << "the up square's key cap";
}

}  // namespace

namespace {

// The pad copied from its sprites matches the pad painted stroke by stroke, at whole and
// fractional scales and under a device pixel ratio, on the first frame and from the cache.
TEST(PadDrawing, SpritesMatchDirectPainting) {
  struct Geometry {
    const char* name;
    int surfaceW, surfaceH;
    double ratio;
    double u;
    bool left;
  };
  const Geometry geometries[] = {
      {"u 1 right", 1280, 720, 1, 1, false},
      {"u 1.3 left", 1664, 936, 1, 1.3, true},
      {"ratio 2 at u 0.7", 1280, 720, 2, 0.7, false},
  };
  gfx::PadState quiet;
  gfx::PadState busy;
  busy.actions = 1 | 4 | 32;
  busy.landedIdle = true;
  busy.hasLaser = true;
  busy.laserReady = false;
  busy.laserCharge = 0.3;
  busy.hasArm = true;
  busy.crateInReach = true;
  gfx::PadState armed = busy;
  armed.actions = 2 | 16;
  armed.laserReady = true;
  armed.laserCharge = -1;

  // One cache for every geometry, so each new size repaints the sprites kept for the last.
  gfx::PadSprites sprites;
  for (const Geometry& g : geometries) {
    ScreenHarness direct(g.surfaceW, g.surfaceH, g.u), cached(g.surfaceW, g.surfaceH, g.u);
    for (ScreenHarness* h : {&direct, &cached}) {
      cairo_scale(h->cr(), g.ratio, g.ratio);
      h->ctx().width = g.surfaceW / g.ratio;
      h->ctx().height = g.surfaceH / g.ratio;
      h->ctx().padLeft = g.left;
    }
    int frame = 0;
    for (const gfx::PadState* state : {&quiet, &busy, &busy, &armed, &quiet}) {
      SCOPED_TRACE(std::string(g.name) + " frame " + std::to_string(frame++));
      direct.frame([&](app::Ctx& c) { gfx::detail::drawPadDirect(c, *state); });
      cached.frame([&](app::Ctx& c) { gfx::drawPad(c, *state, sprites); });
      int worst = 0, wx = 0, wy = 0;
      for (int y = 0; y < g.surfaceH; y += 1) {
        for (int x = 0; x < g.surfaceW; x += 1) {
          // Premultiplied, as the overlay is blended over the scene.
          const uint32_t a = direct.rawPixel(x, y), b = cached.rawPixel(x, y);
          for (int sh : {24, 16, 8, 0}) {
            const int d = std::abs(int((a >> sh) & 0xFF) - int((b >> sh) & 0xFF));
            if (d > worst) {
              worst = d;
              wx = x;
              wy = y;
            }
          }
        }
      }
      EXPECT_LE(worst, 3) << "at (" << wx << ", " << wy << ")";
    }
  }
}

}  // namespace
