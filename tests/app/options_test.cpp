// Command-line reading: --size forms, --version and --help acting where they stand.
#include "app/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

app::Options parse(std::vector<const char*> args) {
  args.insert(args.begin(), "quorvale-delvewick");
  return app::parseOptions(static_cast<int>(args.size()), args.data());
}

struct SizeCase {
  std::vector<const char*> args;
  int w, h;
};

TEST(Options, SizeForms) {
  const std::vector<SizeCase> cases = {
      {{"--size", "800x600"}, 800, 600},
      {{"--size", "640x400"}, 640, 400},
      {{"--size", "639x400"}, 0, 0},
      {{"--size", "600x600"}, 0, 0},
      {{"--size", "800x399"}, 0, 0},
      {{"--size", "large"}, 0, 0},
      {{"--size", "800"}, 0, 0},
      {{"--size"}, 0, 0},
      {{"--size", "800x600", "--size", "1024x768"}, 1024, 768},
      {{"--size", "800x600", "--size", "10x10"}, 800, 600},
      // The whole word is the size, and no side beyond 8192.
      {{"--size", "800x600junk"}, 0, 0},
      {{"--size", "800x600 "}, 0, 0},
      {{"--size", " 800x600"}, 0, 0},
      {{"--size", "800x 600"}, 0, 0},
      {{"--size", "800x600x2"}, 0, 0},
      {{"--size", "+800x+600"}, 800, 600},
      {{"--size", "8192x8192"}, 8192, 8192},
      {{"--size", "8193x600"}, 0, 0},
      {{"--size", "16385x600"}, 0, 0},
      {{"--size", "800x8193"}, 0, 0},
      {{"--size", "16384x16384"}, 0, 0},
      {{"--size", "800x600", "--size", "16385x600"}, 800, 600},
  };
  for (const auto& c : cases) {
    const app::Options o = parse(c.args);
    EXPECT_EQ(o.width, c.w) << c.args.size() << " args, first value " << c.args.back();
    EXPECT_EQ(o.height, c.h) << c.args.back();
    EXPECT_EQ(o.sizeRequested(), c.w > 0);
    EXPECT_EQ(o.action, app::Options::Action::Run);
  }
}

TEST(Options, SizeConsumesItsValueEvenWhenInvalid) {
  // "--fullscreen" after an invalid size is the size's value, not an option of its own.
  const app::Options o = parse({"--size", "--fullscreen"});
  EXPECT_FALSE(o.fullscreen);
  EXPECT_FALSE(o.sizeRequested());
  // And a --version consumed as a size value does not end the reading.
  EXPECT_EQ(parse({"--size", "--version"}).action, app::Options::Action::Run);
}

TEST(Options, VersionAndHelpActWhereTheyStand) {
  EXPECT_EQ(parse({"--fullscreen", "--version"}).action, app::Options::Action::Version);
  EXPECT_EQ(parse({"--help", "--version"}).action, app::Options::Action::Help);
  EXPECT_EQ(parse({"--version", "--help"}).action, app::Options::Action::Version);
  EXPECT_TRUE(parse({"--bogus", "--fullscreen"}).fullscreen);
  // What comes after --version is not read, so it is not complained about either.
  EXPECT_TRUE(parse({"--version", "--bogus"}).notUnderstood.empty());
}

TEST(Options, WhatIsNotUnderstoodIsNamed) {
  const struct {
    std::vector<const char*> args;
    std::vector<std::string> named;
    int w = 0;
  } cases[] = {
      {{}, {}},
      {{"--fullscreen", "--size", "800x600"}, {}, 800},
      {{"--bogus"}, {"\"--bogus\""}},
      {{"level5"}, {"\"level5\""}},
      {{""}, {"\"\""}},
      {{"-f"}, {"\"-f\""}},
      {{"--size", "abc"}, {"\"--size abc\""}},
      {{"--size", "800"}, {"\"--size 800\""}},
      {{"--size", "800X600"}, {"\"--size 800X600\""}},
      {{"--size", "99999999999x600"}, {"\"--size 99999999999x600\""}},
      {{"--size", "639x400"}, {"\"--size 639x400\" kleiner als 640x400"}},
      {{"--size", "-800x-600"}, {"\"--size -800x-600\" kleiner als 640x400"}},
      {{"--size"}, {"\"--size\" ohne BxH"}},
      {{"--size", "--fullscreen"}, {"\"--size --fullscreen\""}},
      {{"--size", "800x600junk"}, {"\"--size 800x600junk\""}},
      {{"--size", "16385x600"}, {"\"--size 16385x600\" größer als 8192x8192"}},
      {{"--size", "16384x16384"}, {"\"--size 16384x16384\" größer als 8192x8192"}},
      {{"--size", "100x9000"}, {"\"--size 100x9000\" kleiner als 640x400"}},
      // Each in order; a valid size among them still counts.
      {{"--x", "--size", "1024x768", "--size", "1x1", "y"},
       {"\"--x\"", "\"--size 1x1\" kleiner als 640x400", "\"y\""},
       1024},
  };
  for (const auto& c : cases) {
    const app::Options o = parse(c.args);
    const std::string first = c.args.empty() ? "(none)" : c.args.front();
    EXPECT_EQ(o.notUnderstood, c.named) << first;
    EXPECT_EQ(o.width, c.w) << first;
    EXPECT_EQ(o.action, app::Options::Action::Run) << first;
    EXPECT_EQ(app::notUnderstoodLine(o).empty(), c.named.empty()) << first;
  }
  // One line naming all of it, with the usage.
  EXPECT_EQ(app::notUnderstoodLine(parse({"--bogus", "--size", "abc"})),
            "[optionen] nicht verstanden: \"--bogus\", \"--size abc\" — Aufruf: "
            "quorvale-delvewick [--fullscreen] [--size BxH] [--version] [--help]\n");
}

// A size the display or the renderer cannot give is taken back and named as the player wrote it,
// after what the reading named; the rest of the line stays as it was.
TEST(Options, DroppedSizeIsNamedAfterTheRest) {
  app::Options o = parse({"--bogus", "--size", "+1920x1080", "--fullscreen"});
  ASSERT_TRUE(o.sizeRequested());
  app::dropSize(o, "größer als der Bildschirm (1280x720)");
  EXPECT_FALSE(o.sizeRequested());
  EXPECT_EQ(o.width, 0);
  EXPECT_EQ(o.height, 0);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(app::notUnderstoodLine(o),
            "[optionen] nicht verstanden: \"--bogus\", \"--size +1920x1080\" größer als der "
            "Bildschirm (1280x720) — Aufruf: quorvale-delvewick [--fullscreen] [--size BxH] "
            "[--version] [--help]\n");
  // Nothing requested, nothing to take back.
  app::Options none = parse({});
  app::dropSize(none, "größer als der Bildschirm (1280x720)");
  EXPECT_TRUE(none.notUnderstood.empty());
}

TEST(Options, Texts) {
  EXPECT_EQ(app::versionText(), "Quorvale Delvewick 1.0.1 (Build 1088)\n");
  const std::string help = app::helpText();
  EXPECT_EQ(help.rfind(app::versionText(), 0), 0u);
  EXPECT_NE(help.find("\n  --size BxH    mit dieser Fenstergroesse starten\n\nPruefschalter "
                      "(Umgebung):\n"),
            std::string::npos);
  EXPECT_NE(help.find("  TQDELVEWICK_SPAWN=base|air|high|mesa|arch|fall|rescue|cave|crate|gold|"
                      "enemy|deliver|outpost|at:x,y\n"),
            std::string::npos);
  EXPECT_NE(help.find("\n  TQDELVEWICK_PROBE=1            Lage des Schiffs melden (Bildschirmfotos "
                      "pruefen)\n"),
            std::string::npos);
  // 1 version line + 20 help lines, each ended by a newline.
  EXPECT_EQ(std::count(help.begin(), help.end(), '\n'), 21);
}

std::set<std::string> splitAt(const std::string& s, char sep) {
  std::set<std::string> out;
  std::stringstream in(s);
  for (std::string part; std::getline(in, part, sep);) out.insert(part);
  return out;
}

// What the help offers for a switch: the alternatives of its "  NAME=..." line.
std::set<std::string> helpValues(const std::string& help, const std::string& name) {
  const size_t at = help.find("\n  " + name + "=");
  if (at == std::string::npos) return {};
  const size_t from = at + 4 + name.size();
  return splitAt(help.substr(from, help.find_first_of(" \n", from) - from), '|');
}

// The README promises that --help lists every test switch: each switch its test-switch section
// names is in the help and the other way round, each value it gives a switch is among the
// help's (N stands for any number), and the start screens are the same.
TEST(Options, HelpListsWhatTheReadmeLists) {
  std::ifstream file(QD_TEST_DATA_DIR "/../../README.md");
  ASSERT_TRUE(file) << "README.md beside tests/";
  const std::string readme{std::istreambuf_iterator<char>(file), {}};
  const size_t start = readme.find("\n## Test switches\n");
  ASSERT_NE(start, std::string::npos);
  const std::string section = readme.substr(start, readme.find("\n## ", start + 1) - start);
  const std::string help = app::helpText();

  const std::regex name("TQDELVEWICK_[A-Z_]+");
  const auto names = [&name](const std::string& text) {
    std::set<std::string> out;
    for (std::sregex_iterator m(text.begin(), text.end(), name), end; m != end; ++m) {
      out.insert(m->str());
    }
    return out;
  };
  const std::set<std::string> listed = names(section);
  EXPECT_GE(listed.size(), 15u);
  EXPECT_EQ(names(help), listed);

  const std::regex valued("`(TQDELVEWICK_[A-Z_]+)=([^`]+)`");
  int values = 0;
  for (std::sregex_iterator m(section.begin(), section.end(), valued), end; m != end; ++m) {
    const std::set<std::string> offered = helpValues(help, (*m)[1]);
    for (const std::string& v : splitAt((*m)[2], '|')) {
      if (v == "N") continue;
      ++values;
      EXPECT_TRUE(offered.count(v)) << (*m)[1] << "=" << v << " is not in the help";
    }
  }
  EXPECT_GE(values, 8);

  // The screens: each `word` of the README's TQDELVEWICK_SCREEN item, "[:N]" read as ":N".
  const size_t item = section.find("- `TQDELVEWICK_SCREEN`");
  ASSERT_NE(item, std::string::npos);
  const std::string screens = section.substr(item, section.find("\n- ", item + 1) - item);
  std::set<std::string> readmeScreens;
  const std::regex word("`([a-z]+)(\\[:N\\])?`");
  for (std::sregex_iterator m(screens.begin(), screens.end(), word), end; m != end; ++m) {
    readmeScreens.insert((*m)[1].str() + ((*m)[2].matched ? ":N" : ""));
  }
  EXPECT_EQ(readmeScreens.size(), 10u);
  EXPECT_EQ(helpValues(help, "TQDELVEWICK_SCREEN"), readmeScreens);
}

}  // namespace
