// The settings as a key=value text, and the line format both save files share.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "game/records.h"

// The key=value text inside both save files, and the settings text itself.
namespace store {

// The settings text: "format=1" first, one line per setting, every line ended by "\n".
std::string encodeSettings(const game::Settings& settings);
// Resets *settings to the defaults, then takes what the text supplies (clamped).
// False only for an empty text.
bool decodeSettings(const std::string& text, game::Settings* settings);

// Shared by the settings and the progress text.
namespace detail {

// key -> value for every line holding a "="; a later key replaces an earlier
// one. Nothing is trimmed.
std::map<std::string, std::string> parseLines(const std::string& text);
// The value of key, null when the text has none.
const std::string* find(const std::map<std::string, std::string>& pairs, const std::string& key);
// Appends "key=value\n".
void line(std::string& out, std::string_view key, std::string_view value);
void line(std::string& out, std::string_view key, std::int64_t value);
// Base-10 signed 64-bit reading: leading white space, optional sign, the longest
// run of digits, the rest ignored; no digits give 0, overflow saturates.
std::int64_t readNumber(const std::string& value, size_t from = 0);
// Keeps the low 32 bits, two's complement.
int narrow(std::int64_t v);
// Nearest whole number to scale × v, halves away from zero.
std::int64_t scaled(double v, double scale);

}  // namespace detail

}  // namespace store
