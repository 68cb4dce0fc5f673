// Laying out cave systems: each world's cave style, chambers, tunnels, galleries and their rock.
#include "levelgen/caves.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "core/angles.h"

namespace levelgen {

namespace {

using core::kPi;

// Each world's caves, by their habit. The first fourteen measures are those of every system; the
// habit's own follow, and the habit picks the shape functions below (tunnel, chamber, the links
// between galleries): callisto's ways down are vertical pits with ledges, europa's galleries long
// smooth tubes hung with icicles, titania's halls jagged crags, ganymede's galleries parallel
// grooves joined at several places, triton's ways strings of knobbly pockets, titan's meanders,
// pluto's galleries a few great halls, eris's narrow steep clefts full of spikes, io's wide
// lava tubes deep down.
// clang-format off
constexpr CaveStyle kStyles[10] = {
    {.habit = Habit::Soft, .wind = 0.50, .steep = 0.35, .lumpy = 0.18, .pillars = 0.30,
     .loops = 0.20, .pockets = 1.0, .branch = 0.3, .spikes = 0.3, .rooms = 1.0, .tiers = 1.6,
     .slope = 0.06, .halls = 0.45, .spacing = 2.2, .mouths = 0.90},
    {.habit = Habit::Pits, .wind = 0.12, .steep = 0.90, .lumpy = 0.08, .pillars = 0.10,
     .loops = 0.25, .pockets = 0.6, .branch = 0.4, .spikes = 0.3, .rooms = 0.8, .tiers = 2.6,
     .slope = 0.0, .halls = 0.10, .spacing = 1.8, .mouths = 0.95, .chamberX = 0.8,
     .chamberY = 1.3, .breathe = 0.04, .gallery = 0.6, .tierGap = 8.0, .deep = 2.3},
    {.habit = Habit::IceTubes, .wind = 0.30, .steep = 0.20, .lumpy = 0.03, .pillars = 0.0,
     .loops = 0.10, .pockets = 0.2, .branch = 0.3, .spikes = 0.2, .rooms = 0.5, .tiers = 2.0,
     .slope = 0.025, .halls = 0.0, .spacing = 9.0, .mouths = 0.60, .chamberX = 0.75,
     .chamberY = 0.75, .breathe = 0.0, .gallery = 0.65, .tierGap = 4.0, .deep = 2.1},
    {.habit = Habit::CragHalls, .wind = 0.25, .steep = 0.50, .lumpy = 0.20, .pillars = 0.10,
     .loops = 0.30, .pockets = 1.0, .branch = 0.3, .spikes = 1.0, .rooms = 1.3, .tiers = 2.0,
     .slope = 0.08, .halls = 0.85, .spacing = 1.3, .mouths = 0.85, .hallSize = 0.9, .jag = 0.30,
     .cragStep = 6.0, .breathe = 0.15, .gallery = 0.85},
    {.habit = Habit::Grooves, .wind = 0.10, .steep = 0.30, .lumpy = 0.04, .pillars = 0.0,
     .loops = 1.0, .pockets = 0.3, .branch = 0.2, .spikes = 0.3, .rooms = 1.0, .tiers = 2.8,
     .slope = 0.10, .halls = 0.0, .spacing = 2.6, .mouths = 0.80, .chamberX = 0.8,
     .chamberY = 0.7, .breathe = 0.03, .tierGap = -6.0, .deep = 2.2},
    {.habit = Habit::Pockets, .wind = 0.45, .steep = 0.50, .lumpy = 0.30, .pillars = 0.20,
     .loops = 0.30, .pockets = 6.0, .branch = 0.6, .spikes = 0.3, .rooms = 1.2, .tiers = 2.0,
     .slope = 0.06, .halls = 0.0, .spacing = 1.8, .mouths = 0.85, .chamberX = 0.65,
     .chamberY = 0.75, .breathe = 0.10, .gallery = 0.6, .deep = 2.1},
    {.habit = Habit::Meanders, .wind = 2.40, .steep = 0.30, .lumpy = 0.10, .pillars = 0.10,
     .loops = 0.40, .pockets = 1.0, .branch = 0.4, .spikes = 0.3, .rooms = 0.6, .tiers = 1.8,
     .slope = 0.04, .halls = 0.0, .spacing = 8.0, .mouths = 0.90, .chamberX = 0.65,
     .chamberY = 0.65, .breathe = 0.05, .gallery = 0.75, .deep = 2.1},
    {.habit = Habit::GreatHalls, .wind = 0.30, .steep = 0.45, .lumpy = 0.14, .pillars = 0.30,
     .loops = 0.40, .pockets = 0.5, .branch = 0.3, .spikes = 1.0, .rooms = 1.5, .tiers = 1.5,
     .slope = 0.04, .halls = 0.95, .spacing = 1.0, .mouths = 0.85, .hallSize = 2.0,
     .chamberX = 1.5, .chamberY = 1.4, .breathe = 0.08, .gallery = 0.7, .deep = 2.1},
    {.habit = Habit::Clefts, .wind = 0.20, .steep = 0.85, .lumpy = 0.12, .pillars = 0.10,
     .loops = 0.30, .pockets = 1.5, .branch = 0.5, .spikes = 2.6, .rooms = 1.0, .tiers = 3.0,
     .slope = 0.60, .halls = 0.0, .spacing = 1.6, .mouths = 0.90, .chamberX = 0.9,
     .chamberY = 1.5, .jag = 0.08, .breathe = 0.06, .gallery = 1.0, .tierGap = 14.0, .narrow = 0.82,
     .deep = 1.6},
    {.habit = Habit::LavaTubes, .wind = 0.25, .steep = 0.30, .lumpy = 0.04, .pillars = 0.10,
     .loops = 0.60, .pockets = 1.0, .branch = 0.3, .spikes = 0.2, .rooms = 0.6, .tiers = 1.6,
     .slope = 0.0, .halls = 0.0, .spacing = 4.5, .mouths = 0.95, .chamberX = 0.7,
     .chamberY = 0.6, .breathe = 0.0, .gallery = 1.7, .deep = 2.5}};
// clang-format on

// The top of a room's floor that no way may eat: the astronauts look there for ground.
constexpr double kFloorKept = 1.5;
// How far from either end of its room an astronaut stands: room for the ship to land beside it.
constexpr double kRoomEndGap = 7.0;

struct Node {
  bool room = false;
  int people = 0;
  double u = 0.0, y = 0.0;                // centre
  double hl = 0.0, h = 0.0, floor = 0.0;  // rooms: half length, height, floor
  double rx = 0.0, ry = 0.0;              // chambers
  bool pillar = false;
  bool hall = false;
  bool roofWay = false;               // a way comes in through the roof: no hanging rock in it
  int from = -1;                      // node the way in comes from
  int inSide = 0;                     // side of the way in, in u
  double hallRx = 0.0, hallRy = 0.0;  // a room in one of pluto's great halls: the hall's size
};

class Builder {
 public:
  Builder(const CavePlan& p, const CaveStyle& s, Rng& rng)
      : p_(p), s_(s), rng_(rng), r_(0.5 * std::max(p.width * s.narrow, kMinPassage)) {}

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
  Node& node(int k) { return nodes_[static_cast<size_t>(k)]; }
  bool cutsFloor(core::Vec2 a, core::Vec2 b, double r) const;
  // How wide a way at q may be before it eats into the top of a room's floor: the rooms' floors
  // are laid before the ways are carved, and a way from a lower room or a gallery wider than a
  // room is high (io's tubes) would leave a crowd standing on nothing.
  double floorRoom(core::Vec2 q) const;
  void tunnel(core::Vec2 a, core::Vec2 b, double amp, bool squeeze);
  // dip: how far the way between them falls under both and climbs again (eris's clefts).
  void connect(int from, int to, double ampScale, bool squeeze, double dip = 0.0);
  void room(Node& n);
  void chamber(const Node& n, bool pillar);
  void pocket();
  void reach(double u, double y, double r) {
    net_.used = std::max(net_.used, u + r);
    net_.deepest = std::min(net_.deepest, y - r);
  }

  // The habits' shapes, one function each.
  core::Vec2 meanderOffset(double t, core::Vec2 along, double amp, int bends) const;
  void icicles(core::Vec2 a, core::Vec2 b, double r);
  void knobs(core::Vec2 a, core::Vec2 b, double r);
  void pit(core::Vec2 top, double bottom, double r);
  void cleft(core::Vec2 a, core::Vec2 b);
  void ramp(core::Vec2 a, core::Vec2 b);
  void vent(core::Vec2 a, core::Vec2 b);
  void grooveLinks(int t);
  void sizeChamber(Node& n, double d2);

  // The stages of a spread system, in order.
  void slotGalleries(int tiers, double roomHalf, double h);
  void stackGalleries(double h);
  void chooseRooms(int roomsWanted, double h);
  void placeNodes();
  void markEnds();
  void wayIn();
  void alongGalleries();
  void downBetween();
  void secondMouth();
  void bypasses();

  const CavePlan& p_;
  const CaveStyle& s_;
  Rng& rng_;
  double r_;
  double wide_ = 1.0;  // galleries are roomier than the ways between them
  double spikeLift_ = 0.0;
  bool habitWays_ = false;  // the habit shapes the tunnel being laid
  std::vector<Node> nodes_;
  CaveNet net_;
  // A spread system's layout: the galleries' slots near to far, each slot's half length, the
  // galleries' heights, their slope and swell.
  Node entry_;
  std::vector<std::vector<int>> rows_;
  std::vector<double> slotHalf_, bases_;
  double slope_ = 0.0, swell_ = 0.0, swellLen_ = 90.0, swellPh_ = 0.0;
  int squeezes_ = 1;
  double swellAt(double u) const { return swell_ * std::sin(2.0 * kPi * u / swellLen_ + swellPh_); }
};

double Builder::floorRoom(core::Vec2 q) const {
  double room = 1e9;
  for (const Node& n : nodes_) {
    if (!n.room) continue;
    const double x = std::clamp(q.x, n.u - n.hl, n.u + n.hl);
    room = std::min(room, core::distance(q, {x, n.floor - kFloorKept}));
  }
  return room;
}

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
// wanders off the straight line and whose width breathes a little. The world's habit may wind
// it into meanders, hang icicles from its roof or string knobbly pockets along it.
void Builder::tunnel(core::Vec2 a, core::Vec2 b, double amp, bool squeeze) {
  const double len = core::distance(a, b);
  const bool meander = habitWays_ && s_.habit == Habit::Meanders && amp > 0.0 && len > 24.0;
  const int pieces = std::max(2, static_cast<int>(len / (meander ? 3.5 : 7.0)));
  const core::Vec2 along = len > 1e-9 ? (b - a) / len : core::Vec2{0, -1};
  const core::Vec2 nrm{-along.y, along.x};
  amp = std::min(amp, 0.35 * len);
  const double freq = rng_.range(1.0, 2.4), ph = rng_.range(0, 2 * kPi);
  const double breathe = rng_.range(0.0, s_.breathe), bph = rng_.range(0, 2 * kPi);
  const int tight = squeeze ? rng_.irange(pieces / 3, std::max(pieces / 3, 2 * pieces / 3)) : -1;
  const double bendAmp = meander ? std::min(std::max(amp, 1.8 * r_), 0.3 * len) : 0.0;
  const int bends = std::max(2, static_cast<int>(std::lround(len / 16.0)));
  core::Vec2 prev = a;
  double rAll = 1e9;
  for (int i = 1; i <= pieces; ++i) {
    const double t = static_cast<double>(i) / pieces;
    const double off = amp * std::sin(kPi * t) * std::sin(freq * kPi * t + ph);
    const core::Vec2 q =
        a + (b - a) * t + (meander ? meanderOffset(t, along, bendAmp, bends) : nrm * off);
    double r = r_ * wide_ * (1.0 + breathe * std::sin(5.0 * t + bph));
    if (i == tight || i == tight + 1) r = std::max(0.5 * kMinPassage, 0.78 * r_);
    r = std::max(0.5 * kMinPassage,
                 std::min({r, floorRoom(prev), floorRoom((prev + q) * 0.5), floorRoom(q)}));
    rAll = std::min(rAll, r);
    net_.tubes.push_back({W(prev.x, prev.y), W(q.x, q.y), r});
    net_.narrowest = std::min(net_.narrowest, 2.0 * r);
    reach(std::max(prev.x, q.x), std::min(prev.y, q.y), r);
    prev = q;
  }
  if (!habitWays_ || squeeze) return;
  if (s_.habit == Habit::IceTubes) icicles(a, b, rAll);
  if (s_.habit == Habit::Pockets) knobs(a, b, rAll);
}

// Titan: a meander swings from side to side in whole bends, and each bend leans on along the
// way, as a river's loops do. Zero at both ends.
core::Vec2 Builder::meanderOffset(double t, core::Vec2 along, double amp, int bends) const {
  const core::Vec2 nrm{-along.y, along.x};
  const double w = bends * kPi * t;
  return nrm * (amp * std::sin(w)) + along * (0.35 * amp * std::sin(2.0 * w));
}

// Europa: icicles hang from the roof of a level stretch of ice tube, short enough to leave a
// squeeze's room under their tips.
void Builder::icicles(core::Vec2 a, core::Vec2 b, double r) {
  const core::Vec2 d = b - a;
  if (std::abs(d.y) > 0.35 * std::abs(d.x)) return;
  const double len = std::min(0.24 * r, 2.0 * r - kMinPassage - 3.0);
  if (len < 1.5) return;
  const double run = std::abs(d.x);
  // A few metres apart: between them the tube's walls stay smooth, as ice worn by a flow.
  for (double s = rng_.range(2.0, 4.0); s < run - 2.0; s += rng_.range(7.0, 10.0)) {
    const core::Vec2 q = a + d * (s / run);
    if (q.y + r > p_.h0 - 6.0) continue;
    net_.spikes.push_back(
        {X(q.x), q.y + r + 0.5, len * rng_.range(0.6, 1.0) + 0.5, rng_.range(0.8, 1.2)});
  }
}

// Triton: a way strung with small knobbly pockets, one every few passage widths.
void Builder::knobs(core::Vec2 a, core::Vec2 b, double r) {
  const double len = core::distance(a, b);
  if (len < 3.0 * r) return;
  const core::Vec2 along = (b - a) / len, nrm{-along.y, along.x};
  for (double s = rng_.range(1.0, 2.0) * r; s < len - r; s += r * rng_.range(2.0, 2.6)) {
    const double pr = r * rng_.range(1.6, 2.0);
    const core::Vec2 q = a + along * s + nrm * (r * rng_.range(-0.3, 0.3));
    if (q.y + pr > p_.h0 - 8.0 || cutsFloor(q, q, pr)) continue;
    net_.blobs.push_back({W(q.x, q.y), pr * rng_.range(0.9, 1.2), pr * rng_.range(0.8, 1.0),
                          rng_.range(0.1, 0.3), rng_.range(0.1, 0.25), rng_.range(0.05, 0.2),
                          rng_.range(0, 2 * kPi), rng_.range(0, 2 * kPi), rng_.range(0, 2 * kPi)});
  }
}

// Callisto: a vertical pit from `top` down to the height `bottom`, with ledges standing out from
// its walls on alternate sides; where one stands out the pit is kPitRoom wide from its middle to
// the far wall, so that the way down stays roomier than the later worlds' tightest ways.
void Builder::pit(core::Vec2 top, double bottom, double r) {
  if (top.y - bottom < 4.0) return;
  net_.tubes.push_back({W(top.x, top.y), W(top.x, bottom), r});
  net_.narrowest = std::min(net_.narrowest, 2.0 * r);
  reach(top.x + r, bottom, r);
  const double thick = 1.6;
  const double out = std::min(0.75 * r, 2.0 * r - kPitRoom);
  if (out < 2.0) return;
  int side = rng_.chance(0.5) ? 1 : -1;
  const double from = std::min(top.y, p_.h0 - 4.0);
  for (double y = from - rng_.range(8.0, 12.0); y > bottom + 8.0; y -= rng_.range(10.0, 13.0)) {
    const double tilt = rng_.range(-1.0, 0.5);
    net_.pillars.push_back(
        {W(top.x + side * (r + 2.0), y), W(top.x + side * (r - out), y + tilt), thick});
    side = -side;
  }
}

// Europa's tubes: the way down from a to b runs as a ramp in long gentle legs that
// turn back on each other, each falling no steeper than one in two, within the system's span.
void Builder::ramp(core::Vec2 a, core::Vec2 b) {
  const double drop = a.y - b.y;
  const double run = std::clamp(0.4 * p_.span, 80.0, 160.0);
  const int legs = std::max(1, static_cast<int>(std::ceil(drop / (0.5 * run))));
  // The legs swing out to the side with more room and back.
  const double lo = 6.0 + r_, hi = p_.span - 6.0 - r_;
  const int out = a.x + run <= hi ? 1 : -1;
  core::Vec2 prev = a;
  for (int k = 1; k <= legs; ++k) {
    core::Vec2 q{k % 2 == 1 ? std::clamp(a.x + out * run, lo, hi) : a.x,
                 a.y - drop * static_cast<double>(k) / legs};
    if (k == legs) q = b;
    tunnel(prev, q, 0.0, false);
    prev = q;
  }
}

// Io: a lava vent from a almost straight down to b's height, swaying as the melt wore it,
// swelling where it meets the tube and opening along to b.
void Builder::vent(core::Vec2 a, core::Vec2 b) {
  const double drop = a.y - b.y;
  const core::Vec2 foot{a.x + std::clamp(b.x - a.x, -0.2 * drop, 0.2 * drop), b.y};
  tunnel(a, foot, 0.8 * r_, false);
  const double r = 1.3 * r_;
  if (!cutsFloor(foot, foot, r))
    net_.blobs.push_back({W(foot.x, foot.y), r * rng_.range(1.1, 1.4), r, 0.06, 0.05, 0.0,
                          rng_.range(0, 2 * kPi), rng_.range(0, 2 * kPi), 0.0});
  if (std::abs(b.x - foot.x) > r_) tunnel(foot, b, 0.0, false);
}

// Eris: a cleft from a down to b in steep legs that zigzag, each nearer the vertical than the
// horizontal.
void Builder::cleft(core::Vec2 a, core::Vec2 b) {
  const int legs = std::clamp(static_cast<int>(std::abs(a.y - b.y) / 18.0), 2, 4);
  const double lean = 0.25 * std::abs(a.y - b.y) / legs;
  int side = rng_.chance(0.5) ? 1 : -1;
  core::Vec2 prev = a;
  for (int k = 1; k <= legs; ++k) {
    core::Vec2 q = a + (b - a) * (static_cast<double>(k) / legs);
    if (k < legs) q.x += side * lean;
    tunnel(prev, q, 0.0, false);
    side = -side;
    prev = q;
  }
}

void Builder::connect(int from, int to, double ampScale, bool squeeze, double dip) {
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
  const bool habit = habitWays_;
  wide_ = 1.0;
  habitWays_ = false;
  if (a.room) tunnel({a.u + sa * (a.hl - 2.0), a.y}, pa, 0.0, false);
  if (b.room) tunnel(pb, {b.u + sb * (b.hl - 2.0), b.y}, 0.0, false);
  wide_ = wide;
  habitWays_ = habit;
  if (b.inSide == 0) b.inSide = sb;
  if (dip > 0.0) {
    const core::Vec2 low{0.5 * (pa.x + pb.x), std::min(pa.y, pb.y) - dip};
    if (!cutsFloor(pa, low, r_) && !cutsFloor(low, pb, r_)) {
      tunnel(pa, low, 0.0, squeeze);
      tunnel(low, pb, 0.0, false);
      return;
    }
  }
  tunnel(pa, pb, ampScale * s_.wind * 2.0 * r_ * rng_.range(0.5, 1.0), squeeze);
}

void Builder::room(Node& n) {
  const double x0 = std::min(X(n.u - n.hl), X(n.u + n.hl));
  const double x1 = std::max(X(n.u - n.hl), X(n.u + n.hl));
  Box b{x0, x1, n.floor, n.floor + n.h, 0.6 * s_.lumpy * 4.0, rng_.range(0, 2 * kPi), 0.3};
  b.dome = rng_.range(0.1, 0.3) * n.h;
  b.bevel = rng_.range(2.0, 5.0);
  net_.rooms.push_back(b);
  const bool inHall = n.hallRx > 0.0;
  Blob roof{inHall ? W(n.u, n.floor + 0.45 * n.hallRy)
                   : W(n.u + rng_.range(-0.2, 0.2) * n.hl, n.floor + 0.55 * n.h),
            inHall ? n.hallRx : n.hl * rng_.range(0.9, 1.15),
            inHall ? n.hallRy : n.h * rng_.range(0.7, 0.95),
            s_.lumpy * rng_.range(0.3, 1.0),
            s_.lumpy * rng_.range(0.2, 0.7),
            s_.lumpy * rng_.range(0.0, 0.5),
            rng_.range(0, 2 * kPi),
            rng_.range(0, 2 * kPi),
            rng_.range(0, 2 * kPi)};
  roof.floor = n.floor;
  if (s_.jag > 0.0) {
    roof.jag = 0.5 * s_.jag;
    roof.pj = rng_.range(0, 2 * kPi);
  }
  net_.blobs.push_back(roof);
  net_.slabs.push_back({x0 - 0.5, x1 + 0.5, n.floor - 3.0, n.floor, 0.0, 0.0});
  reach(n.u + n.hl, n.floor, 0.0);
  // The astronauts wait at the far end from where the ship comes in.
  const int far = n.inSide == 0 ? 1 : -n.inSide;
  // A crowd in a short room stands closer where its last would stand nearer the room's other end
  // than the first does to its own: the way in eats the floor there, and no ship lands beside it.
  const double line = 2.0 * (n.hl - kRoomEndGap);
  const bool past = n.people > 1 && 8.0 * (n.people - 1) > line;
  const double step = past ? std::max(3.0, line / (n.people - 1)) : 8.0;
  for (int j = 0; j < n.people; ++j) {
    const double u = n.u + far * (n.hl - kRoomEndGap - step * j);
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
  // Titania's halls and eris's clefts wear crags; round a rock mass the way stays smooth.
  if (!pillar && s_.jag > 0.0) {
    b.jag = s_.jag * rng_.range(0.7, 1.2);
    b.pj = rng_.range(0, 2 * kPi);
    // A crag every few metres of the rim, however large the hall.
    if (s_.cragStep > 0.0)
      b.teeth = std::max(5.5, 0.5 * std::round(kPi * (n.rx + n.ry) / s_.cragStep));
  }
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
  habitWays_ = true;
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
      n.rx = 2.0 * r_ * rng_.range(1.1, 1.8) * s_.chamberX;
      n.ry = 2.0 * r_ * rng_.range(0.8, 1.2) * s_.chamberY;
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

// A spread system, stage by stage: slots along the galleries, the galleries stacked under one
// another, rooms among the slots, the nodes' heights, the ends reaches may run on from, the way
// in, the ways along and down between the galleries (shaped by the world's habit), a second way
// in and the bypasses.
CaveNet Builder::spread() {
  net_.deepest = p_.h0;
  const double d2 = 2.0 * r_;
  const int drawn = std::clamp(static_cast<int>(s_.tiers * rng_.range(0.7, 1.3) + 0.5),
                               std::min(p_.plain ? 1 : 2, p_.maxTiers), p_.maxTiers);
  // The finale stacks all its tubes: the more air, the more of its deep rock box is cave.
  const int tiers = p_.deepTo > 0.0 ? p_.maxTiers : drawn;
  const int roomsWanted = std::clamp((p_.people + 1) / 2, 1, 6);
  const int perRoom = (p_.people + roomsWanted - 1) / roomsWanted;
  const double roomHalf = 0.5 * (40.0 + 8.0 * std::max(0, perRoom - 1));
  const double h = std::max(14.0, 0.75 * d2 + 6.0);
  habitWays_ = true;
  slotGalleries(tiers, roomHalf, h);
  stackGalleries(h);
  chooseRooms(roomsWanted, h);
  if (rows_.empty()) return net_;  // too short a span to spread: the caller grows a plain one
  placeNodes();
  markEnds();
  wayIn();
  alongGalleries();
  downBetween();
  secondMouth();
  bypasses();
  if (s_.slope >= 0.2) spikeLift_ = r_ + std::abs(slope_) * 20.0;
  return finish(0.8, 1.8);
}

// A chamber's size on a gallery: the world's halls and chambers, roomier than a plain system's.
void Builder::sizeChamber(Node& n, double d2) {
  const double roomy = p_.plain ? 1.0 : 1.15;
  const double hall = n.hall ? s_.hallSize : 1.0;
  const double sx = n.hall ? hall : s_.chamberX, sy = n.hall ? hall : s_.chamberY;
  n.rx = roomy * sx *
         (n.hall ? std::max(26.0, d2 * rng_.range(1.8, 2.6))
                 : std::max(16.0, d2 * rng_.range(1.3, 2.0)));
  n.ry = roomy * sy *
         (n.hall ? std::max(15.0, d2 * rng_.range(0.9, 1.3))
                 : std::max(11.0, d2 * rng_.range(0.8, 1.2)));
  // A chamber is never narrower than the gallery through it.
  n.rx = std::max(n.rx, 1.1 * r_ * wide_);
  n.ry = std::max(n.ry, 1.05 * r_ * std::max(1.0, 1.5 * s_.gallery));
  if (n.pillar) {
    n.rx = std::max(n.rx, d2 + 14.0);
    n.ry = std::max(n.ry, (d2 + 4.0 + 3.5) / (1.0 - 0.6 * s_.lumpy));
  }
}

// Slots along each gallery, near to far; each becomes a chamber, a great hall or a room for
// astronauts. Ganymede's grooves lie in step with the first, so that they run side by side.
void Builder::slotGalleries(int tiers, double roomHalf, double h) {
  const double d2 = 2.0 * r_;
  entry_.u = 5.0 + r_ + rng_.range(2.0, 14.0);
  // Most systems are entered some way out under the hills rather than right beside the base,
  // so that the ground next to the base is not the first chamber of every level; the deeper
  // galleries still reach back under it.
  // The finale's vent comes down beside the base, straight over its deep tube.
  if (!p_.plain && p_.deepTo <= 0.0 && rng_.chance(0.5))
    entry_.u += rng_.range(0.12, 0.4) * p_.span;
  entry_.y = p_.h0 + 3.0;
  nodes_.push_back(entry_);
  rows_.assign(static_cast<size_t>(tiers), {});
  slotHalf_.assign(1, 0.0);
  slope_ = s_.slope * (rng_.chance(0.5) ? 1.0 : -1.0) * rng_.range(0.5, 1.2);
  // The galleries rise and fall in a long swell of the system's own, so that the galleries of
  // two levels cross each other instead of lying in the same ground; grooves keep straight.
  const bool swells = !p_.plain && s_.habit != Habit::Grooves && rng_.chance(0.5);
  swell_ = swells ? rng_.range(0.4, 0.9) * h : 0.0;
  swellLen_ = std::max(90.0, rng_.range(0.45, 0.9) * p_.span);
  swellPh_ = rng_.range(0.0, 2.0 * kPi);
  wide_ = p_.plain ? 1.25 : s_.gallery * 1.65;
  for (int t = 0; t < tiers; ++t) {
    auto& row = rows_[static_cast<size_t>(t)];
    if (t > 0 && s_.habit == Habit::Grooves) {
      for (int k : rows_[0]) {
        Node n = node(k);
        n.hall = n.pillar = false;
        row.push_back(static_cast<int>(nodes_.size()));
        slotHalf_.push_back(slotHalf_[static_cast<size_t>(k)]);
        nodes_.push_back(n);
      }
      continue;
    }
    double u = t == 0 ? entry_.u + rng_.range(0.6, 3.0) * d2 : rng_.range(6.0, 40.0);
    bool first = true;
    for (;;) {
      Node n;
      n.hall = rng_.chance(s_.halls);
      n.pillar = rng_.chance(n.hall ? s_.pillars : 0.3 * s_.pillars);
      sizeChamber(n, d2);
      const double half = std::max(n.rx, n.hall ? 0.0 : roomHalf);
      const double gap = s_.spacing * r_ * rng_.range(0.4, 0.9) + 4.0;
      const double at = first ? u + half : u + gap + half;
      if (at + half > p_.span - 4.0 && !first) break;
      n.u = at;
      u = at + half;
      first = false;
      row.push_back(static_cast<int>(nodes_.size()));
      nodes_.push_back(n);
      slotHalf_.push_back(half);
      if (at + half > p_.span - 4.0) break;
    }
    // The gallery reaches the whole span: what is left over lengthens the
    // passages between its chambers.
    const size_t last = static_cast<size_t>(row.back());
    const double slack = p_.span - 4.0 - (nodes_[last].u + slotHalf_[last]);
    if (row.size() >= 2 && slack > 0.0) {
      for (size_t i = 1; i < row.size(); ++i)
        node(row[i]).u += slack * static_cast<double>(i) / (row.size() - 1);
    }
  }
}

// Heights: each gallery under the one before, sloping with the world's habit; galleries that
// would lie too deep are left out. A chamber may still become a room, so its reach is the larger
// of both. Io's first tube lies deep down, callisto's galleries far apart for deep pits between.
void Builder::stackGalleries(double h) {
  const double d2 = 2.0 * r_;
  const auto up = [&](const Node& n) { return n.room ? 1.1 * n.h : n.ry * (1.0 + s_.lumpy); };
  const auto down = [&](const Node& n) {
    return n.room ? 0.5 * n.h + 3.0 : n.ry * (1.0 + s_.lumpy);
  };
  bases_.clear();
  double floorOfLast = p_.h0 - d2 - 8.0;
  const int tiers = static_cast<int>(rows_.size());
  for (int t = 0; t < tiers; ++t) {
    double top = 0.0, bottom = 0.0;
    for (int k : rows_[static_cast<size_t>(t)]) {
      const Node& n = node(k);
      const double reachUp = n.hall ? up(n) : std::max(up(n), 1.15 * h);
      top = std::max(top, reachUp + (t == 0 ? std::abs(slope_) * 0.5 * p_.span + swell_ : 0.0));
      bottom = std::max(bottom, n.hall ? down(n) : std::max(down(n), 0.6 * h + 3.0));
    }
    // The first gallery lies at a depth of its own, so that systems of
    // different levels do not fill the same ground.
    const double sink = p_.plain                       ? rng_.range(0.0, p_.sink) * p_.depth
                        : p_.deepTo > 0.0              ? rng_.range(0.2, 0.35) * p_.depth
                        : s_.habit == Habit::LavaTubes ? rng_.range(0.7, 0.95) * p_.depth
                        : s_.habit == Habit::IceTubes  ? rng_.range(0.25, 0.45) * p_.depth
                                                       : rng_.range(0.0, 0.6 * p_.sink) * p_.depth;
    double base =
        floorOfLast - top -
        (t == 0 ? sink + p_.lane
                : std::max(4.0, 0.6 * d2 + 5.0 + s_.tierGap + 2.0 * swell_ + rng_.range(0.0, 6.0)));
    // The finale's last tube lies far under the one before.
    if (p_.deepTo > 0.0 && t > 0 && t + 1 == tiers)
      base = std::min(base, p_.h0 - p_.deepTo + bottom);
    const double deepest =
        p_.h0 - std::max((p_.plain ? 1.5 : s_.deep) * p_.depth, p_.deepTo + bottom + swell_ + 1.0);
    if (t > 0 && base - bottom - swell_ < deepest) {
      nodes_.resize(static_cast<size_t>(rows_[static_cast<size_t>(t)].front()));
      slotHalf_.resize(nodes_.size());
      rows_.resize(static_cast<size_t>(t));
      break;
    }
    bases_.push_back(base);
    floorOfLast = base - bottom;
  }
}

// Rooms in slots that are neither gallery ends nor halls, the deeper tiers first; when too few,
// gallery ends far from the links as well.
void Builder::chooseRooms(int roomsWanted, double h) {
  const int kept = static_cast<int>(rows_.size());
  std::vector<int> slots;
  for (int t = kept - 1; t >= 0; --t) {
    const auto& row = rows_[static_cast<size_t>(t)];
    std::vector<int> inner;
    for (size_t i = 1; i + 1 < row.size(); ++i)
      if (!node(row[i]).hall) inner.push_back(row[i]);
    for (size_t i = inner.size(); i > 1; --i)
      std::swap(inner[i - 1], inner[static_cast<size_t>(rng_.irange(0, static_cast<int>(i - 1)))]);
    slots.insert(slots.end(), inner.begin(), inner.end());
  }
  // Short galleries: their ends take rooms too, the way in last of all. Where galleries run on
  // past their ends, the ends stay chambers unless fewer than two rooms fit elsewhere, the ends
  // on the base's side longest: the ways on from them lead under the base, where the rock is
  // widest.
  // The finale's crowd waits in rooms of its own however short its tubes: their ends too.
  const size_t fewest = p_.deepTo > 0.0 ? static_cast<size_t>(roomsWanted)
                        : p_.reaches    ? std::min<size_t>(2, static_cast<size_t>(roomsWanted))
                                        : std::numeric_limits<size_t>::max();
  for (int t = kept - 1; t >= 0; --t) {
    const auto& row = rows_[static_cast<size_t>(t)];
    if (row.size() >= 2 && slots.size() < fewest) slots.push_back(row.back());
    if ((t > 0 || row.size() == 1) && !p_.reaches) slots.push_back(row.front());
  }
  for (int t = kept - 1; t >= 0 && p_.reaches; --t) {
    const auto& row = rows_[static_cast<size_t>(t)];
    if ((t > 0 || row.size() == 1) && slots.size() < fewest) slots.push_back(row.front());
  }
  // The finale's deepest tube holds one room, for its deep load; the others share the rest.
  bool graded = false;
  if (p_.deepLoad > 0 && kept >= 2) {
    const auto& deep = rows_.back();
    const auto inDeep = [&deep](int k) {
      return std::find(deep.begin(), deep.end(), k) != deep.end();
    };
    std::vector<int> upper;
    for (int k : slots)
      if (!inDeep(k)) upper.push_back(k);
    if (!slots.empty() && inDeep(slots[0]) && !upper.empty()) {
      upper.insert(upper.begin(), slots[0]);
      slots.swap(upper);
      graded = true;
    }
  }
  // The finale's short first tube: the chamber at the vent's foot takes a room as well.
  const int foot = rows_[0].front();
  if (p_.deepTo > 0.0 && slots.size() < static_cast<size_t>(roomsWanted) &&
      std::find(slots.begin(), slots.end(), foot) == slots.end())
    slots.push_back(foot);
  const int rooms = std::min<int>(roomsWanted, static_cast<int>(slots.size()));
  if (rooms == 0) {
    rows_.clear();
    return;
  }
  graded = graded && rooms >= 2;
  int left = p_.people;
  for (int k = 0; k < rooms; ++k) {
    Node& n = node(slots[static_cast<size_t>(k)]);
    n.room = true;
    // Pluto's crowds wait on the floor of a great hall, not in a room of their own.
    if (n.hall && s_.habit == Habit::GreatHalls) {
      n.hallRx = n.rx;
      n.hallRy = n.ry;
    }
    n.hall = n.pillar = false;
    n.people = graded && k == 0 ? std::min(p_.deepLoad, left - (rooms - 1))
                                : left / (rooms - k) + (left % (rooms - k) != 0 ? 1 : 0);
    left -= n.people;
    n.hl = std::min(0.5 * (30.0 + 8.0 * std::max(0, n.people - 1) + rng_.range(0.0, 10.0)),
                    slotHalf_[static_cast<size_t>(slots[static_cast<size_t>(k)])]);
    n.h = h * rng_.range(1.0, 1.2);
  }
}

// Each node at its gallery's height, on the gallery's slope and swell.
void Builder::placeNodes() {
  for (size_t t = 0; t < rows_.size(); ++t) {
    for (int k : rows_[t]) {
      Node& n = node(k);
      const double y = bases_[t] + slope_ * (n.u - 0.5 * p_.span) + swellAt(n.u) +
                       rng_.range(-0.5, 0.5) * std::min(s_.wind, 0.6) * r_;
      if (n.room) {
        n.floor = r2(y - 0.5 * n.h);
        n.y = n.floor + 0.5 * n.h;
      } else {
        n.y = y;
      }
    }
  }
}

// Where reaches may run on: the outer chambers of the galleries (not rooms, whose floors a way
// out would cut), and on the base's side not the first gallery's, which the way in reaches.
void Builder::markEnds() {
  for (size_t t = 0; t < rows_.size(); ++t) {
    const auto& row = rows_[t];
    for (int side : {-1, 1}) {
      if (side < 0 && t == 0) continue;
      const Node& n = node(side < 0 ? row.front() : row.back());
      if (n.room) continue;
      net_.ends.push_back({W(n.u, n.y), n.rx, n.ry, r_, side * p_.dir});
    }
  }
}

// The way in: a funnel mouth, up through the hill over it, and along to the first gallery.
void Builder::wayIn() {
  const int first = rows_[0].front();
  const Node& n = node(first);
  const core::Vec2 mouth{entry_.u, p_.h0 - r_};
  net_.blobs.push_back({W(mouth.x, mouth.y + 1.0), 1.4 * r_, 1.1 * r_, 0.05, 0.05, 0.0,
                        rng_.range(0, 6.28), rng_.range(0, 6.28), 0.0});
  const core::Vec2 pb = port(n, -1);
  const double wide = wide_;
  wide_ = 1.0;
  tunnel({mouth.x, p_.h0 + 70.0}, mouth, 0.0, false);  // up through the hill over it
  // Down in the world's way: callisto's pit, eris's cleft, europa's ramp, io's vent, elsewhere a
  // way that winds as the world's ways do.
  if (s_.habit == Habit::Pits && mouth.y - pb.y > 20.0) {
    const double r = 1.25 * r_;
    pit(mouth, pb.y, r);
    net_.blobs.push_back({W(mouth.x, pb.y), r * 1.2, r * 1.05, 0.05, 0.05, 0.0, 0.0, 0.0, 0.0});
    tunnel({mouth.x, pb.y}, pb, 0.0, false);
  } else if (s_.habit == Habit::Clefts && mouth.y - pb.y > 20.0) {
    cleft(mouth, pb);
  } else if (s_.habit == Habit::IceTubes && mouth.y - pb.y > 30.0) {
    ramp(mouth, pb);
  } else if (s_.habit == Habit::LavaTubes && mouth.y - pb.y > 30.0) {
    vent(mouth, pb);
  } else {
    tunnel(mouth, pb, s_.wind * r_ * (1.0 - s_.steep), false);
  }
  if (n.room) tunnel(pb, {n.u - (n.hl - 2.0), n.y}, 0.0, false);
  wide_ = wide;
  node(first).inSide = -1;
}

// The galleries themselves, chamber to chamber, roomier than the ways between them.
void Builder::alongGalleries() {
  for (const auto& row : rows_) {
    for (size_t i = 1; i < row.size(); ++i) {
      const bool squeeze = squeezes_ > 0 && rng_.chance(0.3);
      if (squeeze) --squeezes_;
      node(row[i]).from = row[i - 1];
      // Eris's galleries run as a string of clefts: down steeply from each chamber, up to the next.
      double dip = 0.0;
      if (s_.habit == Habit::Clefts) {
        const double apart = std::abs(node(row[i]).u - node(row[i - 1]).u);
        dip = std::clamp(0.6 * apart, 10.0, 26.0);
      }
      connect(row[i - 1], row[i], 1.0, squeeze, dip);
    }
  }
  wide_ = 1.0;
}

// Ganymede: grooves side by side are joined at their ends and at a few places between, so that
// they part and rejoin along their length.
void Builder::grooveLinks(int t) {
  const auto& upper = rows_[static_cast<size_t>(t)];
  const auto& lower = rows_[static_cast<size_t>(t + 1)];
  const size_t n = std::min(upper.size(), lower.size());
  if (n == 0) return;
  const size_t firstAt = t % 2 == 0 ? n - 1 : 0;
  for (size_t i = 0; i < n; ++i) {
    const bool main = i == firstAt;
    if (!main && i != 0 && i + 1 != n && !rng_.chance(0.7)) continue;
    Node& a = node(upper[i]);
    Node& b = node(lower[i]);
    if (main) {
      b.roofWay = true;
      b.from = upper[i];
      connect(upper[i], lower[i], 0.0, false);
      continue;
    }
    if (a.room || b.room) continue;
    const core::Vec2 pa{a.u, a.y}, pb{b.u, b.y};
    if (cutsFloor(pa, pb, r_)) continue;
    b.roofWay = true;
    tunnel(pa, pb, 0.0, false);
  }
}

// Down from one gallery to the next at alternate ends, in the world's way: callisto's pits,
// eris's clefts, ganymede's cross-links, elsewhere a winding way; a second link makes a loop.
void Builder::downBetween() {
  const auto below = [&](int t, double u) {
    int best = rows_[static_cast<size_t>(t)].front();
    for (int k : rows_[static_cast<size_t>(t)]) {
      const Node& n = node(k);
      if (!n.room && std::abs(n.u - u) < std::abs(node(best).u - u)) best = k;
    }
    return best;
  };
  const int kept = static_cast<int>(rows_.size());
  for (int t = 0; t + 1 < kept; ++t) {
    if (s_.habit == Habit::Grooves) {
      grooveLinks(t);
      continue;
    }
    const auto& row = rows_[static_cast<size_t>(t)];
    // The finale's way down to its deep tube leaves from under the vent's foot.
    const bool far = p_.deepTo <= 0.0 && t % 2 == 0;
    int a = far ? row.back() : row.front();
    if (p_.deepTo > 0.0) {
      const auto free = std::find_if(row.begin(), row.end(), [&](int k) { return !node(k).room; });
      a = free != row.end() ? *free : row.back();
    }
    const int b = below(t + 1, node(a).u);
    node(b).roofWay = true;
    node(b).from = a;
    const Node& na = node(a);
    const Node& nb = node(b);
    if (s_.habit == Habit::Pits && !na.room) {
      // Straight down from the chamber's middle to the lower gallery's height, then across.
      const double r = 1.25 * r_;
      pit({na.u, na.y}, nb.y, r);
      net_.blobs.push_back({W(na.u, nb.y), r * 1.2, r * 1.05, 0.05, 0.05, 0.0, 0.0, 0.0, 0.0});
      if (std::abs(nb.u - na.u) > r)
        tunnel({na.u, nb.y}, port(nb, nb.u > na.u ? -1 : 1), 0.0, false);
    } else if (s_.habit == Habit::Clefts && !na.room && !nb.room) {
      cleft({na.u, na.y}, {nb.u, nb.y});
    } else if (p_.deepTo > 0.0 && !na.room && na.y - nb.y > 30.0) {
      // Io's deep vent, from the chamber's middle almost straight down.
      vent({na.u, na.y}, port(nb, nb.u > na.u ? -1 : 1));
    } else {
      connect(a, b, 1.0, false);
    }
    if (row.size() >= 3 && rng_.chance(s_.loops)) {
      const int b2 = far ? row.front() : row.back();
      const int c = below(t + 1, node(b2).u);
      const Node& nc = node(c);
      if (!node(b2).room && !nc.room) {
        node(c).roofWay = true;
        const core::Vec2 pa = port(node(b2), 1), pc = port(nc, 1);
        if (!cutsFloor(pa, pc, r_)) tunnel(pa, pc, s_.wind * r_, false);
      }
    }
  }
  // Callisto's deepest gallery has pits of its own, dead ends with ledges down their walls.
  if (s_.habit == Habit::Pits && !p_.plain) {
    const auto& row = rows_.back();
    const double floor = p_.h0 - 1.9 * p_.depth;
    for (int k : row) {
      Node& n = node(k);
      if (n.room || !rng_.chance(0.5)) continue;
      const double r = 1.25 * r_;
      const double bottom = std::max(floor, n.y - n.ry - rng_.range(18.0, 32.0));
      if (n.y - n.ry - bottom < 12.0 || cutsFloor({n.u, n.y}, {n.u, bottom - r}, r)) continue;
      n.roofWay = true;  // no hanging rock over the pit's mouth
      pit({n.u, n.y}, bottom, r);
      net_.blobs.push_back({W(n.u, bottom), r * 1.1, r, 0.05, 0.05, 0.0, 0.0, 0.0, 0.0});
      reach(n.u + r, bottom - r, 0.0);
    }
  }
}

// A second way in from the surface at the far end of the first gallery.
void Builder::secondMouth() {
  Node& n = node(rows_[0].back());
  if (rows_[0].size() < 2 || !rng_.chance(s_.mouths)) return;
  n.roofWay = true;
  // Slanting, so the rock above it still roofs the way; it ends high in the sky, so it
  // breaks through whatever hill lies over the system.
  const core::Vec2 a{n.u, n.y};
  const double rise = p_.h0 + 70.0 - n.y;
  const double out = rise * rng_.range(0.7, 1.0);
  const int side = n.u + out + 2.0 * r_ < p_.span ? 1 : -1;
  const core::Vec2 b{n.u + side * out, p_.h0 + 70.0};
  if (cutsFloor(a, b, r_)) return;
  if (s_.habit == Habit::Pits) {
    // Callisto's second way in is a pit too, straight up through the rock.
    const core::Vec2 top{n.u, p_.h0 + 70.0};
    if (cutsFloor(a, top, 1.25 * r_)) return;
    pit(top, a.y, 1.25 * r_);
  } else if (s_.habit == Habit::Clefts) {
    cleft(b, a);
  } else {
    tunnel(a, b, s_.wind * r_ * 0.5, false);
  }
  reach(std::max(a.x, b.x), a.y, r_);
}

// Bypasses: beside a stretch of a gallery a second way arches over it (or dips under it when the
// cover above is thin), leaving solid rock between the two. Europa's ice tubes run single.
void Builder::bypasses() {
  for (const auto& row : rows_) {
    if (row.size() < 2 || s_.habit == Habit::IceTubes ||
        !rng_.chance(p_.plain ? 0.5 * s_.loops : std::min(1.0, s_.loops + 0.35)))
      continue;
    const size_t i = static_cast<size_t>(rng_.irange(1, static_cast<int>(row.size()) - 1));
    const Node& a = node(row[i - 1]);
    const Node& b = node(row[i]);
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
}

}  // namespace

namespace {

// Where a shape's field can be positive, widened by a metre: only lattice points in it are asked.
constexpr double kReachPad = 1.0;
Extent reachOf(const Tube& t) {
  return {std::min(t.a.x, t.b.x) - t.r - kReachPad, std::max(t.a.x, t.b.x) + t.r + kReachPad,
          std::min(t.a.y, t.b.y) - t.r - kReachPad, std::max(t.a.y, t.b.y) + t.r + kReachPad};
}
Extent reachOf(const Blob& b) {
  // Past 1.7 radii the field is negative whatever the rim.
  const double rx = 1.7 * b.rx + kReachPad, ry = 1.7 * b.ry + kReachPad;
  return {b.c.x - rx, b.c.x + rx, b.c.y - ry, b.c.y + ry};
}
Extent reachOf(const Box& b) {
  const Extent o = b.outer();
  return {o.x0 - kReachPad, o.x1 + kReachPad, o.y0 - kReachPad, o.y1 + kReachPad};
}
Extent reachOf(const Spike& k) {
  return {k.c - std::abs(k.hw) - kReachPad, k.c + std::abs(k.hw) + kReachPad,
          k.top - k.len - kReachPad, k.top + 3.0 + kReachPad};
}

// The lattice points a reach covers, as index ranges [lo, hi) of the sorted coordinates.
std::pair<size_t, size_t> within(const std::vector<double>& at, double lo, double hi) {
  const auto a = std::lower_bound(at.begin(), at.end(), lo);
  const auto b = std::upper_bound(a, at.end(), hi);
  return {static_cast<size_t>(a - at.begin()), static_cast<size_t>(b - at.begin())};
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
  std::vector<double> xs, ys;
  for (double y = std::floor(y0) + 0.5 * step; y < below; y += step) ys.push_back(y);
  for (double x = std::floor(x0) + 0.5 * step; x <= x1; x += step) xs.push_back(x);
  // Each shape is asked only at the lattice points near it: a system has hundreds of shapes and
  // each covers a small part of the lattice.
  enum : std::uint8_t { kAir = 1, kRock = 2 };
  std::vector<std::uint8_t> cell(xs.size() * ys.size(), 0);
  const auto mark = [&](const auto& shapes, std::uint8_t what) {
    for (const auto& sh : shapes) {
      const Extent r = reachOf(sh);
      const auto [i0, i1] = within(xs, r.x0, r.x1);
      const auto [j0, j1] = within(ys, r.y0, r.y1);
      for (size_t j = j0; j < j1; ++j) {
        for (size_t i = i0; i < i1; ++i) {
          std::uint8_t& c = cell[j * xs.size() + i];
          if (c & what) continue;
          // Rock only matters where there is air.
          if (what == kRock && !(c & kAir)) continue;
          if (sh.value(xs[i], ys[j]) > 0.0) c |= what;
        }
      }
    }
  };
  mark(net.tubes, kAir);
  mark(net.blobs, kAir);
  mark(net.rooms, kAir);
  mark(net.slabs, kRock);
  mark(net.pillars, kRock);
  mark(net.spikes, kRock);
  std::vector<core::Vec2> out;
  for (size_t j = 0; j < ys.size(); ++j)
    for (size_t i = 0; i < xs.size(); ++i)
      if (cell[j * xs.size() + i] == kAir) out.push_back({xs[i], ys[j]});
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
