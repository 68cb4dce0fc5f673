// Laying out cave systems: each world's cave style, chambers, tunnels, galleries and their rock.
#include "levelgen/caves.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/angles.h"

namespace levelgen {

namespace {

using core::kPi;

// The moon's soft caverns, callisto's pits, europa's long ice tubes with
// icicles, titania's crag halls, ganymede's parallel grooves that rejoin,
// triton's knobbly pockets, titan's meanders, pluto's great halls, eris's
// steep spiky clefts and io's lava tubes.
constexpr CaveStyle kStyles[10] = {
    {0.50, 0.35, 0.18, 0.30, 0.20, 1.0, 0.3, 0.3, 1.0, 1.6, 0.06, 0.45, 2.2, 0.90},
    {0.20, 0.85, 0.12, 0.25, 0.15, 1.5, 0.4, 0.5, 0.8, 2.8, 0.03, 0.25, 1.8, 0.95},
    {0.90, 0.20, 0.05, 0.15, 0.30, 0.8, 0.3, 1.4, 0.6, 1.8, 0.02, 0.15, 3.5, 0.90},
    {0.40, 0.50, 0.22, 0.70, 0.30, 1.0, 0.3, 0.8, 1.3, 2.0, 0.10, 0.60, 2.0, 0.85},
    {0.60, 0.30, 0.10, 0.30, 0.85, 0.8, 0.2, 0.4, 1.0, 2.8, 0.03, 0.25, 2.4, 0.80},
    {0.50, 0.50, 0.25, 0.30, 0.30, 2.5, 0.6, 0.4, 1.2, 2.0, 0.08, 0.30, 2.0, 0.85},
    {1.10, 0.30, 0.12, 0.20, 0.50, 1.2, 0.4, 0.3, 0.8, 1.8, 0.05, 0.20, 2.6, 0.90},
    {0.30, 0.45, 0.15, 0.80, 0.40, 1.0, 0.3, 1.0, 1.5, 1.7, 0.04, 0.80, 2.0, 0.85},
    {0.50, 0.75, 0.20, 0.40, 0.30, 1.5, 0.5, 1.8, 1.0, 2.4, 0.18, 0.50, 2.0, 0.90},
    {0.80, 0.30, 0.08, 0.30, 0.70, 2.0, 0.3, 0.3, 0.8, 2.0, 0.06, 0.40, 3.0, 0.95}};

struct Node {
  bool room = false;
  int people = 0;
  double u = 0.0, y = 0.0;                // centre
  double hl = 0.0, h = 0.0, floor = 0.0;  // rooms: half length, height, floor
  double rx = 0.0, ry = 0.0;              // chambers
  bool pillar = false;
  bool hall = false;
  bool roofWay = false;  // a way comes in through the roof: no hanging rock in it
  int from = -1;         // node the way in comes from
  int inSide = 0;        // side of the way in, in u
};

class Builder {
 public:
  Builder(const CavePlan& p, const CaveStyle& s, Rng& rng)
      : p_(p), s_(s), rng_(rng), r_(0.5 * std::max(p.width, kMinPassage)) {}

  CaveNet build();
  // Galleries across the span, stacked, linked at their ends.
  CaveNet spread();
  CaveNet finish(double lo, double hi);

 private:
  double X(double u) const { return p_.xs + p_.dir * u; }
  core::Vec2 W(double u, double y) const { return {X(u), y}; }
  core::Vec2 port(const Node& n, int side) const {
    if (!n.room) return {n.u, n.y};
    return {n.u + side * (n.hl + 0.8 * r_), n.y};
  }
  bool cutsFloor(core::Vec2 a, core::Vec2 b, double r) const;
  void tunnel(core::Vec2 a, core::Vec2 b, double amp, bool squeeze);
  void connect(int from, int to, double ampScale, bool squeeze);
  void room(Node& n);
  void chamber(const Node& n, bool pillar);
  void pocket();
  void reach(double u, double y, double r) {
    net_.used = std::max(net_.used, u + r);
    net_.deepest = std::min(net_.deepest, y - r);
  }

  const CavePlan& p_;
  const CaveStyle& s_;
  Rng& rng_;
  double r_;
  double wide_ = 1.0;  // galleries are roomier than the ways between them
  double spikeLift_ = 0.0;
  std::vector<Node> nodes_;
  CaveNet net_;
};

bool Builder::cutsFloor(core::Vec2 a, core::Vec2 b, double r) const {
  for (const Node& n : nodes_) {
    if (!n.room) continue;
    for (int k = 0; k <= 16; ++k) {
      const core::Vec2 q = a + (b - a) * (k / 16.0);
      if (q.x > n.u - n.hl - r && q.x < n.u + n.hl + r && q.y < n.floor + 0.5 &&
          q.y > n.floor - 4.0 - r)
        return true;
    }
  }
  return false;
}

// A winding passage from a to b (u, y): a chain of round pieces whose middle
// wanders off the straight line and whose width breathes a little.
void Builder::tunnel(core::Vec2 a, core::Vec2 b, double amp, bool squeeze) {
  const double len = core::distance(a, b);
  const int pieces = std::max(2, static_cast<int>(len / 7.0));
  const core::Vec2 along = len > 1e-9 ? (b - a) / len : core::Vec2{0, -1};
  const core::Vec2 nrm{-along.y, along.x};
  amp = std::min(amp, 0.35 * len);
  const double freq = rng_.range(1.0, 2.4), ph = rng_.range(0, 2 * kPi);
  const double breathe = rng_.range(0.0, 0.12), bph = rng_.range(0, 2 * kPi);
  const int tight = squeeze ? rng_.irange(pieces / 3, std::max(pieces / 3, 2 * pieces / 3)) : -1;
  core::Vec2 prev = a;
  for (int i = 1; i <= pieces; ++i) {
    const double t = static_cast<double>(i) / pieces;
    const double off = amp * std::sin(kPi * t) * std::sin(freq * kPi * t + ph);
    const core::Vec2 q = a + (b - a) * t + nrm * off;
    double r = r_ * wide_ * (1.0 + breathe * std::sin(5.0 * t + bph));
    if (i == tight || i == tight + 1) r = std::max(0.5 * kMinPassage, 0.78 * r_);
    r = std::max(r, 0.5 * kMinPassage);
    net_.tubes.push_back({W(prev.x, prev.y), W(q.x, q.y), r});
    net_.narrowest = std::min(net_.narrowest, 2.0 * r);
    reach(std::max(prev.x, q.x), std::min(prev.y, q.y), r);
    prev = q;
  }
}

void Builder::connect(int from, int to, double ampScale, bool squeeze) {
  const Node& a = nodes_[from];
  Node& b = nodes_[to];
  const double du = b.u - a.u;
  const double apart = (a.room ? a.hl : a.rx) + (b.room ? b.hl : b.rx) + 2.0 * r_;
  int sa = du >= 0 ? 1 : -1, sb = -sa;
  // Stacked rooms: leave and arrive on one side, so the way down passes
  // beside the floors instead of under them.
  if (std::abs(du) < apart && a.room && b.room) sb = sa;
  const core::Vec2 pa = port(a, sa), pb = port(b, sb);
  // Inside a room the way keeps to a plain passage: a roomy gallery would cut through the
  // floor the astronauts stand on.
  const double wide = wide_;
  wide_ = 1.0;
  if (a.room) tunnel({a.u + sa * (a.hl - 2.0), a.y}, pa, 0.0, false);
  if (b.room) tunnel(pb, {b.u + sb * (b.hl - 2.0), b.y}, 0.0, false);
  wide_ = wide;
  if (b.inSide == 0) b.inSide = sb;
  tunnel(pa, pb, ampScale * s_.wind * 2.0 * r_ * rng_.range(0.5, 1.0), squeeze);
}

void Builder::room(Node& n) {
  const double x0 = std::min(X(n.u - n.hl), X(n.u + n.hl));
  const double x1 = std::max(X(n.u - n.hl), X(n.u + n.hl));
  Box b{x0, x1, n.floor, n.floor + n.h, 0.6 * s_.lumpy * 4.0, rng_.range(0, 2 * kPi), 0.3};
  b.dome = rng_.range(0.1, 0.3) * n.h;
  b.bevel = rng_.range(2.0, 5.0);
  net_.rooms.push_back(b);
  Blob roof{W(n.u + rng_.range(-0.2, 0.2) * n.hl, n.floor + 0.55 * n.h),
            n.hl * rng_.range(0.9, 1.15),
            n.h * rng_.range(0.7, 0.95),
            s_.lumpy * rng_.range(0.3, 1.0),
            s_.lumpy * rng_.range(0.2, 0.7),
            s_.lumpy * rng_.range(0.0, 0.5),
            rng_.range(0, 2 * kPi),
            rng_.range(0, 2 * kPi),
            rng_.range(0, 2 * kPi)};
  roof.floor = n.floor;
  net_.blobs.push_back(roof);
  net_.slabs.push_back({x0 - 0.5, x1 + 0.5, n.floor - 3.0, n.floor, 0.0, 0.0});
  reach(n.u + n.hl, n.floor, 0.0);
  // The astronauts wait at the far end from where the ship comes in.
  const int far = n.inSide == 0 ? 1 : -n.inSide;
  // A crowd in a short room stands closer where the last of it would stand past the room's end.
  const bool past = n.people > 1 && 8.0 * (n.people - 1) > 2.0 * n.hl - 7.0;
  const double step = past ? std::max(3.0, (2.0 * n.hl - 14.0) / (n.people - 1)) : 8.0;
  for (int j = 0; j < n.people; ++j) {
    const double u = n.u + far * (n.hl - 7.0 - step * j);
    net_.people.push_back({r2(X(u)), n.floor, j % 2 == 0});
  }
}

void Builder::chamber(const Node& n, bool pillar) {
  const double a = s_.lumpy * (pillar ? 0.5 : 1.0);
  Blob b{W(n.u, n.y),
         n.rx,
         n.ry,
         a * rng_.range(0.4, 1.0),
         a * rng_.range(0.2, 0.8),
         a * rng_.range(0.0, 0.6),
         rng_.range(0, 2 * kPi),
         rng_.range(0, 2 * kPi),
         rng_.range(0, 2 * kPi)};
  net_.blobs.push_back(b);
  reach(n.u + n.rx, n.y - n.ry, 0.0);
  if (pillar) {
    // A rock mass in the middle: two ways round it, above and below.
    const double half = rng_.range(0.2, 0.4) * n.rx, rp = rng_.range(2.5, 4.0);
    const double tilt = rng_.range(-1.0, 1.0);
    net_.pillars.push_back({W(n.u - half, n.y - tilt), W(n.u + half, n.y + tilt), rp});
    return;
  }
  // Steep galleries come into a chamber from above its middle: the hanging
  // rock stays clear of that way.
  const double gap = std::max(0.5 * kMinPassage + 1.5, 0.6 * r_) + spikeLift_;
  const int spikes = n.roofWay ? 0 : static_cast<int>(s_.spikes * rng_.range(0.4, 1.4) + 0.3);
  for (int k = 0; k < spikes; ++k) {
    const double u = n.u + rng_.range(-0.5, 0.5) * n.rx;
    const double top = n.y + 0.95 * n.ry;
    const double len = top - (n.y + gap) - rng_.range(0.0, 3.0);
    if (len < 2.0) continue;
    net_.spikes.push_back({X(u), top, len, rng_.range(1.5, 3.0)});
  }
}

// A dead end off the way: a short passage that ends in a rounded pocket.
void Builder::pocket() {
  for (int tries = 0; tries < 8; ++tries) {
    const Node& n = nodes_[rng_.irange(1, static_cast<int>(nodes_.size()) - 1)];
    const int side = rng_.chance(0.5) ? 1 : -1;
    const core::Vec2 a = port(n, side);
    const double ang = rng_.range(-0.35 * kPi, 0.25 * kPi);
    const double len = rng_.range(2.0, 3.5) * r_ + 8.0;
    const core::Vec2 b = a + core::Vec2{side * std::cos(ang), std::sin(ang)} * len;
    const double pr = r_ * rng_.range(1.0, 1.5);
    if (b.x - pr < 6.0 || b.x + pr > p_.span) continue;
    if (b.y + pr > p_.h0 - 2.0 * r_ - 4.0 ||
        b.y - pr < std::min(net_.deepest, p_.h0 - p_.depth) - 8.0)
      continue;
    if (cutsFloor(a, b, r_) || cutsFloor(b, b, pr)) continue;
    tunnel(a, b, s_.wind * r_ * 0.5, false);
    net_.blobs.push_back({W(b.x, b.y), pr * rng_.range(0.9, 1.3), pr,
                          s_.lumpy * rng_.range(0.3, 1.0), s_.lumpy * rng_.range(0.2, 0.6), 0.0,
                          rng_.range(0, 2 * kPi), rng_.range(0, 2 * kPi), 0.0});
    reach(b.x + pr, b.y - pr, 0.0);
    return;
  }
}

CaveNet Builder::build() {
  net_.deepest = p_.h0;
  // Rooms for the astronauts, two or three each; the deepest holds the most.
  const int rooms = std::clamp((p_.people + 2) / 3, 1, 3);
  const int chambers = static_cast<int>(s_.rooms * rng_.range(0.3, 1.3) + 0.35);
  std::vector<Node> order;
  for (int k = 0; k < rooms; ++k) {
    Node n;
    n.room = true;
    n.people = p_.people / rooms + (k < p_.people % rooms ? 1 : 0);
    order.push_back(n);
  }
  for (int k = 0; k < chambers; ++k) order.push_back(Node{});
  std::swap(order.front(), order.back());  // the fullest room goes last
  for (size_t i = order.size() - 1; i > 1; --i) {
    std::swap(order[i - 1], order[static_cast<size_t>(rng_.irange(0, static_cast<int>(i - 1)))]);
  }
  const int count = static_cast<int>(order.size());
  const double h = std::max(14.0, 0.75 * 2.0 * r_ + 6.0);

  Node entry;
  entry.u = 5.0 + r_ + rng_.range(2.0, 14.0);
  entry.y = p_.h0 + 3.0;
  nodes_.push_back(entry);
  double lastF = 0.0;
  for (int k = 0; k < count; ++k) {
    Node n = order[static_cast<size_t>(k)];
    const Node& prev = nodes_.back();
    const bool last = k + 1 == count;
    double f = last ? 1.0 : (k + 1.0) / count + rng_.range(-0.25, 0.15) / count;
    if (!last && k > 0 && rng_.chance(0.25)) f = lastF - 0.08;  // the way climbs for a stretch
    f = std::clamp(f, 0.25, 1.0);
    lastF = f;
    if (n.room) {
      n.hl = 0.5 * (30.0 + 8.0 * std::max(0, n.people - 1) + rng_.range(0.0, 10.0));
      n.h = h * rng_.range(1.0, 1.2);
      n.floor = r2(p_.h0 - std::max(2.0 * r_ + 10.0, p_.depth * f));
      n.y = n.floor + 0.5 * n.h;
    } else {
      n.pillar = rng_.chance(s_.pillars);
      n.rx = 2.0 * r_ * rng_.range(1.1, 1.8);
      n.ry = 2.0 * r_ * rng_.range(0.8, 1.2);
      if (n.pillar) {
        // Room for a full passage above and below the rock mass.
        n.rx = std::max(n.rx, 2.0 * r_ + 12.0);
        n.ry = (4.0 + 1.0 + 2.0 * r_ + 1.5) / (1.0 - 1.2 * s_.lumpy);
      }
      n.y = p_.h0 - std::max(2.0 * r_ + 10.0 + n.ry, p_.depth * f);
    }
    const double half = n.room ? n.hl : n.rx;
    const double prevHalf = prev.room ? prev.hl : prev.rx;
    const double dy = prev.y - n.y;
    const double step = (0.35 + 0.9 * (1.0 - s_.steep)) * rng_.range(0.6, 1.2) *
                        std::max(30.0, p_.span / (count + 0.5));
    // Far enough apart sideways unless one lies well under the other.
    const double minDu = dy > 0.5 * (prev.h + n.h) + 2.0 * r_ + 6.0 || k == 0
                             ? 0.0
                             : prevHalf + half + 2.0 * r_ + 4.0;
    const bool back = k > 0 && rng_.chance(0.5 * s_.steep) && minDu == 0.0;
    double u = prev.u + (back ? -1.0 : 1.0) * std::max(step, minDu);
    if (k == 0)
      u = prev.u + (rng_.chance(s_.steep) ? rng_.range(0.0, 0.6) : rng_.range(1.0, 2.0)) * half;
    u = std::clamp(u, 6.0 + half, std::max(6.0 + half, p_.span - half - 4.0));
    if (std::abs(u - prev.u) < minDu) u = prev.u + minDu;
    n.u = u;
    n.from = static_cast<int>(nodes_.size()) - 1;
    // Some rooms hang off the way instead of lying on it: the next chamber
    // is reached from the one before.
    if (k > 1 && nodes_.back().room && nodes_.back().from > 0 && rng_.chance(s_.branch))
      n.from = nodes_.back().from;
    nodes_.push_back(n);
  }
  // Tunnels along the way, one squeeze in the tighter worlds.
  const int squeezeAt = rng_.irange(1, count);
  for (int k = 1; k <= count; ++k) {
    const Node& n = nodes_[static_cast<size_t>(k)];
    if (n.from == 0) {
      // The way in: a funnel mouth, then down.
      const core::Vec2 mouth{nodes_[0].u, p_.h0 - r_};
      net_.blobs.push_back({W(mouth.x, mouth.y + 1.0), 1.4 * r_, 1.1 * r_, 0.05, 0.05, 0.0,
                            rng_.range(0, 6.28), rng_.range(0, 6.28), 0.0});
      const int side = n.u >= mouth.x ? 1 : -1;
      const core::Vec2 pb = port(n, -side);
      tunnel({mouth.x, p_.h0 + 4.0}, mouth, 0.0, false);
      tunnel(mouth, pb, s_.wind * r_ * (1.0 - s_.steep), k == squeezeAt);
      if (n.room) tunnel(pb, {n.u - side * (n.hl - 2.0), n.y}, 0.0, false);
      nodes_[static_cast<size_t>(k)].inSide = -side;
    } else {
      connect(n.from, k, 1.0, k == squeezeAt);
    }
  }
  // A second way between two chambers, bowing out the other way.
  if (count >= 2 && rng_.chance(s_.loops)) {
    const int k = rng_.irange(2, count);
    const Node& a = nodes_[static_cast<size_t>(nodes_[static_cast<size_t>(k)].from)];
    const Node& b = nodes_[static_cast<size_t>(k)];
    const int sa = b.u >= a.u ? 1 : -1;
    const core::Vec2 pa = port(a, a.room ? -sa : sa), pb = port(b, b.room ? sa : -sa);
    if (!cutsFloor(pa, pb, r_)) {
      const double amp = -(2.5 + rng_.range(0.0, 1.5)) * r_;
      tunnel(pa, pb, amp, false);
    }
  }
  // A plain system's chambers may have a reach to either side, where the level has room.
  if (p_.reaches) {
    for (size_t k = 1; k < nodes_.size(); ++k) {
      const Node& n = nodes_[k];
      if (n.room) continue;
      for (int side : {-1, 1}) net_.ends.push_back({W(n.u, n.y), n.rx, n.ry, r_, side});
    }
  }
  return finish(0.5, 1.5);
}

// The rooms and chambers themselves, then the side pockets, between lo and hi
// times the world's number of them.
CaveNet Builder::finish(double lo, double hi) {
  for (size_t k = 1; k < nodes_.size(); ++k) {
    Node& n = nodes_[k];
    if (n.room)
      room(n);
    else
      chamber(n, n.pillar);
  }
  const int pockets = static_cast<int>(s_.pockets * rng_.range(lo, hi) + 0.3);
  for (int k = 0; k < pockets; ++k) pocket();
  net_.used = std::max(net_.used, nodes_[0].u + r_) + 6.0;
  return net_;
}

CaveNet Builder::spread() {
  net_.deepest = p_.h0;
  const double d2 = 2.0 * r_;
  const int tiers = std::clamp(static_cast<int>(s_.tiers * rng_.range(0.7, 1.3) + 0.5),
                               std::min(p_.plain ? 1 : 2, p_.maxTiers), p_.maxTiers);
  const int roomsWanted = std::clamp((p_.people + 1) / 2, 1, 6);
  const int perRoom = (p_.people + roomsWanted - 1) / roomsWanted;
  const double roomHalf = 0.5 * (40.0 + 8.0 * std::max(0, perRoom - 1));
  const double h = std::max(14.0, 0.75 * d2 + 6.0);
  // Vertical reach of a node above and below its centre, rims and roofs included.
  const auto up = [&](const Node& n) { return n.room ? 1.1 * n.h : n.ry * (1.0 + s_.lumpy); };
  const auto down = [&](const Node& n) {
    return n.room ? 0.5 * n.h + 3.0 : n.ry * (1.0 + s_.lumpy);
  };

  Node entry;
  entry.u = 5.0 + r_ + rng_.range(2.0, 14.0);
  // Most systems are entered some way out under the hills rather than right beside the base,
  // so that the ground next to the base is not the first chamber of every level; the deeper
  // galleries still reach back under it.
  if (!p_.plain && rng_.chance(0.5)) entry.u += rng_.range(0.12, 0.4) * p_.span;
  entry.y = p_.h0 + 3.0;
  nodes_.push_back(entry);
  // Slots along each gallery, near to far; each becomes a chamber, a great hall
  // or a room for astronauts.
  std::vector<std::vector<int>> rows(static_cast<size_t>(tiers));
  std::vector<double> slotHalf;
  slotHalf.push_back(0.0);
  const double slope = s_.slope * (rng_.chance(0.5) ? 1.0 : -1.0) * rng_.range(0.5, 1.2);
  // The galleries rise and fall in a long swell of the system's own, so that the galleries of
  // two levels cross each other instead of lying in the same ground.
  const double swell = !p_.plain && rng_.chance(0.5) ? rng_.range(0.4, 0.9) * h : 0.0;
  const double swellLen = std::max(90.0, rng_.range(0.45, 0.9) * p_.span);
  const double swellPh = rng_.range(0.0, 2.0 * kPi);
  const auto swellAt = [&](double u) {
    return swell * std::sin(2.0 * kPi * u / swellLen + swellPh);
  };
  for (int t = 0; t < tiers; ++t) {
    double u = t == 0 ? entry.u + rng_.range(0.6, 3.0) * d2 : rng_.range(6.0, 40.0);
    bool first = true;
    for (;;) {
      Node n;
      n.hall = rng_.chance(s_.halls);
      n.pillar = rng_.chance(n.hall ? s_.pillars : 0.3 * s_.pillars);
      const double roomy = p_.plain ? 1.0 : 1.15;
      n.rx = roomy * (n.hall ? std::max(26.0, d2 * rng_.range(1.8, 2.6))
                             : std::max(16.0, d2 * rng_.range(1.3, 2.0)));
      n.ry = roomy * (n.hall ? std::max(15.0, d2 * rng_.range(0.9, 1.3))
                             : std::max(11.0, d2 * rng_.range(0.8, 1.2)));
      if (n.pillar) {
        n.rx = std::max(n.rx, d2 + 14.0);
        n.ry = std::max(n.ry, (d2 + 4.0 + 3.5) / (1.0 - 0.6 * s_.lumpy));
      }
      const double half = std::max(n.rx, n.hall ? 0.0 : roomHalf);
      const double gap = s_.spacing * r_ * rng_.range(0.4, 0.9) + 4.0;
      const double at = first ? u + half : u + gap + half;
      if (at + half > p_.span - 4.0 && !first) break;
      n.u = at;
      u = at + half;
      first = false;
      rows[static_cast<size_t>(t)].push_back(static_cast<int>(nodes_.size()));
      nodes_.push_back(n);
      slotHalf.push_back(half);
      if (at + half > p_.span - 4.0) break;
    }
    // The gallery reaches the whole span: what is left over lengthens the
    // passages between its chambers.
    const auto& row = rows[static_cast<size_t>(t)];
    const size_t last = static_cast<size_t>(row.back());
    const double slack = p_.span - 4.0 - (nodes_[last].u + slotHalf[last]);
    if (row.size() >= 2 && slack > 0.0) {
      for (size_t i = 1; i < row.size(); ++i)
        nodes_[static_cast<size_t>(row[i])].u += slack * static_cast<double>(i) / (row.size() - 1);
    }
  }
  // Heights: each gallery under the one before, sloping with the world's
  // habit; galleries that would lie too deep are left out. A chamber may still
  // become a room, so its reach is the larger of both.
  std::vector<double> bases;
  {
    double floorOfLast = p_.h0 - d2 - 8.0;
    for (int t = 0; t < tiers; ++t) {
      double top = 0.0, bottom = 0.0;
      for (int k : rows[static_cast<size_t>(t)]) {
        const Node& n = nodes_[static_cast<size_t>(k)];
        const double reachUp = n.hall ? up(n) : std::max(up(n), 1.15 * h);
        top = std::max(top, reachUp + (t == 0 ? std::abs(slope) * 0.5 * p_.span + swell : 0.0));
        bottom = std::max(bottom, n.hall ? down(n) : std::max(down(n), 0.6 * h + 3.0));
      }
      // The first gallery lies at a depth of its own, so that systems of
      // different levels do not fill the same ground.
      double base = floorOfLast - top -
                    (t == 0 ? rng_.range(0.0, p_.plain ? p_.sink : 0.6 * p_.sink) * p_.depth
                            : 0.6 * d2 + 5.0 + 2.0 * swell + rng_.range(0.0, 6.0));
      if (t > 0 && base - bottom - swell < p_.h0 - (p_.plain ? 1.5 : 1.8) * p_.depth) {
        nodes_.resize(static_cast<size_t>(rows[static_cast<size_t>(t)].front()));
        rows.resize(static_cast<size_t>(t));
        break;
      }
      bases.push_back(base);
      floorOfLast = base - bottom;
    }
  }
  const int kept = static_cast<int>(rows.size());

  // Rooms in slots that are neither gallery ends nor halls, the deeper tiers
  // first; when too few, gallery ends far from the links as well.
  std::vector<int> slots;
  for (int t = kept - 1; t >= 0; --t) {
    const auto& row = rows[static_cast<size_t>(t)];
    std::vector<int> inner;
    for (size_t i = 1; i + 1 < row.size(); ++i)
      if (!nodes_[static_cast<size_t>(row[i])].hall) inner.push_back(row[i]);
    for (size_t i = inner.size(); i > 1; --i)
      std::swap(inner[i - 1], inner[static_cast<size_t>(rng_.irange(0, static_cast<int>(i - 1)))]);
    slots.insert(slots.end(), inner.begin(), inner.end());
  }
  // Short galleries: their ends take rooms too, the way in last of all. Where galleries run on
  // past their ends, the ends stay chambers unless fewer than two rooms fit elsewhere, the ends
  // on the base's side longest: the ways on from them lead under the base, where the rock is
  // widest.
  const size_t fewest = p_.reaches ? std::min<size_t>(2, static_cast<size_t>(roomsWanted))
                                   : std::numeric_limits<size_t>::max();
  for (int t = kept - 1; t >= 0; --t) {
    const auto& row = rows[static_cast<size_t>(t)];
    if (row.size() >= 2 && slots.size() < fewest) slots.push_back(row.back());
    if ((t > 0 || row.size() == 1) && !p_.reaches) slots.push_back(row.front());
  }
  for (int t = kept - 1; t >= 0 && p_.reaches; --t) {
    const auto& row = rows[static_cast<size_t>(t)];
    if ((t > 0 || row.size() == 1) && slots.size() < fewest) slots.push_back(row.front());
  }
  const int rooms = std::min<int>(roomsWanted, static_cast<int>(slots.size()));
  if (rooms == 0) return net_;  // too short a span to spread: the caller grows a plain one
  int left = p_.people;
  for (int k = 0; k < rooms; ++k) {
    Node& n = nodes_[static_cast<size_t>(slots[static_cast<size_t>(k)])];
    n.room = true;
    n.hall = n.pillar = false;
    n.people = left / (rooms - k) + (left % (rooms - k) != 0 ? 1 : 0);
    left -= n.people;
    n.hl = std::min(0.5 * (30.0 + 8.0 * std::max(0, n.people - 1) + rng_.range(0.0, 10.0)),
                    slotHalf[static_cast<size_t>(slots[static_cast<size_t>(k)])]);
    n.h = h * rng_.range(1.0, 1.2);
  }
  for (int t = 0; t < kept; ++t) {
    for (int k : rows[static_cast<size_t>(t)]) {
      Node& n = nodes_[static_cast<size_t>(k)];
      const double y = bases[static_cast<size_t>(t)] + slope * (n.u - 0.5 * p_.span) +
                       swellAt(n.u) + rng_.range(-0.5, 0.5) * s_.wind * r_;
      if (n.room) {
        n.floor = r2(y - 0.5 * n.h);
        n.y = n.floor + 0.5 * n.h;
      } else {
        n.y = y;
      }
    }
  }
  // Where reaches may run on: the outer chambers of the galleries (not rooms, whose floors a way
  // out would cut), and on the base's side not the first gallery's, which the way in reaches.
  for (int t = 0; t < kept; ++t) {
    const auto& row = rows[static_cast<size_t>(t)];
    for (int side : {-1, 1}) {
      if (side < 0 && t == 0) continue;
      const Node& n = nodes_[static_cast<size_t>(side < 0 ? row.front() : row.back())];
      if (n.room) continue;
      net_.ends.push_back({W(n.u, n.y), n.rx, n.ry, r_, side * p_.dir});
    }
  }
  // The ways: in along the first gallery, along each gallery, and down from
  // one to the next at alternate ends; a second link makes a loop.
  int squeezes = 1;
  const auto way = [&](int from, int to) {
    const bool squeeze = squeezes > 0 && rng_.chance(0.3);
    if (squeeze) --squeezes;
    nodes_[static_cast<size_t>(to)].from = from;
    connect(from, to, 1.0, squeeze);
  };
  {
    const Node& n = nodes_[static_cast<size_t>(rows[0].front())];
    const core::Vec2 mouth{entry.u, p_.h0 - r_};
    net_.blobs.push_back({W(mouth.x, mouth.y + 1.0), 1.4 * r_, 1.1 * r_, 0.05, 0.05, 0.0,
                          rng_.range(0, 6.28), rng_.range(0, 6.28), 0.0});
    const core::Vec2 pb = port(n, -1);
    tunnel({mouth.x, p_.h0 + 70.0}, mouth, 0.0, false);  // up through the hill over it
    tunnel(mouth, pb, s_.wind * r_ * (1.0 - s_.steep), false);
    if (n.room) tunnel(pb, {n.u - (n.hl - 2.0), n.y}, 0.0, false);
    nodes_[static_cast<size_t>(rows[0].front())].inSide = -1;
  }
  wide_ = p_.plain ? rng_.range(1.15, 1.35) : rng_.range(1.5, 1.85);
  for (int t = 0; t < kept; ++t) {
    const auto& row = rows[static_cast<size_t>(t)];
    for (size_t i = 1; i < row.size(); ++i) way(row[i - 1], row[i]);
  }
  wide_ = 1.0;
  const auto below = [&](int t, double u) {
    int best = rows[static_cast<size_t>(t)].front();
    for (int k : rows[static_cast<size_t>(t)]) {
      const Node& n = nodes_[static_cast<size_t>(k)];
      if (!n.room && std::abs(n.u - u) < std::abs(nodes_[static_cast<size_t>(best)].u - u))
        best = k;
    }
    return best;
  };
  for (int t = 0; t + 1 < kept; ++t) {
    const auto& row = rows[static_cast<size_t>(t)];
    const bool far = t % 2 == 0;
    const int a = far ? row.back() : row.front();
    const int b = below(t + 1, nodes_[static_cast<size_t>(a)].u);
    nodes_[static_cast<size_t>(b)].roofWay = true;
    way(a, b);
    if (row.size() >= 3 && rng_.chance(s_.loops)) {
      const int b = far ? row.front() : row.back();
      const int c = below(t + 1, nodes_[static_cast<size_t>(b)].u);
      const Node& nc = nodes_[static_cast<size_t>(c)];
      if (!nodes_[static_cast<size_t>(b)].room && !nc.room) {
        nodes_[static_cast<size_t>(c)].roofWay = true;
        const core::Vec2 pa = port(nodes_[static_cast<size_t>(b)], 1), pc = port(nc, 1);
        if (!cutsFloor(pa, pc, r_)) tunnel(pa, pc, s_.wind * r_, false);
      }
    }
  }
  // A second way in from the surface at the far end of the first gallery.
  {
    Node& n = nodes_[static_cast<size_t>(rows[0].back())];
    if (rows[0].size() >= 2 && rng_.chance(s_.mouths)) {
      n.roofWay = true;
      // Slanting, so the rock above it still roofs the way; it ends high in the sky, so it
      // breaks through whatever hill lies over the system.
      const core::Vec2 a{n.u, n.y};
      const double rise = p_.h0 + 70.0 - n.y;
      const double out = rise * rng_.range(0.7, 1.0);
      const int side = n.u + out + 2.0 * r_ < p_.span ? 1 : -1;
      const core::Vec2 b{n.u + side * out, p_.h0 + 70.0};
      if (!cutsFloor(a, b, r_)) {
        tunnel(a, b, s_.wind * r_ * 0.5, false);
        reach(std::max(a.x, b.x), a.y, r_);
      }
    }
  }
  // Bypasses: beside a stretch of a gallery a second way arches over it (or dips under
  // it when the cover above is thin), leaving solid rock between the two.
  for (int t = 0; t < kept; ++t) {
    const auto& row = rows[static_cast<size_t>(t)];
    if (row.size() < 2 || !rng_.chance(p_.plain ? 0.5 * s_.loops : std::min(1.0, s_.loops + 0.35)))
      continue;
    const size_t i = static_cast<size_t>(rng_.irange(1, static_cast<int>(row.size()) - 1));
    const Node& a = nodes_[static_cast<size_t>(row[i - 1])];
    const Node& b = nodes_[static_cast<size_t>(row[i])];
    const core::Vec2 pa = port(a, 1), pb = port(b, -1);
    const double apart = 2.6 * r_ + rng_.range(6.0, 10.0);  // a roomy gallery and a way
    const double lift = std::max(a.room ? a.h : a.ry, b.room ? b.h : b.ry) * 0.5 + apart;
    const core::Vec2 mid = (pa + pb) * 0.5;
    for (int dir : {1, -1}) {
      const core::Vec2 m{mid.x, mid.y + dir * lift};
      if (dir > 0 && m.y + r_ > p_.h0 - 8.0) continue;
      if (dir < 0 && m.y - r_ < p_.h0 - 2.0 * p_.depth) continue;
      if (cutsFloor(pa, m, r_) || cutsFloor(m, pb, r_)) continue;
      tunnel(pa, m, s_.wind * r_ * 0.3, false);
      tunnel(m, pb, s_.wind * r_ * 0.3, false);
      break;
    }
  }
  if (s_.slope >= 0.2) spikeLift_ = r_ + std::abs(slope) * 20.0;
  return finish(0.8, 1.8);
}

}  // namespace

std::vector<core::Vec2> sampleAir(const CaveNet& net, double below, double step) {
  double x0 = 1e9, x1 = -1e9, y0 = 1e9;
  const auto grow = [&](double xa, double xb, double ya) {
    x0 = std::min(x0, xa);
    x1 = std::max(x1, xb);
    y0 = std::min(y0, ya);
  };
  for (const auto& t : net.tubes)
    grow(std::min(t.a.x, t.b.x) - t.r, std::max(t.a.x, t.b.x) + t.r, std::min(t.a.y, t.b.y) - t.r);
  for (const auto& b : net.blobs) grow(b.c.x - 1.7 * b.rx, b.c.x + 1.7 * b.rx, b.c.y - 1.7 * b.ry);
  for (const auto& b : net.rooms) grow(b.x0 - b.side, b.x1 + b.side, b.y0);
  std::vector<core::Vec2> out;
  for (double y = std::floor(y0) + 0.5 * step; y < below; y += step) {
    for (double x = std::floor(x0) + 0.5 * step; x <= x1; x += step) {
      bool air = false;
      for (const auto& t : net.tubes) air = air || t.value(x, y) > 0.0;
      for (const auto& b : net.blobs) air = air || b.value(x, y) > 0.0;
      for (const auto& b : net.rooms) air = air || b.value(x, y) > 0.0;
      if (!air) continue;
      bool rock = false;
      for (const auto& b : net.slabs) rock = rock || b.value(x, y) > 0.0;
      for (const auto& t : net.pillars) rock = rock || t.value(x, y) > 0.0;
      for (const auto& k : net.spikes) rock = rock || k.value(x, y) > 0.0;
      if (!rock) out.push_back({x, y});
    }
  }
  return out;
}

const CaveStyle& caveStyle(int decade) {
  return kStyles[std::clamp(decade, 0, 9)];
}

double passageWidth(int level) {
  return std::max(kMinTunnel, 20.0 - 11.5 * (level - 1) / 99.0);
}

double caveDepth(int level) {
  const int decade = (level - 1) / 10, idx = (level - 1) % 10;
  return 34.0 + 13.0 * decade + 3.0 * idx;
}

CaveNet layCave(const CavePlan& plan, const CaveStyle& style, Rng& rng) {
  if (plan.spread) {
    CaveNet net = Builder(plan, style, rng).spread();
    if (!net.people.empty()) return net;
  }
  return Builder(plan, style, rng).build();
}

}  // namespace levelgen
