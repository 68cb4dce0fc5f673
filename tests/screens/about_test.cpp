// The about and licences screens: the links they open, the way between them and the scrolled
// licence list.
#include <gtest/gtest.h>

#include <cstdio>

#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "screen_test_util.h"
#include "screens/about_links.h"
#include "screens/licenses.h"
#include "support/child_process.h"

namespace {

using app::UiKey;
using qdtest::ScreenHarness;
namespace fs = std::filesystem;

// An xdg-open on PATH that writes the address it was given into a file.
class OpenedLinks {
 public:
  OpenedLinks() {
    dir_ = fs::path(qdtest::harnessDataDir()) / "bin";
    fs::create_directories(dir_);
    out_ = dir_ / "opened";
    const fs::path script = dir_ / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << out_.string()
                          << ".tmp\" && mv \"" << out_.string() << ".tmp\" \"" << out_.string()
                          << "\"\n";
    fs::permissions(script, fs::perms::owner_all);
    oldPath_ = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
  }
  ~OpenedLinks() { setenv("PATH", oldPath_.c_str(), 1); }
  void clear() { fs::remove(out_); }
  // The address handed over, "" when none came within the time-out.
  std::string wait() {
    for (int i = 0; i < 500 && !fs::exists(out_); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(out_);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 private:
  fs::path dir_, out_;
  std::string oldPath_;
};

void click(ScreenHarness& h, double x, double y) {
  h.moveTo(x, y);
  h.press();
  h.navFrame();
  h.release();
  h.navFrame();
}

TEST(AboutScreen, LinksOpenTheirConstantAddresses) {
  OpenedLinks links;
  ScreenHarness h;
  qdtest::startOn(h, nav::Id::About);
  h.navFrame();
  // The link row spans y 318 to 352 at 1280 x 720; the composer's link 434 to 468.
  const struct {
    double x, y;
    std::string want;
  } cases[] = {
      {640 - 262 + 125, 335, std::string("mailto:") + screens::supportAddress()},
      {640 + 12 + 125, 335, screens::kMakerSite},
      {640, 451, screens::kMusicSite},
  };
  for (const auto& c : cases) {
    links.clear();
    click(h, c.x, c.y);
    EXPECT_EQ(links.wait(), c.want);
  }
  EXPECT_NE(std::strchr(screens::supportAddress(), '@'), nullptr);
  EXPECT_FALSE(h.ctx().quit);
  nav::reset();
}

TEST(AboutScreen, LicencesAndBackKeepTheFocus) {
  ScreenHarness h;
  qdtest::startOn(h, nav::Id::About);
  h.navFrame();
  for (int i = 0; i < 4; ++i) {  // back, mail, maker, composer, licences
    h.key(UiKey::Down);
    h.navFrame();
  }
  h.key(UiKey::Confirm);
  h.navFrame();  // the licences are pushed
  h.navFrame();
  h.key(UiKey::Back);
  h.navFrame();  // back on the about screen
  EXPECT_FALSE(h.ctx().quit);
  // Still on the licences button: Confirm opens the licences again rather than leaving.
  h.key(UiKey::Confirm);
  h.navFrame();
  h.key(UiKey::Back);
  h.navFrame();
  EXPECT_FALSE(h.ctx().quit);
  h.key(UiKey::Back);
  h.navFrame();
  EXPECT_TRUE(h.ctx().quit) << "the about screen should have been the last";
  nav::reset();
}

TEST(AboutScreen, TheLicencesButtonOpensTheList) {
  ScreenHarness h;
  qdtest::startOn(h, nav::Id::About);
  h.navFrame();
  click(h, 640, 505);  // 482 to 528
  h.navFrame();
  // The list's first panel sits under the intro lines, at y 146 in a column from x 280.
  EXPECT_GT(qdtest::countPixels(h, 300, 150, 700, 190,
                                [](uint32_t p) {
                                  return qdtest::red(p) > 220 && qdtest::green(p) > 220 &&
                                         qdtest::blue(p) > 220;
                                }),
            20);
  nav::reset();
}

TEST(LicencesScreen, TheListScrollsToItsLastRow) {
  // Content 6 + 36 + 34 + 60 per row from the viewport top at 70; the viewport is 636 high.
  const double content = 76 + 60.0 * screens::componentCount();
  const double maxOffset = content - 636;
  ScreenHarness h;
  qdtest::startOn(h, nav::Id::Licenses);
  auto licenceInk = [&](int y0, int y1) {
    return qdtest::countPixels(h, 850, y0, 985, y1, [](uint32_t p) {  // ffb070
      return qdtest::red(p) > 200 && qdtest::green(p) > 120 && qdtest::green(p) < 200 &&
             qdtest::blue(p) < 150;
    });
  };
  h.navFrame();
  const int firstRowTop = 146;
  EXPECT_GT(licenceInk(firstRowTop + 16, firstRowTop + 32), 5) << "first licence at the top";
  h.moveTo(640, 400);
  for (int i = 0; i < 40; ++i) {  // far enough for the whole list
    h.wheel(-3);
    h.navFrame();
  }
  h.navFrame();  // the area clamps its offset at the end of a frame
  // At the end the last row's panel ends 8 above the content's end.
  const int lastRowTop = static_cast<int>(70 + content - 60 - maxOffset);
  EXPECT_GT(licenceInk(lastRowTop + 16, lastRowTop + 32), 5) << "last licence at the bottom";
  const uint32_t before = h.pixel(900, lastRowTop + 24);
  h.wheel(-3);
  h.navFrame();
  h.navFrame();
  EXPECT_EQ(h.pixel(900, lastRowTop + 24), before) << "scrolled past the end";
  nav::reset();
}

TEST(LicencesScreen, RowsNameWhatTheGameUses) {
  bool sodium = false, music = false;
  for (int i = 0; i < screens::componentCount(); ++i) {
    const screens::Component& c = screens::component(i);
    EXPECT_GT(std::strlen(c.name), 0u);
    EXPECT_GT(std::strlen(c.license), 0u);
    EXPECT_EQ(std::strncmp(c.home, "http", 4), 0) << c.name;
    if (std::strcmp(c.name, "libsodium") == 0) sodium = std::strcmp(c.license, "ISC") == 0;
    if (std::strstr(c.name, screens::kMusicTrack) != nullptr) music = true;
    EXPECT_EQ(std::strstr(c.name, "Monocypher"), nullptr);
  }
  EXPECT_TRUE(sodium);
  EXPECT_TRUE(music);
}

// The shared libraries the dynamic linker loads for the game, by file name: those it links.
// The graphics driver, opened at run time, and what it loads are the system's and not listed.
std::vector<std::string> loadedLibraries() {
  std::vector<std::string> names;
  std::istringstream lines(
      qdtest::runShell(std::string("ldd ") + QD_BIN_DIR + "/quorvale-delvewick 2>/dev/null")
          .output);
  for (std::string line; std::getline(lines, line);) {
    char name[256];
    if (std::sscanf(line.c_str(), " %255s", name) != 1) continue;
    std::string file = name;
    file = file.substr(file.rfind('/') + 1);  // "/lib64/ld-linux-x86-64.so.2"
    // The kernel's own page of entry points is no library file, and the sanitizer trees'
    // runtimes are no part of the game.
    if (file.rfind("linux-vdso", 0) == 0 || file.find(".so") == std::string::npos) continue;
    if (file.rfind("libasan", 0) == 0 || file.rfind("libubsan", 0) == 0 ||
        file.rfind("libtsan", 0) == 0 || file.rfind("liblsan", 0) == 0) {
      continue;
    }
    names.push_back(file);
  }
  return names;
}

TEST(LicencesScreen, CreditsEveryLibraryTheGameLinks) {
  const std::vector<std::string> loaded = loadedLibraries();
  ASSERT_GT(loaded.size(), 20u) << "ldd shows the game's libraries";
  for (const std::string& file : loaded) {
    bool credited = false;
    for (int i = 0; i < screens::componentCount(); ++i) {
      credited = credited || screens::credits(screens::component(i), file);
    }
    EXPECT_TRUE(credited) << file << " is loaded but not on the licences screen";
  }
}

TEST(LicencesScreen, RowsCreditLibrariesByNameNotByPrefix) {
  screens::Component pango{"Pango", "LGPL-2.1+", "https://pango.gnome.org", "libpango libpangoft2"};
  const struct {
    const char* file;
    bool credited;
  } cases[] = {{"libpango-1.0.so.0", true},
               {"libpangoft2-1.0.so.0", true},
               {"libpangocairo-1.0.so.0", false},
               {"libpangox.so.1", false},
               {"libpango.so", true}};
  for (const auto& c : cases) EXPECT_EQ(screens::credits(pango, c.file), c.credited) << c.file;
}

}  // namespace
