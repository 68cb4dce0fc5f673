// The level checker on bad input: files that are no level files, and level texts whose
// bounds or number would make the analysis allocate without end or overflow.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/level.h"
#include "game/level_cache.h"
#include "game/levels.h"
#include "game/ship.h"
#include "levelkit/autopilot.h"
#include "levelkit/check.h"
#include "levelkit/level_file.h"
#include "levelkit/traits.h"
#include "support/child_process.h"

namespace {

namespace stdfs = std::filesystem;

std::string errorsOf(const levelkit::LevelCheck& c) {
  std::string s;
  for (const auto& e : c.errors) s += e + "\n";
  return s;
}

// Level 1 with one line of its text replaced: the line that starts with key.
std::string levelOneWith(const std::string& key, const std::string& line) {
  // A newline in front, so that the first line is found like every other.
  std::string text = "\n" + std::string(game::kLevelTexts[0]);
  const size_t at = text.find("\n" + key + " ");
  EXPECT_NE(at, std::string::npos) << key;
  const size_t end = text.find('\n', at + 1);
  return text.replace(at + 1, end - at - 1, line).substr(1);
}

TEST(LevelCheckInput, RejectedBoundsAreNotAnalysedFurther) {
  const char* cases[] = {
      "bounds 26483 -17517",                              // reversed
      "bounds -9200000000000000000 9200000000000000000",  // astronomically wide
      "bounds 9200000000000000000 -9200000000000000000",  // both
      "bounds -100000000 100000000",                      // a free map of 4 GB
      "bounds -17517 -17517",                             // no width at all
  };
  for (const char* bounds : cases) {
    const std::string text = levelOneWith("bounds", bounds);
    core::LevelData d;
    ASSERT_TRUE(core::parseLevel(text, &d, nullptr)) << bounds;
    const levelkit::LevelCheck c = levelkit::checkLevel(1, text, game::baseShip());
    EXPECT_FALSE(c.ok) << bounds;
    EXPECT_NE(errorsOf(c).find("bounds"), std::string::npos) << bounds << "\n" << errorsOf(c);
    EXPECT_EQ(c.flight.time, 0.0) << "no flight for a rejected level: " << bounds;
  }
}

TEST(LevelCheckInput, FreeMapOfUnsoundBoundsHasNoCells) {
  core::LevelData d;
  ASSERT_TRUE(core::parseLevel(game::kLevelTexts[0], &d, nullptr));
  const struct {
    double left, right;
    bool cells;
  } cases[] = {
      {d.boundsLeft, d.boundsRight, true},
      {264.83, -175.17, false},
      {-9.2e16, 9.2e16, false},
      {-1e6, 1e6, false},
  };
  for (const auto& c : cases) {
    d.boundsLeft = c.left;
    d.boundsRight = c.right;
    const levelkit::FreeMap map = levelkit::buildFreeMap(game::siteFromLevel(d));
    EXPECT_EQ(map.nx > 0 && map.ny > 0, c.cells) << c.left << " " << c.right;
    EXPECT_EQ(map.clearance.size(), static_cast<size_t>(map.nx) * map.ny);
    EXPECT_LE(static_cast<long long>(map.clearance.size()), levelkit::kMaxFreeMapCells);
    // A map without cells has no clear place, so nothing is planned through it.
    if (!c.cells) {
      EXPECT_EQ(map.clearanceAt({0, 10}), 0.0);
    }
  }
}

TEST(LevelCheckInput, ExtremeLevelNumbersAreRejectedWithoutOverflow) {
  for (const char* level : {"level 2147483647", "level -2147483648", "level 0"}) {
    const std::string text = levelOneWith("level", level);
    const levelkit::LevelCheck c = levelkit::checkLevel(1, text, game::baseShip());
    EXPECT_FALSE(c.ok) << level;
    EXPECT_NE(errorsOf(c).find("statt 1"), std::string::npos) << level << "\n" << errorsOf(c);
  }
}

// The reader takes any int for a deco's kind and any size; only the three kinds of the format,
// at the sizes and angles the levels are made with, pass the check.
TEST(LevelCheckInput, DecosOfNoKindOrSizeAreRejected) {
  const struct {
    const char* deco;
    const char* error;
  } cases[] = {
      {"deco 2147483647 -9066 4175 14 99", "Deko-Art 2147483647 bei -90.66 41.75"},
      {"deco -1 -9066 4175 14 99", "Deko-Art -1"},
      {"deco 3 -9066 4175 14 99", "Deko-Art 3"},
      {"deco 0 -9066 4175 14 -99", "Deko-Groesse -0.99"},
      {"deco 0 -9066 4175 14 0", "Deko-Groesse 0 "},
      {"deco 1 -9066 4175 14 100000", "Deko-Groesse 1000 "},
      {"deco 2 -9066 4175 2147483647 99", "Deko-Winkel"},
  };
  for (const auto& c : cases) {
    const std::string text = levelOneWith("deco", c.deco);
    core::LevelData d;
    ASSERT_TRUE(core::parseLevel(text, &d, nullptr)) << c.deco;
    const levelkit::LevelCheck r = levelkit::checkLevel(1, text, game::baseShip());
    EXPECT_FALSE(r.ok) << c.deco;
    EXPECT_NE(errorsOf(r).find(c.error), std::string::npos) << c.deco << "\n" << errorsOf(r);
  }
  // The edges of what is allowed.
  for (const char* deco : {"deco 2 -9066 4175 -360 60", "deco 1 -9066 4175 360 140"}) {
    std::vector<std::string> errors;
    levelkit::checkTraits(1, levelOneWith("deco", deco), &errors);
    for (const auto& e : errors) EXPECT_EQ(e.find("Deko"), std::string::npos) << deco << ": " << e;
  }
}

class LevelFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = stdfs::temp_directory_path() / ("qd-levelfile-" + std::to_string(::getpid()));
    stdfs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    stdfs::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  stdfs::path dir_;
};

TEST_F(LevelFiles, OnlyRegularFilesOfALevelsSizeAreRead) {
  std::ofstream(path("level.txt"), std::ios::binary) << game::kLevelTexts[0];
  stdfs::create_directory(path("folder"));
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  {
    std::ofstream big(path("big"), std::ios::binary);
    big.seekp(levelkit::kMaxLevelFileBytes);
    big.put('x');  // one byte over the cap, sparse
  }
  {
    std::ofstream edge(path("edge"), std::ios::binary);
    edge.seekp(levelkit::kMaxLevelFileBytes - 1);
    edge.put('x');  // exactly at the cap
  }
  const struct {
    std::string path;
    bool ok;
    const char* error;
  } cases[] = {
      {path("level.txt"), true, ""},
      {path("edge"), true, ""},
      {path("missing"), false, "nicht lesbar: "},
      {path("folder"), false, "ist ein Ordner, keine Leveldatei"},
      {path("fifo"), false, "ist eine Pipe (FIFO), keine Leveldatei"},
      {"/dev/zero", false, "ist ein Geraet, keine Leveldatei"},
      {path("big"), false, "zu gross fuer eine Leveldatei (1048577 Bytes, hoechstens 1048576)"},
  };
  for (const auto& c : cases) {
    std::string text = "unchanged", error;
    EXPECT_EQ(levelkit::readLevelFile(c.path, &text, &error), c.ok) << c.path;
    if (c.ok) {
      EXPECT_EQ(text.size(), stdfs::file_size(c.path)) << c.path;
    } else {
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.path << ": " << error;
      EXPECT_EQ(text, "unchanged") << c.path;
    }
  }
}

// Only level 1 is flown, at normal: every level file is still read first.
qdtest::ToolRun levelcheck(const std::string& dir) {
  return qdtest::runTool("qd-levelcheck", dir + " --levels 1-1 --difficulties 1 --jobs 1");
}

// The built-in levels copied into the fixture's folder, level 2 replaced by make.
TEST_F(LevelFiles, TheToolNamesWhatIsNoLevelFileAndRejectsBadBounds) {
  for (int n = 1; n <= game::kLevelTextCount; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "level-%03d.txt", n);
    std::ofstream(path(name), std::ios::binary) << game::kLevelTexts[n - 1];
  }
  const std::string second = path("level-002.txt");
  stdfs::remove(second);
  stdfs::create_directory(second);
  qdtest::ToolRun r = levelcheck(dir_.string());
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("level-002.txt ist ein Ordner, keine Leveldatei"), std::string::npos)
      << r.output;

  stdfs::remove(second);
  ASSERT_EQ(::mkfifo(second.c_str(), 0600), 0);
  r = levelcheck(dir_.string());  // would hang on the open without a writer
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("level-002.txt ist eine Pipe (FIFO)"), std::string::npos) << r.output;

  stdfs::remove(second);
  std::ofstream(second, std::ios::binary) << game::kLevelTexts[1];
  std::ofstream(path("level-001.txt"), std::ios::binary)
      << levelOneWith("bounds", "bounds 26483 -17517");
  r = levelcheck(dir_.string());
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("FEHLER normal level 1: bounds links 264.83"), std::string::npos)
      << r.output;

  std::ofstream(path("level-001.txt"), std::ios::binary)
      << levelOneWith("deco", "deco 2147483647 -9066 4175 14 99");
  r = levelcheck(dir_.string());
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("FEHLER normal level 1: Deko-Art 2147483647"), std::string::npos)
      << r.output;
}

// Broken rock fails the proof, or only warns with --rock-warnings; without a flight the tool
// still measures the rock, the shapes and the progression, and holds the figures when asked.
TEST_F(LevelFiles, TheToolRejectsBrokenRockAndPrintsTheFigures) {
  for (int n = 1; n <= game::kLevelTextCount; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "level-%03d.txt", n);
    std::ofstream(path(name), std::ios::binary) << game::kLevelTexts[n - 1];
  }
  core::LevelData d;
  ASSERT_TRUE(core::parseLevel(game::kLevelTexts[0], &d, nullptr));
  d.loops.push_back({{100, 40}, {100.04, 40}, {100.04, 40.01}, {100, 40.01}});
  std::ofstream(path("level-001.txt"), std::ios::binary) << core::serializeLevel(d);

  qdtest::ToolRun r = levelcheck(dir_.string());
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("FEHLER level 1: Kruemel: Umriss Zeile"), std::string::npos) << r.output;
  r = qdtest::runTool("qd-levelcheck",
                      dir_.string() + " --levels 1-1 --difficulties 1 --jobs 1 --rock-warnings");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("WARNUNG level 1: Kruemel"), std::string::npos) << r.output;

  r = qdtest::runTool("qd-levelcheck", dir_.string() + " --levels 1-1 --figures-only");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("FEHLER level 1: Kruemel"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("Autopilot"), std::string::npos) << r.output;
  // The shipped levels miss the figures they are to reach: held, that fails.
  r = qdtest::runTool("qd-levelcheck",
                      dir_.string() + " --figures-only --rock-warnings --hold-figures");
  EXPECT_EQ(r.status, 1) << r.output;
  for (const char* block : {"Form je Welt", "Welt aus der Form erkannt", "Beinahe-Kopien",
                            "Fortschritt je Welt", "[FAIL]", "Zusammenfassung:"})
    EXPECT_NE(r.output.find(block), std::string::npos) << block;
  EXPECT_NE(r.output.find("FEHLER Formen, Beinahe-Kopien oder Fortschritt"), std::string::npos)
      << r.output;
}

// The generator reads the levels before its range from the folder: one not made yet is skipped,
// but a FIFO or a folder in its place is named before anything is made. A generator that opened
// the FIFO would block, one that read past the folder would start making level 2: the time-out
// ends either.
TEST_F(LevelFiles, TheGeneratorNamesWhatIsNoLevelFile) {
  const std::string first = path("level-001.txt");
  ASSERT_EQ(::mkfifo(first.c_str(), 0600), 0);
  const std::string cmd = "timeout 60 " + std::string(QD_BIN_DIR) + "/qd-levelgen " +
                          dir_.string() + " --levels 2-2 --jobs 1 2>&1";
  qdtest::ToolRun r = qdtest::runShell(cmd);
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("level-001.txt ist eine Pipe (FIFO), keine Leveldatei"),
            std::string::npos)
      << r.output;
  stdfs::remove(first);
  stdfs::create_directory(first);
  r = qdtest::runShell(cmd);
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("level-001.txt ist ein Ordner, keine Leveldatei"), std::string::npos)
      << r.output;
  EXPECT_FALSE(stdfs::exists(path("level-002.txt")));
}

}  // namespace
