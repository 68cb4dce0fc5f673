// A software canvas with the texture cache started on it, and world-to-pixel
// probes for sprites painted in a world box at a given ppu (scale 1).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gfx/gpu.h"
#include "gfx/paint/boxes.h"
#include "gfx/paint_probe.h"

namespace qdtest {

class SpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::gpuInit(canvas.renderer());
    gfx::gpuSetScale(1);
  }
  void TearDown() override {
    gfx::gpuShutdown();
    gfx::gpuSetScale(1);
  }
  Picture read(SDL_Texture* t) { return readBack(canvas, t); }
  SoftCanvas canvas{2048, 1024};  // as wide as a ridge strip, the widest picture read back
};

// The pixel under world point (x, y) of a sprite painted in box at ppu.
inline Rgba atWorld(const Picture& p, const gfx::WorldBox& box, double ppu, double x, double y) {
  const int px = int(std::floor((x - box.x0) * ppu));
  const int py = int(std::floor((box.y1 - y) * ppu));
  if (px < 0 || py < 0 || px >= p.w || py >= p.h) return Rgba{};
  return p.at(px, py);
}

// A saturated red lamp: red far above green and blue, fully covered.
inline bool isRedLamp(const Rgba& c) {
  return c.a >= 240 && c.r >= 200 && c.g <= 140 && c.b <= 130;
}

}  // namespace qdtest
