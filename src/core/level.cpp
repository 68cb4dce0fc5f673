// Reading and writing level texts, line by line, with an error line naming what is wrong.
#include "core/level.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <type_traits>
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

// ---- writing ----

class Writer {
 public:
  void key(std::string_view k) { s_ += k; }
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

// ---- the records ----
//
// Every line but "loop" and "end" is one record: its keyword and its fields. Each record is
// described once, in kRecords below, and the reader, its keyword check and the writer all go by
// that description, so a text reads back into what was written and writes out as it was read.

// The forms of a field: each reads and writes the member M of a record of type R, and a read
// that fails (the number is missing or does not fit) leaves the member as it was.

// A whole number: an int, the unsigned seed, or an enum by its number.
template <auto M>
struct Int {
  template <class R>
  static bool read(Reader& in, R& r) {
    auto& v = r.*M;
    using T = std::remove_reference_t<decltype(v)>;
    if constexpr (std::is_enum_v<T>) {
      int n = 0;
      if (!in.int32(&n)) return false;
      v = static_cast<T>(n);
      return true;
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
      return in.uint32(&v);
    } else {
      return in.int32(&v);
    }
  }
  template <class R>
  static void write(Writer& w, const R& r) {
    const auto v = r.*M;
    if constexpr (std::is_enum_v<decltype(v)>) {
      w.integer(static_cast<std::underlying_type_t<decltype(v)>>(v));
    } else if constexpr (std::is_unsigned_v<decltype(v)>) {
      w.uinteger(v);
    } else {
      w.integer(v);
    }
  }
};
// Every element of an array of integers, in order.
template <auto M>
struct Ints {
  template <class R>
  static bool read(Reader& in, R& r) {
    for (int& v : r.*M)
      if (!in.int32(&v)) return false;
    return true;
  }
  template <class R>
  static void write(Writer& w, const R& r) {
    for (int v : r.*M) w.integer(v);
  }
};
// Lengths, times and the deco size, in hundredths.
template <auto M>
struct Cents {
  template <class R>
  static bool read(Reader& in, R& r) {
    return in.hundredths(&(r.*M));
  }
  template <class R>
  static void write(Writer& w, const R& r) {
    w.hundredths(r.*M);
  }
};
// Angles, in whole degrees.
template <auto M>
struct Whole {
  template <class R>
  static bool read(Reader& in, R& r) {
    return in.whole(&(r.*M));
  }
  template <class R>
  static void write(Writer& w, const R& r) {
    w.rounded(r.*M);
  }
};
// A point, as its x and y in hundredths.
template <auto M>
struct Point {
  template <class R>
  static bool read(Reader& in, R& r) {
    return in.vec(&(r.*M));
  }
  template <class R>
  static void write(Writer& w, const R& r) {
    w.vec(r.*M);
  }
};
// One word, the world's key.
template <auto M>
struct Word {
  template <class R>
  static bool read(Reader& in, R& r) {
    std::string_view word;
    if (!in.word(&word)) return false;
    (r.*M).assign(word);
    return true;
  }
  template <class R>
  static void write(Writer& w, const R& r) {
    w.raw(r.*M);
  }
};

// The fields of one line, in their order; the read stops at the first that fails.
template <class... F>
struct Fields {
  template <class R>
  static bool read(Reader& in, R& r) {
    return (F::read(in, r) && ...);
  }
  template <class R>
  static void write(Writer& w, const R& r) {
    (F::write(w, r), ...);
  }
};

struct Record {
  std::string_view key;
  bool required;  // a text without this line is not whole
  // Reads the fields that follow the keyword into the level; false when one is missing or does
  // not fit. What was read so far stays: a list record is appended even then.
  bool (*read)(Reader& in, LevelData& d);
  // Writes the record's lines, none when the level has none of it.
  void (*write)(Writer& w, std::string_view key, const LevelData& d);
};

template <class R, class... F>
void writeLine(Writer& w, std::string_view key, const R& r) {
  w.key(key);
  Fields<F...>::write(w, r);
  w.endLine();
}

// A line that sets fields of the level itself; written once.
template <class... F>
constexpr Record once(std::string_view key, bool required = false) {
  return {key, required, [](Reader& in, LevelData& d) { return Fields<F...>::read(in, d); },
          [](Writer& w, std::string_view k, const LevelData& d) {
            writeLine<LevelData, F...>(w, k, d);
          }};
}

// A line that sets fields of the level and the flag that says it has them; written when set.
template <auto Flag, class... F>
constexpr Record flagged(std::string_view key) {
  return {key, false,
          [](Reader& in, LevelData& d) {
            d.*Flag = true;
            return Fields<F...>::read(in, d);
          },
          [](Writer& w, std::string_view k, const LevelData& d) {
            if (d.*Flag) writeLine<LevelData, F...>(w, k, d);
          }};
}

// One item of a list per line; written in the list's order.
template <auto List, class... F>
constexpr Record each(std::string_view key) {
  using Item =
      typename std::remove_reference_t<decltype(std::declval<LevelData&>().*List)>::value_type;
  return {key, false,
          [](Reader& in, LevelData& d) {
            Item r;
            const bool ok = Fields<F...>::read(in, r);
            (d.*List).push_back(r);
            return ok;
          },
          [](Writer& w, std::string_view k, const LevelData& d) {
            for (const Item& r : d.*List) writeLine<Item, F...>(w, k, r);
          }};
}

using D = LevelData;
// In the order the writer puts them; the reader takes them in any order.
constexpr Record kRecords[] = {
    once<Int<&D::level>>("level", true),
    once<Word<&D::world>>("world"),
    once<Int<&D::seed>>("seed"),
    once<Cents<&D::boundsLeft>, Cents<&D::boundsRight>>("bounds", true),
    once<Cents<&D::padX0>, Cents<&D::padX1>, Cents<&D::padY>>("pad", true),
    once<Cents<&D::shelterX>>("shelter"),
    once<Ints<&D::kind>>("kind"),
    flagged<&D::hasOutpost, Point<&D::outpost>>("outpost"),
    each<&D::stranded, Cents<&Vec2::x>, Cents<&Vec2::y>>("stranded"),
    each<&D::stranded2, Cents<&Vec2::x>, Cents<&Vec2::y>>("stranded2"),
    each<&D::decos, Int<&LevelDeco::kind>, Point<&LevelDeco::pos>, Whole<&LevelDeco::angle>,
         Cents<&LevelDeco::size>>("deco"),
    each<&D::cannons, Point<&LevelCannon::pos>, Whole<&LevelCannon::angle>,
         Cents<&LevelCannon::reload>, Cents<&LevelCannon::delay>>("cannon"),
    each<&D::tanks, Cents<&LevelTank::x0>, Cents<&LevelTank::x1>, Cents<&LevelTank::y>,
         Int<&LevelTank::hp>>("tank"),
    each<&D::drones, Point<&LevelDrone::center>, Point<&LevelDrone::radii>, Int<&LevelDrone::hp>>(
        "drone"),
    each<&D::crates, Point<&LevelCrate::pos>, Int<&LevelCrate::kind>, Int<&LevelCrate::amount>>(
        "crate"),
    each<&D::soldiers, Cents<&LevelSoldier::x0>, Cents<&LevelSoldier::x1>, Int<&LevelSoldier::hp>>(
        "soldier"),
    each<&D::launchers, Point<&LevelLauncher::pos>, Int<&LevelLauncher::hp>>("launcher"),
    each<&D::loot, Point<&LevelLoot::pos>, Int<&LevelLoot::kind>>("loot"),
};
constexpr std::size_t kRecordCount = std::size(kRecords);

// The record of this keyword, or kRecordCount for "loop", "end" and every other word.
std::size_t recordOf(std::string_view word) {
  for (std::size_t i = 0; i < kRecordCount; ++i)
    if (kRecords[i].key == word) return i;
  return kRecordCount;
}

}  // namespace

bool parseLevel(const std::string& text, LevelData* out, std::string* err) {
  *out = LevelData{};
  bool seen[kRecordCount] = {};
  Reader in(text);
  for (;;) {
    std::string_view w;
    if (!in.word(&w)) return fail(err, "kein end — Datei abgeschnitten?");
    if (const std::size_t r = recordOf(w); r < kRecordCount) {
      seen[r] = true;
      if (!kRecords[r].read(in, *out)) return fail(err, "Zahl erwartet nach " + std::string(w));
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
      for (std::size_t r = 0; r < kRecordCount; ++r)
        if (kRecords[r].required && !seen[r]) return fail(err, "level, bounds oder pad fehlt");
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

  for (const Record& r : kRecords) r.write(w, r.key, d);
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
