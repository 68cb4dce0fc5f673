// Writing and reading the progress text, every value clamped on the way in.
#include "platform/progress_text.h"

#include <algorithm>
#include <map>

#include "game/progress.h"
#include "platform/settings_text.h"

namespace store {

namespace {

using Pairs = std::map<std::string, std::string>;
using detail::narrow;
using detail::readNumber;
using detail::scaled;

// The position of each name is the index that listOf() switches on, and both encodeTrack and
// decodeTrack go through it, so a new order here needs the same order there. The names are part of
// the saved keys: after a rename, lists stored under the old name are no longer read.
constexpr const char* kListNames[4] = {"crates", "down", "mined", "loot"};

using detail::line;

// Puts the prefix directly before the key, with no separator of its own, so a prefix has to bring
// its dot: "d2." and "unlocked" give "d2.unlocked=5". The inner call has three arguments and
// therefore goes to detail::line.
void line(std::string& out, const std::string& prefix, const std::string& key,
          const std::string& value) {
  out += prefix;
  line(out, key, value);
}

// The four level lists of a track in their written order (crates, down, mined, loot).
template <class TrackT>
auto& listOf(TrackT& t, int which) {
  // The return type is deduced, so all four lists must have the same type. As TrackT may be const,
  // encodeTrack gets read-only lists and decodeTrack writable ones from the same code.
  switch (which) {
    case 0:
      return t.crates;
    case 1:
      return t.down;
    case 2:
      return t.mined;
    default:
      return t.loot;
  }
}

// Level 3 with crates 1 and 4 under the prefix "d2." becomes "d2.lv3.crates=1,4". With an empty
// prefix the keys are exactly those decodeTrack looks for, which is why decodeProgress strips the
// prefix before calling it.
void encodeTrack(std::string& out, const std::string& prefix, const game::Track& t) {
  line(out, prefix, "unlocked", std::to_string(t.unlocked));
  line(out, prefix, "current", std::to_string(t.current));
  for (int which = 0; which < 4; ++which) {
    for (const auto& [level, items] : listOf(t, which)) {
      if (items.empty()) continue;
      std::string value;
      for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) value += ',';
        value += std::to_string(items[i]);
      }
      line(out, prefix, "lv" + std::to_string(level) + "." + kListNames[which], value);
    }
  }
  for (const auto& [level, r] : t.records) {
    // The "time" line below doubles as the mark of a finished level: decodeTrack builds a record
    // only where it finds one, so it must be written even for a time of 0.
    if (!r.done) continue;
    const std::string lv = "lv" + std::to_string(level) + ".";
    // Fractions are stored as whole hundredths, so 83.27 is written as 8327 and divided by 100
    // again on reading.
    line(out, prefix, lv + "time", std::to_string(scaled(r.time, 100.0)));
    line(out, prefix, lv + "fuel", std::to_string(scaled(r.fuel, 100.0)));
    line(out, prefix, lv + "lost", std::to_string(r.lost));
    line(out, prefix, lv + "rescued", std::to_string(r.rescued));
    line(out, prefix, lv + "xp", std::to_string(r.xp));
    line(out, prefix, lv + "at", std::to_string(r.at));
    // Points are joined as "x,y;x,y" in tenths: (12.3, -4.5) and (13, -4) give "123,-45;130,-40".
    // Anything finer than a tenth is lost.
    std::string path;
    for (size_t i = 0; i < r.path.size(); ++i) {
      if (i > 0) path += ';';
      path += std::to_string(scaled(r.path[i].x, 10.0));
      path += ',';
      path += std::to_string(scaled(r.path[i].y, 10.0));
    }
    line(out, prefix, lv + "path", path);
  }
}

bool startsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

// The level number of an "lv<N>." key, or 0 when it is none.
int levelOf(const std::string& key) {
  // Index 2 is just past "lv", and reading stops at the dot, so "lv12.down" gives 12. Callers drop
  // results of 0 or less, which also covers keys without digits there.
  return narrow(readNumber(key, 2));
}

// A missing key, text without a number, zero and negative values all give 1. 4294967296 passes the
// test on n but narrows to 0, which the max lifts to 1.
int atLeastOne(const Pairs& pairs, const char* key) {
  const auto it = pairs.find(key);
  if (it == pairs.end()) return 1;
  const std::int64_t n = readNumber(it->second);
  // A number that narrows below 1 is as broken as one below 1.
  return n < 1 ? 1 : std::max(narrow(n), 1);
}

std::vector<core::Vec2> readPath(const std::string& value) {
  std::vector<core::Vec2> points;
  size_t start = 0;
  // With "<=" the last piece is handled even without a closing ";". An empty value, or the end
  // after a trailing ";", yields an empty piece, which has no comma and adds no point.
  while (start <= value.size()) {
    size_t end = value.find(';', start);
    if (end == std::string::npos) end = value.size();
    const std::string piece = value.substr(start, end - start);
    const size_t comma = piece.find(',');
    if (comma != std::string::npos) {
      // The first reading stops at the comma by itself, so the piece need not be cut in two.
      points.push_back({static_cast<double>(readNumber(piece)) / 10.0,
                        static_cast<double>(readNumber(piece, comma + 1)) / 10.0});
    }
    start = end + 1;
  }
  return points;
}

game::Track decodeTrack(const Pairs& pairs) {
  game::Track t;
  t.unlocked = atLeastOne(pairs, "unlocked");
  t.current = atLeastOne(pairs, "current");

  // The whole text may be passed in: keys of other tracks begin with "d", not "lv", and so cannot
  // get into this track.
  for (const auto& [key, value] : pairs) {
    if (!startsWith(key, "lv")) continue;
    const size_t dot = key.find('.');
    if (dot == std::string::npos) continue;
    const std::string name = key.substr(dot + 1);
    int which = -1;
    for (int i = 0; i < 4; ++i) {
      if (name == kListNames[i]) which = i;
    }
    if (which < 0) continue;
    const int level = levelOf(key);
    if (level <= 0) continue;
    std::vector<int>& items = listOf(t, which)[level];
    size_t start = 0;
    while (start <= value.size()) {
      size_t end = value.find(',', start);
      if (end == std::string::npos) end = value.size();
      // Empty pieces add nothing, so "1,,4" reads as 1 and 4, while a piece without digits adds a
      // 0.
      if (end > start) items.push_back(narrow(readNumber(value.substr(start, end - start))));
      start = end + 1;
    }
  }

  constexpr const char kTime[] = ".time";
  constexpr size_t kTimeLen = sizeof kTime - 1;
  // A second pass over the same pairs collects the records, driven by the ".time" keys alone; the
  // other fields are then looked up by name. A level that has "fuel" but no "time" gets no record.
  for (const auto& [key, value] : pairs) {
    // "lv" and ".time" take up 7 characters, so a longer key has at least one character for the
    // level: "lv.time" fails, "lv1.time" passes.
    if (key.size() <= 7 || !startsWith(key, "lv")) continue;
    if (key.compare(key.size() - kTimeLen, kTimeLen, kTime) != 0) continue;
    const int level = levelOf(key);
    if (level <= 0) continue;
    const std::string lv = "lv" + std::to_string(level) + ".";
    // A field missing from the text counts as 0, so a partly filled record is still taken.
    auto number = [&pairs, &lv](const char* field) -> std::int64_t {
      const auto it = pairs.find(lv + field);
      return it != pairs.end() ? readNumber(it->second) : 0;
    };
    game::LevelRecord r;
    r.done = true;
    r.time = static_cast<double>(number("time")) / 100.0;
    r.fuel = static_cast<double>(number("fuel")) / 100.0;
    r.lost = narrow(number("lost"));
    r.rescued = narrow(number("rescued"));
    r.xp = narrow(number("xp"));
    r.at = number("at");
    if (const auto it = pairs.find(lv + "path"); it != pairs.end()) r.path = readPath(it->second);
    t.records[level] = std::move(r);
  }
  return t;
}

}  // namespace

std::string encodeProgress(const game::Progress& p) {
  std::string out;
  line(out, "format", 1);
  line(out, "xp", p.xp);
  line(out, "xpTotal", p.xpTotal);
  line(out, "shieldMissing", scaled(p.shieldMissing, 100.0));
  for (int i = 0; i < game::kUpgradeCount; ++i) {
    line(out, game::upgradeKey(static_cast<game::Upgrade>(i)), p.upgrades[i]);
  }
  line(out, "credits", p.credits);
  line(out, "creditsTotal", p.creditsTotal);
  for (int i = 0; i < game::kEquipCount; ++i) {
    line(out, game::equipKey(static_cast<game::Equip>(i)), p.equipment[i]);
  }
  for (int i = 0; i < game::kConsumableCount; ++i) {
    line(out, game::consumableKey(static_cast<game::Consumable>(i)), p.consumables[i]);
  }
  line(out, "difficulty", p.difficulty);
  line(out, "maxDifficulty", p.maxDifficulty);
  encodeTrack(out, std::string(), game::activeTrack(p));
  for (const auto& [d, track] : p.tracks) {
    // The active track was just written without a prefix; writing it again under its number would
    // store it twice.
    if (d == p.difficulty) continue;
    encodeTrack(out, "d" + std::to_string(d) + ".", track);
  }
  return out;
}

bool decodeProgress(const std::string& text, game::Progress* progress) {
  *progress = game::Progress{};
  if (text.empty()) return false;
  const Pairs pairs = detail::parseLines(text);
  game::Progress& p = *progress;
  auto find = [&pairs](const std::string& key) { return detail::find(pairs, key); };
  // Narrowing comes before the clamp, so a number beyond 32 bits is first cut to its low bits:
  // 4294967298 becomes 2. Missing keys give 0, and top must not be negative.
  auto limited = [&find](const std::string& key, int top) {
    const std::string* v = find(key);
    return v != nullptr ? std::clamp(narrow(readNumber(*v)), 0, top) : 0;
  };
  auto spendable = [&find](const char* key) -> std::int64_t {
    const std::string* v = find(key);
    return v != nullptr ? std::max<std::int64_t>(readNumber(*v), 0) : 0;
  };
  // The floor is the amount still held, so a total that is missing or too small is raised to it.
  // This is why xp and credits are read before their totals: xp=500 with xpTotal=200 gives a total
  // of 500.
  auto total = [&find](const char* key, std::int64_t floor) -> std::int64_t {
    const std::string* v = find(key);
    return v != nullptr ? std::max(readNumber(*v), floor) : floor;
  };

  p.xp = spendable("xp");
  p.xpTotal = total("xpTotal", p.xp);
  if (const std::string* v = find("shieldMissing")) {
    p.shieldMissing = std::max(static_cast<double>(readNumber(*v)) / 100.0, 0.0);
  }
  for (int i = 0; i < game::kUpgradeCount; ++i) {
    const auto u = static_cast<game::Upgrade>(i);
    p.upgrades[i] = limited(game::upgradeKey(u), game::maxLevel(u));
  }
  p.credits = spendable("credits");
  p.creditsTotal = total("creditsTotal", p.credits);
  for (int i = 0; i < game::kEquipCount; ++i) {
    const auto e = static_cast<game::Equip>(i);
    p.equipment[i] = limited(game::equipKey(e), game::equipMax(e));
  }
  for (int i = 0; i < game::kConsumableCount; ++i) {
    p.consumables[i] =
        limited(game::consumableKey(static_cast<game::Consumable>(i)), game::kConsumableMaxCount);
  }
  // The maximum has to be read first, as it is the upper limit for the difficulty: maxDifficulty=1
  // with difficulty=3 gives difficulty 1.
  p.maxDifficulty = limited("maxDifficulty", 3);
  p.difficulty = limited("difficulty", p.maxDifficulty);

  game::setActiveTrack(p, decodeTrack(pairs));
  for (int k = 0; k <= 3; ++k) {
    // The track without a prefix is already in place for this difficulty, and a stored "d<k>."
    // copy must not replace it.
    if (k == p.difficulty) continue;
    const std::string prefix = "d" + std::to_string(k) + ".";
    Pairs stripped;
    // The map is sorted, so all keys with this prefix stand together from lower_bound on, and the
    // first one without it ends the run. "d2.lv4.time" is passed on as "lv4.time".
    for (auto it = pairs.lower_bound(prefix);
         it != pairs.end() && startsWith(it->first, prefix.c_str()); ++it) {
      stripped.emplace(it->first.substr(prefix.size()), it->second);
    }
    // A difficulty without any stored keys gets no entry, rather than one filled with defaults.
    if (!stripped.empty()) p.tracks[k] = decodeTrack(stripped);
  }
  return true;
}

}  // namespace store
