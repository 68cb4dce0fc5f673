// Draws measured instead of drawn: the tiles their device boxes touch.
#include "gfx/measure.h"

#include <algorithm>
#include <cmath>

#include "gfx/gpu_state.h"

namespace gfx {

namespace {

struct Measure {
  std::vector<std::uint8_t>* marks = nullptr;
  int tile = 64, cols = 0, rows = 0;
};

Measure& measure() {
  static Measure m;
  return m;
}

void mark(float x0, float y0, float x1, float y1) {
  Measure& m = measure();
  if (!(x0 <= x1 && y0 <= y1)) return;  // also NaN
  // A pixel more on each side: a pixel whose centre lies just outside the box still rounds in.
  const auto lo = [&](float v, int n) {
    return std::clamp(static_cast<int>(std::floor((v - 1) / m.tile)), 0, n - 1);
  };
  const auto hi = [&](float v, int n) {
    return std::clamp(static_cast<int>(std::floor((v + 1) / m.tile)), 0, n - 1);
  };
  if (x1 + 1 < 0 || y1 + 1 < 0 || x0 - 1 >= m.cols * m.tile || y0 - 1 >= m.rows * m.tile) return;
  const int c0 = lo(x0, m.cols), c1 = hi(x1, m.cols), r0 = lo(y0, m.rows), r1 = hi(y1, m.rows);
  for (int r = r0; r <= r1; ++r)
    std::fill(m.marks->begin() + r * m.cols + c0, m.marks->begin() + r * m.cols + c1 + 1, 1);
}

}  // namespace

void gpuMeasureBegin(std::vector<std::uint8_t>* marks, int tile, int cols, int rows) {
  Measure& m = measure();
  m = Measure{};
  if (marks == nullptr || tile <= 0 || cols <= 0 || rows <= 0) return;
  marks->assign(static_cast<std::size_t>(cols) * rows, 0);
  // What was gathered before is drawn as it was asked.
  detail::flushBatch();
  m = Measure{marks, tile, cols, rows};
}

void gpuMeasureEnd() {
  measure() = Measure{};
}

namespace detail {

bool measured(const Quad& q) {
  if (measure().marks == nullptr) return false;
  float x0 = q.at[0].x, x1 = q.at[0].x, y0 = q.at[0].y, y1 = q.at[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, q.at[i].x);
    x1 = std::max(x1, q.at[i].x);
    y0 = std::min(y0, q.at[i].y);
    y1 = std::max(y1, q.at[i].y);
  }
  mark(x0, y0, x1, y1);
  return true;
}

bool measured(const SDL_Rect& r) {
  if (measure().marks == nullptr) return false;
  mark(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.x + r.w),
       static_cast<float>(r.y + r.h));
  return true;
}

MeasureAside::MeasureAside() : held(nullptr) {
  Measure& m = measure();
  held = m.marks;
  m.marks = nullptr;
}

MeasureAside::~MeasureAside() {
  measure().marks = held;
}

}  // namespace detail

}  // namespace gfx
