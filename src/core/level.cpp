// Reading and writing level texts, line by line, with an error line naming what is wrong.
#include "core/level.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

namespace core {

LevelData::~LevelData() = default;

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads words and decimal integers the way a text stream does: a number stops
// at the first character that cannot continue it, and the rest of that word is
// what the next read sees.
class Reader {
 public:
  explicit Reader(const std::string& text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool word(std::string_view* w) {
    skipBlanks();
    if (p_ == end_) return false;
    const char* start = p_;
    while (p_ != end_ && !isBlank(*p_)) ++p_;
    *w = std::string_view(start, static_cast<std::size_t>(p_ - start));
    return true;
  }

  // Sign and magnitude of the next number; false when no digit follows.
  bool integer(bool* negative, std::uint64_t* magnitude, bool* overflow) {
    skipBlanks();
    const char* q = p_;
    *negative = false;
    if (q != end_ && (*q == '+' || *q == '-')) {
      *negative = *q == '-';
      ++q;
    }
    if (q == end_ || *q < '0' || *q > '9') return false;
    std::uint64_t v = 0;
    bool over = false;
    while (q != end_ && *q >= '0' && *q <= '9') {
      const auto digit = static_cast<std::uint64_t>(*q - '0');
      if (v > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) over = true;
      v = v * 10 + digit;
      ++q;
    }
    p_ = q;
    *magnitude = v;
    *overflow = over;
    return true;
  }

  bool int64(std::int64_t* out) {
    bool neg = false, over = false;
    std::uint64_t mag = 0;
    if (!integer(&neg, &mag, &over) || over) return false;
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (neg) {
      if (mag > kMax + 1) return false;
      *out = mag == kMax + 1 ? std::numeric_limits<std::int64_t>::min()
                             : -static_cast<std::int64_t>(mag);
    } else {
      if (mag > kMax) return false;
      *out = static_cast<std::int64_t>(mag);
    }
    return true;
  }

  bool uint64(std::uint64_t* out) {
    bool neg = false, over = false;
    std::uint64_t mag = 0;
    // A negative count or seed does not fit an unsigned field ("-0" does).
    if (!integer(&neg, &mag, &over) || over || (neg && mag != 0)) return false;
    *out = mag;
    return true;
  }

  bool int32(int* out) {
    std::int64_t v = 0;
    if (!int64(&v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
      return false;
    *out = static_cast<int>(v);
    return true;
  }

  bool uint32(std::uint32_t* out) {
    std::uint64_t v = 0;
    if (!uint64(&v) || v > std::numeric_limits<std::uint32_t>::max()) return false;
    *out = static_cast<std::uint32_t>(v);
    return true;
  }

  // Hundredths (lengths, times, the deco size) as a double.
  bool hundredths(double* out) {
    std::int64_t k = 0;
    if (!int64(&k)) return false;
    *out = static_cast<double>(k) / 100.0;
    return true;
  }

  bool whole(double* out) {
    std::int64_t k = 0;
    if (!int64(&k)) return false;
    *out = static_cast<double>(k);
    return true;
  }

  bool vec(Vec2* out) { return hundredths(&out->x) && hundredths(&out->y); }

  std::size_t remaining() const { return static_cast<std::size_t>(end_ - p_); }

 private:
  void skipBlanks() {
    while (p_ != end_ && isBlank(*p_)) ++p_;
  }

  const char* p_;
  const char* end_;
};

constexpr std::uint64_t kMinLoopPoints = 3;
constexpr std::uint64_t kMaxLoopPoints = 1000000;

bool fail(std::string* err, std::string message) {
  if (err) *err = std::move(message);
  return false;
}

// Reads the fields of one keyword other than "loop" and "end"; false when a
// field is missing or does not fit. Records are appended as soon as read.
bool readFields(std::string_view kw, Reader& in, LevelData* d, bool* levelSeen, bool* boundsSeen,
                bool* padSeen) {
  if (kw == "level") {
    *levelSeen = true;
    return in.int32(&d->level);
  }
  if (kw == "world") {
    std::string_view w;
    if (!in.word(&w)) return false;
    d->world.assign(w);
    return true;
  }
  if (kw == "seed") return in.uint32(&d->seed);
  if (kw == "bounds") {
    *boundsSeen = true;
    return in.hundredths(&d->boundsLeft) && in.hundredths(&d->boundsRight);
  }
  if (kw == "pad") {
    *padSeen = true;
    return in.hundredths(&d->padX0) && in.hundredths(&d->padX1) && in.hundredths(&d->padY);
  }
  if (kw == "shelter") return in.hundredths(&d->shelterX);
  if (kw == "kind") return in.int32(&d->kind[0]) && in.int32(&d->kind[1]);
  if (kw == "outpost") {
    d->hasOutpost = true;
    return in.vec(&d->outpost);
  }
  if (kw == "stranded" || kw == "stranded2") {
    Vec2 p;
    const bool ok = in.vec(&p);
    (kw == "stranded" ? d->stranded : d->stranded2).push_back(p);
    return ok;
  }
  if (kw == "deco") {
    LevelDeco r;
    const bool ok =
        in.int32(&r.kind) && in.vec(&r.pos) && in.whole(&r.angle) && in.hundredths(&r.size);
    d->decos.push_back(r);
    return ok;
  }
  if (kw == "cannon") {
    LevelCannon r;
    const bool ok =
        in.vec(&r.pos) && in.whole(&r.angle) && in.hundredths(&r.reload) && in.hundredths(&r.delay);
    d->cannons.push_back(r);
    return ok;
  }
  if (kw == "tank") {
    LevelTank r;
    const bool ok =
        in.hundredths(&r.x0) && in.hundredths(&r.x1) && in.hundredths(&r.y) && in.int32(&r.hp);
    d->tanks.push_back(r);
    return ok;
  }
  if (kw == "drone") {
    LevelDrone r;
    const bool ok = in.vec(&r.center) && in.vec(&r.radii) && in.int32(&r.hp);
    d->drones.push_back(r);
    return ok;
  }
  if (kw == "crate") {
    LevelCrate r;
    const bool ok = in.vec(&r.pos) && in.int32(&r.kind) && in.int32(&r.amount);
    d->crates.push_back(r);
    return ok;
  }
  if (kw == "loot") {
    LevelLoot r;
    int kind = 0;
    const bool ok = in.vec(&r.pos) && in.int32(&kind);
    r.kind = static_cast<LootKind>(kind);
    d->loot.push_back(r);
    return ok;
  }
  if (kw == "soldier") {
    LevelSoldier r;
    const bool ok = in.hundredths(&r.x0) && in.hundredths(&r.x1) && in.int32(&r.hp);
    d->soldiers.push_back(r);
    return ok;
  }
  // "launcher": the caller only passes known keywords.
  LevelLauncher r;
  const bool ok = in.vec(&r.pos) && in.int32(&r.hp);
  d->launchers.push_back(r);
  return ok;
}

bool isFieldKeyword(std::string_view w) {
  static constexpr std::string_view kKeywords[] = {
      "level",     "world", "seed",   "bounds", "pad",   "shelter", "kind", "outpost", "stranded",
      "stranded2", "deco",  "cannon", "tank",   "drone", "crate",   "loot", "soldier", "launcher"};
  for (std::string_view k : kKeywords)
    if (w == k) return true;
  return false;
}

// ---- writing ----

class Writer {
 public:
  void key(const char* k) { s_ += k; }
  void raw(std::string_view v) {
    s_ += ' ';
    s_ += v;
  }
  void integer(std::int64_t v) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    s_ += ' ';
    s_.append(buf, res.ptr);
  }
  void uinteger(std::uint64_t v) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    s_ += ' ';
    s_.append(buf, res.ptr);
  }
  // Halves away from zero; values beyond the text's range are pinned to it.
  void rounded(double v) {
    if (!std::isfinite(v)) v = 0.0;
    const double r = std::round(v);
    constexpr double kLimit = 9.2e18;
    integer(r >= kLimit    ? static_cast<std::int64_t>(kLimit)
            : r <= -kLimit ? -static_cast<std::int64_t>(kLimit)
                           : static_cast<std::int64_t>(r));
  }
  void hundredths(double v) { rounded(v * 100.0); }
  void vec(Vec2 p) {
    hundredths(p.x);
    hundredths(p.y);
  }
  void endLine() { s_ += '\n'; }
  std::string& text() { return s_; }

 private:
  std::string s_;
};

}  // namespace

bool parseLevel(const std::string& text, LevelData* out, std::string* err) {
  *out = LevelData{};
  bool levelSeen = false, boundsSeen = false, padSeen = false;
  Reader in(text);
  for (;;) {
    std::string_view w;
    if (!in.word(&w)) return fail(err, "kein end — Datei abgeschnitten?");
    if (isFieldKeyword(w)) {
      if (!readFields(w, in, out, &levelSeen, &boundsSeen, &padSeen))
        return fail(err, "Zahl erwartet nach " + std::string(w));
      continue;
    }
    if (w == "loop") {
      std::uint64_t count = 0;
      if (!in.uint64(&count)) count = 0;
      if (count < kMinLoopPoints || count > kMaxLoopPoints)
        return fail(err, "loop mit " + std::to_string(count) + " Punkten");
      std::vector<Vec2> loop;
      // Each point takes at least four characters, so a short text cannot make
      // us reserve for a count it does not hold.
      loop.reserve(std::min<std::uint64_t>(count, in.remaining() / 4 + 1));
      for (std::uint64_t i = 0; i < count; ++i) {
        Vec2 p;
        if (!in.vec(&p)) return fail(err, "loop bricht ab");
        loop.push_back(p);
      }
      out->loops.push_back(std::move(loop));
      continue;
    }
    if (w == "end") {
      if (!(levelSeen && boundsSeen && padSeen)) return fail(err, "level, bounds oder pad fehlt");
      if (out->loops.empty()) return fail(err, "keine Felsumrisse");
      return true;
    }
    return fail(err, "unbekannter Eintrag: " + std::string(w));
  }
}

std::string serializeLevel(const LevelData& d) {
  Writer w;
  std::size_t points = 0;
  for (const auto& loop : d.loops) points += loop.size();
  w.text().reserve(256 + 40 * (d.decos.size() + d.stranded.size() + d.stranded2.size()) +
                   16 * points);

  w.key("level");
  w.integer(d.level);
  w.endLine();
  w.key("world");
  w.raw(d.world);
  w.endLine();
  w.key("seed");
  w.uinteger(d.seed);
  w.endLine();
  w.key("bounds");
  w.hundredths(d.boundsLeft);
  w.hundredths(d.boundsRight);
  w.endLine();
  w.key("pad");
  w.hundredths(d.padX0);
  w.hundredths(d.padX1);
  w.hundredths(d.padY);
  w.endLine();
  w.key("shelter");
  w.hundredths(d.shelterX);
  w.endLine();
  w.key("kind");
  w.integer(d.kind[0]);
  w.integer(d.kind[1]);
  w.endLine();
  if (d.hasOutpost) {
    w.key("outpost");
    w.vec(d.outpost);
    w.endLine();
  }
  for (Vec2 p : d.stranded) {
    w.key("stranded");
    w.vec(p);
    w.endLine();
  }
  for (Vec2 p : d.stranded2) {
    w.key("stranded2");
    w.vec(p);
    w.endLine();
  }
  for (const auto& r : d.decos) {
    w.key("deco");
    w.integer(r.kind);
    w.vec(r.pos);
    w.rounded(r.angle);
    w.hundredths(r.size);
    w.endLine();
  }
  for (const auto& r : d.cannons) {
    w.key("cannon");
    w.vec(r.pos);
    w.rounded(r.angle);
    w.hundredths(r.reload);
    w.hundredths(r.delay);
    w.endLine();
  }
  for (const auto& r : d.tanks) {
    w.key("tank");
    w.hundredths(r.x0);
    w.hundredths(r.x1);
    w.hundredths(r.y);
    w.integer(r.hp);
    w.endLine();
  }
  for (const auto& r : d.drones) {
    w.key("drone");
    w.vec(r.center);
    w.vec(r.radii);
    w.integer(r.hp);
    w.endLine();
  }
  for (const auto& r : d.crates) {
    w.key("crate");
    w.vec(r.pos);
    w.integer(r.kind);
    w.integer(r.amount);
    w.endLine();
  }
  for (const auto& r : d.soldiers) {
    w.key("soldier");
    w.hundredths(r.x0);
    w.hundredths(r.x1);
    w.integer(r.hp);
    w.endLine();
  }
  for (const auto& r : d.launchers) {
    w.key("launcher");
    w.vec(r.pos);
    w.integer(r.hp);
    w.endLine();
  }
  for (const auto& r : d.loot) {
    w.key("loot");
    w.vec(r.pos);
    w.integer(static_cast<int>(r.kind));
    w.endLine();
  }
  for (const auto& loop : d.loops) {
    w.key("loop");
    w.uinteger(loop.size());
    for (Vec2 p : loop) w.vec(p);
    w.endLine();
  }
  w.key("end");
  w.endLine();
  return std::move(w.text());
}

}  // namespace core
