// The settings save's text form: defaults, every field's round trip, clamping and the line parser.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/settings_text.h"

namespace {

using game::Settings;
using store::decodeSettings;
using store::encodeSettings;

// The whole text is compared, so key order and the final line feed count too. Volumes are written
// as whole percent, and windowX and windowY are left out while no position is known.
TEST(SettingsText, DefaultsEncodeExactly) {
  EXPECT_EQ(encodeSettings(Settings{}),
            "format=1\nlanguage=auto\nsoundOn=1\nsfxVolume=80\nmusicVolume=25\nfullscreen=0\n"
            "padLeft=0\neffects=2\nwindowW=0\nwindowH=0\nmaximized=0\n");
}

// The values differ from the defaults, so a field dropped by the encoder or the decoder shows up
// as a difference.
TEST(SettingsText, EveryFieldEncodesAndRoundTrips) {
  Settings s;
  s.language = "zh_TW";
  s.soundOn = false;
  // 0.125 is exact in binary, so 12.5 percent is a true tie: it becomes 13, where rounding to even
  // would give 12.
  s.sfxVolume = 0.125;  // halves round away from zero
  s.musicVolume = 1.0;
  s.fullscreen = true;
  s.padLeft = true;
  s.effects = 0;
  s.windowW = 1920;
  s.windowH = 1080;
  s.windowX = -12;
  s.windowY = 34;
  s.hasWindowPos = true;
  s.maximized = true;
  const std::string text = encodeSettings(s);
  EXPECT_EQ(text,
            "format=1\nlanguage=zh_TW\nsoundOn=0\nsfxVolume=13\nmusicVolume=100\nfullscreen=1\n"
            "padLeft=1\neffects=0\nwindowW=1920\nwindowH=1080\nwindowX=-12\nwindowY=34\n"
            "maximized=1\n");
  Settings back;
  ASSERT_TRUE(decodeSettings(text, &back));
  // The text holds only whole percent, so 0.125 comes back as 0.13 and the expected value is
  // adjusted before comparing.
  s.sfxVolume = 0.13;
  EXPECT_EQ(back, s);
}

TEST(SettingsText, EmptyTextResetsToDefaults) {
  Settings s;
  s.language = "fr";
  s.effects = 1;
  s.hasWindowPos = true;
  // Empty text returns false but still resets every field, so the caller is left with defaults and
  // not with old values.
  EXPECT_FALSE(decodeSettings("", &s));
  EXPECT_EQ(s, Settings{});
  EXPECT_TRUE(decodeSettings("format=1", &s));
  EXPECT_EQ(s, Settings{});
  // Text that holds no usable setting still counts as decoded: lines without '=' are skipped, and
  // "=" gives an empty key that matches no field.
  EXPECT_TRUE(decodeSettings("\n\nnonsense\n=\n", &s));
  EXPECT_EQ(s, Settings{});
}

// Each row changes only the fields its text should affect; the rest are thereby checked to be at
// their defaults.
struct DecodeCase {
  const char* name;
  std::string text;
  std::function<void(Settings&)> expect;  // applied to the defaults
};

TEST(SettingsText, DecoderClampsAndOddInputs) {
  // Numbers are read as 64 bits, cut to their low 32 bits and only then checked for range. So
  // 4294967297 (2^32 + 1) gives effects 1 and not the upper limit 2, and 4294967396 gives width
  // 100. 4294967295 turns into -1, and a negative size falls back to the default 0.
  const DecodeCase cases[] = {
      {"volume above 1", "sfxVolume=150\n", [](Settings& s) { s.sfxVolume = 1.0; }},
      {"volume below 0", "sfxVolume=-5\n", [](Settings& s) { s.sfxVolume = 0.0; }},
      {"trailing junk", "sfxVolume=80%\n", [](Settings& s) { s.sfxVolume = 0.8; }},
      {"music volume", "musicVolume=7", [](Settings& s) { s.musicVolume = 0.07; }},
      {"flag without digits", "soundOn=yes\n", [](Settings& s) { s.soundOn = false; }},
      {"flag any non-zero", "fullscreen=-3\npadLeft= 2\n",
       [](Settings& s) {
         // Any number but 0 switches a flag on, even -3, and a leading space is skipped. "yes" has
         // no digits, reads as 0 and switches it off.
         s.fullscreen = true;
         s.padLeft = true;
       }},
      {"effects above", "effects=7\n", [](Settings& s) { s.effects = 2; }},
      {"effects below", "effects=-1\n", [](Settings& s) { s.effects = 0; }},
      {"effects narrowing to 1", "effects=4294967297\n", [](Settings& s) { s.effects = 1; }},
      {"negative width", "windowW=-5\nwindowH=-1\n", [](Settings&) {}},
      {"width narrowing negative", "windowW=4294967295\nwindowH=2147483648\n", [](Settings&) {}},
      {"width narrowing positive", "windowW=4294967396\n", [](Settings& s) { s.windowW = 100; }},
      {"20-digit width", "windowW=99999999999999999999\n", [](Settings&) {}},
      {"20-digit negative x", "windowX=-99999999999999999999\nwindowY=+7\n",
       [](Settings& s) {
         s.windowX = 0;  // saturates at the 64-bit minimum, whose low 32 bits are 0
         s.windowY = 7;
         // The position counts as known only when both keys are present; their values may even be
         // empty, as a later row shows.
         s.hasWindowPos = true;
       }},
      {"only x present", "windowX=50\n", [](Settings& s) { s.windowX = 50; }},
      {"both positions, empty values", "windowX=\nwindowY=\n",
       [](Settings& s) { s.hasWindowPos = true; }},
      {"language 12 bytes", "language=abcdefghijkl\n", [](Settings&) {}},
      {"language empty", "language=\n", [](Settings&) {}},
      {"language 11 bytes", "language=abcdefghijk\n",
       [](Settings& s) { s.language = "abcdefghijk"; }},
      {"language with '='", "language=a=b\n", [](Settings& s) { s.language = "a=b"; }},
      {"duplicate key", "soundOn=0\nsoundOn=1\neffects=0\neffects=1\n",
       [](Settings& s) { s.effects = 1; }},
      {"CRLF lines", "format=1\r\nlanguage=de\r\nsoundOn=0\r\nsfxVolume=50\r\nwindowW=800\r\n",
       [](Settings& s) {
         // Lines end at the line feed alone, so the carriage return stays in a text value. Number
         // reading stops at it, so 50 and 800 come out unharmed.
         s.language = "de\r";
         s.soundOn = false;
         s.sfxVolume = 0.5;
         s.windowW = 800;
       }},
      {"space before '='", "windowW =640\n", [](Settings&) {}},
      {"key case matters", "SoundOn=0\n", [](Settings&) {}},
      {"no final line feed", "maximized=1", [](Settings& s) { s.maximized = true; }},
  };
  for (const DecodeCase& c : cases) {
    Settings want;
    c.expect(want);
    Settings got;
    got.language = "xx";  // the decoder must reset first
    EXPECT_TRUE(decodeSettings(c.text, &got)) << c.name;
    EXPECT_EQ(got, want) << c.name;
  }
}

TEST(SettingsText, PositionOfOneKeyIsNotWrittenBack) {
  Settings s;
  // A lone windowX is stored in its field but leaves hasWindowPos false, and the encoder goes by
  // that flag.
  ASSERT_TRUE(decodeSettings("windowX=50\n", &s));
  EXPECT_EQ(encodeSettings(s).find("windowX"), std::string::npos);
}

// The rule is optional blanks, one optional sign, then digits up to the first other character. No
// digits gives 0, and a value too large for 64 bits stays at the nearest limit.
TEST(SettingsText, NumberRule) {
  using store::detail::readNumber;
  struct {
    const char* text;
    std::int64_t want;
  } cases[] = {
      {"42", 42},
      {"  \t-17abc", -17},
      {"+8", 8},
      {"", 0},
      {"-", 0},
      {"x12", 0},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"-99999999999999999999", INT64_MIN},
      {"12\r", 12},
  };
  for (const auto& c : cases) EXPECT_EQ(readNumber(c.text), c.want) << c.text;
  // Only the low 32 bits are kept: 4294967295 has them all set, which is -1, and so has INT64_MAX.
  // -4294967296 has them all clear and gives 0.
  EXPECT_EQ(store::detail::narrow(4294967295LL), -1);
  EXPECT_EQ(store::detail::narrow(INT64_MAX), -1);
  EXPECT_EQ(store::detail::narrow(-4294967296LL), 0);
}

TEST(SettingsText, LineParser) {
  // A line is split at its first '=', so "b==2" first gives b the value "=2", which the later
  // "b=4" replaces. "noeq" leaves no entry, "=3" gets the empty key, and the last line needs no
  // line feed.
  const auto pairs = store::detail::parseLines("a=1\nb==2\n=3\nc=\nnoeq\nb=4\nlast=5");
  const std::map<std::string, std::string> want = {
      {"a", "1"}, {"b", "4"}, {"", "3"}, {"c", ""}, {"last", "5"}};
  EXPECT_EQ(pairs, want);
  EXPECT_EQ(store::detail::parseLines("k=v=w\n").at("k"), "v=w");
}

}  // namespace
