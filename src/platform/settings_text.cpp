// Writing and reading the settings text and the shared key=value lines.
#include "platform/settings_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace store {

namespace detail {

// Splits at the first "=" only, so "a=b=c" gives the key "a" with the value "b=c". Lines without
// "=" are passed over, and the last line needs no "\n".
std::map<std::string, std::string> parseLines(const std::string& text) {
  std::map<std::string, std::string> pairs;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Look for the "=" within this line only, so a long text stays one pass.
    const std::string_view entry = std::string_view(text).substr(start, end - start);
    const size_t eq = entry.find('=');
    if (eq != std::string_view::npos) {
      pairs[std::string(entry.substr(0, eq))] = std::string(entry.substr(eq + 1));
    }
    start = end + 1;
  }
  return pairs;
}

// The pointer leads into the map itself, so it is valid only while that entry exists; the decoders
// keep their pairs alive until they return.
const std::string* find(const std::map<std::string, std::string>& pairs, const std::string& key) {
  const auto it = pairs.find(key);
  return it != pairs.end() ? &it->second : nullptr;
}

// Nothing is escaped: a key must hold neither "=" nor "\n", and a value no "\n", or parseLines
// will split the text differently.
void line(std::string& out, std::string_view key, std::string_view value) {
  out += key;
  out += '=';
  out += value;
  out += '\n';
}

// The string from to_string converts to a string_view, so this reaches the overload above and not
// itself.
void line(std::string& out, std::string_view key, std::int64_t value) {
  line(out, key, std::to_string(value));
}

// A start at or past the end of the value reads no digits and gives 0.
std::int64_t readNumber(const std::string& value, size_t from) {
  size_t i = from;
  const size_t n = value.size();
  while (i < n && (value[i] == ' ' || (value[i] >= '\t' && value[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < n && (value[i] == '+' || value[i] == '-')) {
    negative = value[i] == '-';
    ++i;
  }
  // Accumulate towards the sign's side so that the smallest value fits too.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  std::int64_t result = 0;
  for (; i < n && value[i] >= '0' && value[i] <= '9'; ++i) {
    const int digit = value[i] - '0';
    if (negative) {
      // Tests before multiplying, since signed overflow is undefined. With result at
      // -922337203685477580, a digit 8 still fits and gives exactly kMin, while a 9 saturates.
      // Once at kMin, further digits leave it there.
      if (result < (kMin + digit) / 10) {
        result = kMin;
      } else {
        result = result * 10 - digit;
      }
    } else {
      if (result > (kMax - digit) / 10) {
        result = kMax;
      } else {
        result = result * 10 + digit;
      }
    }
  }
  return result;
}

int narrow(std::int64_t v) {
  // 4294967297 becomes 1 and 3000000000 becomes -1294967296, so callers that need a range must
  // check it after narrowing, not only before.
  return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

std::int64_t scaled(double v, double scale) {
  const double x = v * scale;
  // Keep a damaged value from reaching llround's undefined range.
  if (!(x == x)) return 0;
  // Lies just below the 64-bit maximum of about 9.223e18, so llround's result always fits;
  // infinities end up at this limit too.
  constexpr double kLimit = 9.2e18;
  return std::llround(std::clamp(x, -kLimit, kLimit));
}

}  // namespace detail

std::string encodeSettings(const game::Settings& s) {
  using detail::line;
  std::string out;
  line(out, "format", 1);
  line(out, "language", s.language);
  line(out, "soundOn", s.soundOn ? 1 : 0);
  // Volumes are stored as whole percent: 0.5 is written as 50.
  line(out, "sfxVolume", detail::scaled(s.sfxVolume, 100.0));
  line(out, "musicVolume", detail::scaled(s.musicVolume, 100.0));
  line(out, "fullscreen", s.fullscreen ? 1 : 0);
  line(out, "padLeft", s.padLeft ? 1 : 0);
  line(out, "effects", s.effects);
  line(out, "windowW", s.windowW);
  line(out, "windowH", s.windowH);
  // Leaving both lines out is how an unknown position is stored: decodeSettings sets hasWindowPos
  // only when it finds both keys.
  if (s.hasWindowPos) {
    line(out, "windowX", s.windowX);
    line(out, "windowY", s.windowY);
  }
  line(out, "maximized", s.maximized ? 1 : 0);
  return out;
}

// The reset comes before the check for an empty text, so the caller has usable defaults even on
// false. Fields whose key is missing keep their default.
bool decodeSettings(const std::string& text, game::Settings* settings) {
  *settings = game::Settings{};
  if (text.empty()) return false;
  const auto pairs = detail::parseLines(text);
  game::Settings& s = *settings;
  auto find = [&pairs](const char* key) { return detail::find(pairs, key); };
  auto flag = [&find](const char* key, bool* field) {
    // Any number other than 0 switches the flag on; text without digits reads as 0 and switches it
    // off.
    if (const std::string* v = find(key)) *field = detail::readNumber(*v) != 0;
  };
  auto volume = [&find](const char* key, double* field) {
    if (const std::string* v = find(key)) {
      *field = std::clamp(static_cast<double>(detail::readNumber(*v)) / 100.0, 0.0, 1.0);
    }
  };
  // A size that narrows to a negative int is as useless as a negative one.
  auto size = [&find](const char* key, int* field) {
    if (const std::string* v = find(key)) {
      // 3000000000 is positive here but narrows to a negative int, so the lower bound is applied a
      // second time.
      const std::int64_t n = detail::readNumber(*v);
      *field = n < 0 ? 0 : std::max(detail::narrow(n), 0);
    }
  };

  // An empty name or one longer than 11 bytes is ignored and the default language stays.
  if (const std::string* v = find("language"); v != nullptr && !v->empty() && v->size() <= 11) {
    s.language = *v;
  }
  flag("soundOn", &s.soundOn);
  volume("sfxVolume", &s.sfxVolume);
  volume("musicVolume", &s.musicVolume);
  flag("fullscreen", &s.fullscreen);
  flag("padLeft", &s.padLeft);
  if (const std::string* v = find("effects")) {
    s.effects = std::clamp(detail::narrow(detail::readNumber(*v)), 0, 2);
  }
  size("windowW", &s.windowW);
  size("windowH", &s.windowH);
  const std::string* x = find("windowX");
  const std::string* y = find("windowY");
  s.hasWindowPos = x != nullptr && y != nullptr;
  // A lone coordinate is still stored, but hasWindowPos stays false. Negative values are kept, as
  // a window can lie left of or above the main screen.
  if (x != nullptr) s.windowX = detail::narrow(detail::readNumber(*x));
  if (y != nullptr) s.windowY = detail::narrow(detail::readNumber(*y));
  flag("maximized", &s.maximized);
  return true;
}

}  // namespace store
