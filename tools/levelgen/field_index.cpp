// The rock field of a level's shapes, and its index over the grid the rock is traced on.
#include "levelgen/field_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace levelgen {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// A shape is skipped only where its bound leaves more than this to its value's rounding.
constexpr double kSlack = 1e-6;
// Side (m) of the index's cells.
constexpr double kCell = 8.0;

// Air lowers the field to minus its value; rock raises it to its value.
bool cavesAt(double above, double f) {
  return -above < f + kSlack;
}
bool fillsAt(double above, double f) {
  return above > f - kSlack;
}

// Upper bounds of the shapes' values at a point, without trigonometry.
double bound(const Box& b, double x, double y) {
  const Extent o = b.outer();
  return std::min(std::min(x - o.x0, o.x1 - x), std::min(y - o.y0, o.y1 - y));
}
// The rim never reaches past this many radii, and past 1.6 the field falls whatever the rim.
double rimReach(const Blob& b) {
  return std::max(1.0 + std::abs(b.a2) + std::abs(b.a3) + std::abs(b.a5) +
                      (b.jag > 0.0 ? std::abs(b.jag) : 0.0),
                  1.6);
}
double bound(const Blob& b, double x, double y) {
  const double dx = (x - b.c.x) / b.rx, dy = (y - b.c.y) / b.ry;
  const double d = std::sqrt(dx * dx + dy * dy);
  return std::min((rimReach(b) - d) * std::min(b.rx, b.ry), y - b.floor);
}
double bound(const Island& i, double x, double y) {
  // Beside the island the field falls with the distance alone; over it, above its top too.
  const double beside = i.hw - std::abs(x - i.c);
  return std::max(beside - 0.01, std::min(i.top - y, beside));
}

// How far a cell [lo, hi] lies from the interval [a, b] along one axis.
double gap(double lo, double hi, double a, double b) {
  return std::max({0.0, a - hi, lo - b});
}
struct CellBox {
  double x0, x1, y0, y1;
};
// Upper bounds of the shapes' values over a whole cell.
double cellBound(const Box& b, const CellBox& c) {
  const Extent o = b.outer();
  const double gx = gap(c.x0, c.x1, o.x0, o.x1), gy = gap(c.y0, c.y1, o.y0, o.y1);
  return gx > 0.0 || gy > 0.0 ? -std::max(gx, gy) : kInf;
}
double cellBound(const Blob& b, const CellBox& c) {
  const double d =
      std::max(gap(c.x0, c.x1, b.c.x, b.c.x) / b.rx, gap(c.y0, c.y1, b.c.y, b.c.y) / b.ry);
  return (rimReach(b) - d) * std::min(b.rx, b.ry);
}
double cellBound(const Tube& t, const CellBox& c) {
  const double gx = gap(c.x0, c.x1, std::min(t.a.x, t.b.x), std::max(t.a.x, t.b.x));
  const double gy = gap(c.y0, c.y1, std::min(t.a.y, t.b.y), std::max(t.a.y, t.b.y));
  return t.r - std::max(gx, gy);
}

}  // namespace

double fieldOf(const FieldShapes& s, double ground, double x, double y) {
  double f = ground - y;
  for (const auto& b : *s.air)
    if (cavesAt(bound(b, x, y), f)) f = std::min(f, -b.value(x, y));
  for (const auto& b : *s.blobs)
    if (cavesAt(bound(b, x, y), f)) f = std::min(f, -b.value(x, y));
  for (const auto& b : *s.slabs)
    if (fillsAt(bound(b, x, y), f)) f = std::max(f, b.value(x, y));
  // Tunnels come after the room floors: a way that passes under a floor
  // breaks through it rather than being plugged by it.
  for (const auto& t : *s.tubes) f = std::min(f, -t.value(x, y));
  for (const auto& k : *s.spikes) f = std::max(f, k.value(x, y));
  for (const auto& b : *s.inner)
    if (fillsAt(bound(b, x, y), f)) f = std::max(f, b.value(x, y));
  for (const auto& i : *s.islands)
    if (fillsAt(bound(i, x, y), f)) f = std::max(f, i.value(x, y));
  for (const auto& t : *s.rockTubes) f = std::max(f, t.value(x, y));
  return f;
}

// Each group is one kind of step of fieldOf, a minimum (air) or a maximum (rock) over its
// shapes, so within a group the shapes may be asked in any order: nearest first, and once the
// bound of the next one leaves the value as it is, none of the rest can change it.
FieldIndex::FieldIndex(const FieldShapes& s, double x0, double y0, double x1, double y1)
    : s_(s), x0_(x0), y0_(y0) {
  nx_ = std::max(1, static_cast<int>(std::ceil((x1 - x0) / kCell)));
  ny_ = std::max(1, static_cast<int>(std::ceil((y1 - y0) / kCell)));
  first_.reserve(static_cast<size_t>(nx_) * ny_ * kGroups + 1);
  first_.push_back(0);
  const auto close = [&](bool lowestFirst) {
    const auto from = entries_.begin() + first_.back();
    if (lowestFirst)
      std::sort(from, entries_.end(),
                [](const Entry& a, const Entry& b) { return a.bound < b.bound; });
    else
      std::sort(from, entries_.end(),
                [](const Entry& a, const Entry& b) { return a.bound > b.bound; });
    first_.push_back(static_cast<std::uint32_t>(entries_.size()));
  };
  for (int j = 0; j < ny_; ++j) {
    for (int i = 0; i < nx_; ++i) {
      const CellBox c{x0 + i * kCell, x0 + (i + 1) * kCell, y0 + j * kCell, y0 + (j + 1) * kCell};
      // Air: minus the value is at least minus the bound.
      for (std::uint32_t k = 0; k < s.air->size(); ++k)
        entries_.push_back({-cellBound((*s.air)[k], c), k});
      for (std::uint32_t k = 0; k < s.blobs->size(); ++k)
        entries_.push_back({-cellBound((*s.blobs)[k], c), k | kOther});
      close(true);
      for (std::uint32_t k = 0; k < s.slabs->size(); ++k)
        entries_.push_back({cellBound((*s.slabs)[k], c), k});
      close(false);
      for (std::uint32_t k = 0; k < s.tubes->size(); ++k)
        entries_.push_back({-cellBound((*s.tubes)[k], c), k});
      close(true);
      for (std::uint32_t k = 0; k < s.inner->size(); ++k)
        entries_.push_back({cellBound((*s.inner)[k], c), k});
      for (std::uint32_t k = 0; k < s.rockTubes->size(); ++k)
        entries_.push_back({cellBound((*s.rockTubes)[k], c), k | kOther});
      close(false);
    }
  }
}

double FieldIndex::at(double ground, double x, double y) const {
  const double u = (x - x0_) / kCell, v = (y - y0_) / kCell;
  if (!(u >= 0.0 && v >= 0.0 && u < nx_ && v < ny_)) return fieldOf(s_, ground, x, y);
  const size_t cell = static_cast<size_t>(v) * nx_ + static_cast<size_t>(u);
  const Entry* e = entries_.data();
  const std::uint32_t* g = &first_[cell * kGroups];
  double f = ground - y;
  for (std::uint32_t n = g[0]; n < g[1] && e[n].bound < f + kSlack; ++n) {
    const std::uint32_t k = e[n].k & ~kOther;
    if (e[n].k & kOther) {
      const Blob& b = (*s_.blobs)[k];
      if (cavesAt(bound(b, x, y), f)) f = std::min(f, -b.value(x, y));
    } else {
      const Box& b = (*s_.air)[k];
      if (cavesAt(bound(b, x, y), f)) f = std::min(f, -b.value(x, y));
    }
  }
  for (std::uint32_t n = g[1]; n < g[2] && e[n].bound > f - kSlack; ++n) {
    const Box& b = (*s_.slabs)[e[n].k];
    if (fillsAt(bound(b, x, y), f)) f = std::max(f, b.value(x, y));
  }
  for (std::uint32_t n = g[2]; n < g[3] && e[n].bound < f + kSlack; ++n)
    f = std::min(f, -(*s_.tubes)[e[n].k].value(x, y));
  for (const auto& k : *s_.spikes) f = std::max(f, k.value(x, y));
  for (std::uint32_t n = g[3]; n < g[4] && e[n].bound > f - kSlack; ++n) {
    const std::uint32_t k = e[n].k & ~kOther;
    if (e[n].k & kOther) {
      f = std::max(f, (*s_.rockTubes)[k].value(x, y));
    } else {
      const Box& b = (*s_.inner)[k];
      if (fillsAt(bound(b, x, y), f)) f = std::max(f, b.value(x, y));
    }
  }
  for (const auto& i : *s_.islands)
    if (fillsAt(bound(i, x, y), f)) f = std::max(f, i.value(x, y));
  return f;
}

}  // namespace levelgen
