// The real game program: options, start and stop on both renderers, the single-instance lock,
// copies started together, a start without a display, termination and crash signals, and the
// statistics line.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/own_display.h"
#include "app/raster_threads.h"
#include "app/window_place.h"
#include "game_process.h"
#include "own_display.h"
#include "platform/fs.h"
#include "platform/single_instance.h"
#include "x_windows.h"

namespace {

using qdtest::GameHome;
using qdtest::GameRun;

constexpr const char* kOffered = "[video] angeboten: ";
constexpr const char* kVideo = "[video] Quorvale Delvewick Build 1088 · Treiber ";
constexpr const char* kFirstFrame = "[stats] erstes Bild";

#define NEED_DISPLAY() \
  if (!qdtest::haveDisplay()) GTEST_SKIP() << "no display for the game window"

bool sealed(const std::string& path) {
  return qdtest::readFile(path).rfind("TQDW", 0) == 0;
}

TEST(GameProgram, VersionAndHelpPrintAndTouchNothing) {
  const struct {
    std::vector<std::string> args;
    std::string want;
  } cases[] = {
      {{"--version"}, "Quorvale Delvewick 1.0.1 (Build 1088)\n"},
      {{"--fullscreen", "--version"}, "Quorvale Delvewick 1.0.1 (Build 1088)\n"},
      {{"--help"}, app::helpText()},
      {{"--size", "800x600", "--help", "--version"}, app::helpText()},
  };
  for (const auto& c : cases) {
    GameHome home;
    GameRun run(home, c.args, {{"DISPLAY", ""}});
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitExit());
    EXPECT_EQ(run.exitCode(), 0) << c.args.back();
    EXPECT_EQ(run.out(), c.want) << c.args.back();
    EXPECT_EQ(run.err(), "");
    EXPECT_FALSE(qdtest::fileExists(home.dataDir())) << "no data folder for " << c.args.back();
  }
  // The help's own lines, word for word.
  GameHome home;
  GameRun run(home, {"--help"});
  ASSERT_TRUE(run.waitExit());
  const std::string out = run.out();
  EXPECT_NE(out.find("\n  --size BxH    mit dieser Fenstergroesse starten\n\nPruefschalter "
                     "(Umgebung):\n  TQDELVEWICK_SCREEN=menu|playing:N|flight|hangar:N|settings|"
                     "about|licenses|levels|gallery|ending:N\n"),
            std::string::npos);
  EXPECT_NE(out.find("\n  TQDELVEWICK_SHOW_DELAY_MS=N    Fenster erst nach N ms zeigen\n"),
            std::string::npos);
}

class StartStop : public ::testing::TestWithParam<const char*> {};

TEST_P(StartStop, TermSavesBothFilesAndExitsZero) {
  NEED_DISPLAY();
  const std::string driver = GetParam();
  GameHome home;
  GameRun run(
      home, {},
      {{"SDL_RENDER_DRIVER", driver}, {"TQDELVEWICK_STATS", "1"}, {"TQDELVEWICK_SCREEN", "bogus"}});
  ASSERT_TRUE(run.waitOut(kVideo)) << run.out() << run.err();
  EXPECT_NE(run.out().find(kOffered), std::string::npos);
  const std::string kind = driver == "software" ? " (Software!)" : " (beschleunigt)";
  EXPECT_NE(run.out().find(std::string("Renderer ") + driver + kind), std::string::npos)
      << run.out();
  ASSERT_TRUE(run.waitErr(kFirstFrame)) << run.err();
  EXPECT_NE(run.err().find("TQDELVEWICK_SCREEN: menu flight playing[:N] hangar[:N] settings "
                           "about licenses levels gallery ending[:N]\n"),
            std::string::npos);
  run.signal(SIGTERM);
  ASSERT_TRUE(run.waitExit());
  EXPECT_EQ(run.exitCode(), 0) << run.err();
  EXPECT_TRUE(sealed(home.settingsFile()));
  EXPECT_TRUE(sealed(home.progressFile()));
  game::Settings settings;
  game::Progress progress;
  EXPECT_TRUE(qdtest::readSettingsFile(home.settingsFile(), &settings));
  EXPECT_TRUE(qdtest::readProgressFile(home.progressFile(), &progress));
  EXPECT_FALSE(settings.fullscreen);
  EXPECT_EQ(progress.current, 1);
  EXPECT_FALSE(qdtest::fileExists(home.crashFile()));
}

INSTANTIATE_TEST_SUITE_P(Renderers, StartStop, ::testing::Values("software", "opengl"));

TEST(GameProgram, FullscreenOptionIsKeptInTheSettings) {
  NEED_DISPLAY();
  GameHome home;
  GameRun run(home, {"--fullscreen", "--size", "900x600"}, {{"TQDELVEWICK_STATS", "1"}});
  ASSERT_TRUE(run.waitErr(kFirstFrame)) << run.err();
  run.signal(SIGTERM);
  ASSERT_TRUE(run.waitExit());
  EXPECT_EQ(run.exitCode(), 0);
  game::Settings settings;
  ASSERT_TRUE(qdtest::readSettingsFile(home.settingsFile(), &settings));
  EXPECT_TRUE(settings.fullscreen);
  EXPECT_EQ(settings.windowW, 0) << "a requested size is never stored";
  EXPECT_FALSE(settings.hasWindowPos);
}

TEST(GameProgram, SecondCopyIsRefusedWhileTheFirstRuns) {
  NEED_DISPLAY();
  GameHome home;
  GameRun first(home, {}, {{"TQDELVEWICK_STATS", "1"}}, "first");
  ASSERT_TRUE(first.waitErr(kFirstFrame)) << first.err();

  // Without a display the message box gives up at once instead of waiting for a click.
  GameRun second(home, {}, {{"DISPLAY", ""}}, "second");
  ASSERT_TRUE(second.waitExit());
  EXPECT_EQ(second.exitCode(), 1);
  EXPECT_EQ(second.err().rfind("Quorvale Delvewick is already running\nThe game is already open. "
                               "Only one can run at a time, otherwise the saved games would "
                               "overwrite each other.\n",
                               0),
            0u)
      << second.err();
  EXPECT_EQ(second.out(), "");

  // The language switch is applied before the lock is taken, so the refusal speaks it.
  GameRun german(home, {}, {{"DISPLAY", ""}, {"TQDELVEWICK_LANG", "de"}}, "german");
  ASSERT_TRUE(german.waitExit());
  EXPECT_EQ(german.exitCode(), 1);
  EXPECT_EQ(german.err().rfind("Quorvale Delvewick läuft bereits\n", 0), 0u) << german.err();

  EXPECT_TRUE(first.alive());
  const std::string lock = qdtest::readFile(home.dataDir() + "/.lock");
  EXPECT_EQ(lock, std::to_string(first.pid()) + "\n");
  first.signal(SIGTERM);
  ASSERT_TRUE(first.waitExit());
  EXPECT_EQ(first.exitCode(), 0);
}

// Two copies started at the same moment over a save that does not unseal, many pairs at once
// and in a few rounds: only the copy that holds the lock may set the save aside, and it saves at
// its end; the refused one touches no save at all, so nothing is lost and nothing is told wrongly.
TEST(GameProgram, CopiesStartedTogetherOverADamagedSaveLoseNothing) {
  qdtest::OwnServer server(1280, 720);
  if (server.display().empty()) GTEST_SKIP() << "no Xvfb for the windows";
  constexpr int kRounds = 3;
  constexpr int kPairs = 16;
  game::Progress old;
  old.xp = old.xpTotal = 500;
  const std::string plain = store::encodeProgress(old);
  const std::map<std::string, std::string> env = {
      {"DISPLAY", server.display()}, {"SDL_RENDER_DRIVER", "software"}, {"TQDELVEWICK_STATS", "1"}};
  const std::string refused = "Quorvale Delvewick is already running\n";
  auto running = [](GameRun& r) { return r.err().find(kFirstFrame) != std::string::npos; };
  struct Pair {
    GameHome home;
    std::unique_ptr<GameRun> a, b;
  };
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::unique_ptr<Pair>> pairs;
    for (int i = 0; i < kPairs; ++i) {
      pairs.push_back(std::make_unique<Pair>());
      std::filesystem::create_directories(pairs.back()->home.dataDir());
      ASSERT_TRUE(platform::fs::writeFile(pairs.back()->home.progressFile(), plain));
    }
    for (auto& p : pairs) {
      p->a = std::make_unique<GameRun>(p->home, std::vector<std::string>{}, env, "a");
      p->b = std::make_unique<GameRun>(p->home, std::vector<std::string>{}, env, "b");
    }
    auto settled = [&](Pair& p) {
      if (!p.a->alive() || !p.b->alive()) return true;
      const bool aRuns = running(*p.a), bRuns = running(*p.b);
      return (aRuns && p.b->err().find(refused) != std::string::npos) ||
             (bRuns && p.a->err().find(refused) != std::string::npos);
    };
    // Thirty-two copies start at once: in the sanitizer tree, beside the tree's other tests, they
    // take as much longer as any program test waits there.
    EXPECT_TRUE(qdtest::waitFor(
        [&] {
          return std::all_of(pairs.begin(), pairs.end(), [&](auto& p) { return settled(*p); });
        },
        120 * qdtest::kWaitScale));
    for (auto& p : pairs) {
      p->a->signal(SIGTERM);
      p->b->signal(SIGTERM);
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
      Pair& p = *pairs[i];
      SCOPED_TRACE("round " + std::to_string(round) + ", pair " + std::to_string(i));
      ASSERT_TRUE(p.a->waitExit());
      ASSERT_TRUE(p.b->waitExit());
      ASSERT_NE(running(*p.a), running(*p.b)) << p.a->err() << "\n---\n" << p.b->err();
      GameRun& kept = running(*p.a) ? *p.a : *p.b;
      GameRun& other = running(*p.a) ? *p.b : *p.a;
      EXPECT_EQ(kept.exitCode(), 0) << kept.err();
      // Refused with the box up, which the signal ended.
      EXPECT_TRUE(other.exitCode() == 1 || other.exitCode() == 128 + SIGTERM) << other.exitCode();
      EXPECT_EQ(other.err().find("[store]"), std::string::npos) << other.err();
      const std::string err = kept.err();
      EXPECT_EQ(qdtest::countOf(err, "[store] " + p.home.progressFile() +
                                         " war nicht lesbar \u2014 als .manipuliert "
                                         "beiseitegelegt\n"),
                1)
          << err;
      EXPECT_EQ(err.find("nicht schreiben"), std::string::npos) << err;
      EXPECT_EQ(qdtest::readFile(p.home.progressFile() + ".manipuliert"), plain);
      EXPECT_FALSE(qdtest::fileExists(p.home.progressFile() + ".manipuliert.1"));
      game::Progress saved;
      EXPECT_TRUE(qdtest::readProgressFile(p.home.progressFile(), &saved)) << "the end's save";
    }
    if (HasFailure()) return;
  }
}

// The same without leaving it to chance: a copy refused by a lock that is already held touches
// neither the damaged save nor the settings, and still speaks the language of the settings.
TEST(GameProgram, RefusedCopyLeavesADamagedSaveWhereItIs) {
  GameHome home;
  std::filesystem::create_directories(home.dataDir());
  const std::string plain = store::encodeProgress(game::Progress{});
  ASSERT_TRUE(platform::fs::writeFile(home.progressFile(), plain));
  game::Settings german;
  german.language = "de";
  ASSERT_TRUE(store::writeSealedFile(home.settingsFile(), store::encodeSettings(german)));
  const std::string settingsBefore = qdtest::readFile(home.settingsFile());
  const platform::SingleInstance held(home.dataDir() + "/.lock");
  ASSERT_TRUE(held.acquired && held.fd >= 0);

  // Without a display the box gives up at once.
  GameRun refused(home, {}, {{"DISPLAY", ""}});
  ASSERT_TRUE(refused.waitExit());
  EXPECT_EQ(refused.exitCode(), 1);
  EXPECT_EQ(refused.err().rfind("Quorvale Delvewick l\u00e4uft bereits\n", 0), 0u) << refused.err();
  EXPECT_EQ(refused.err().find("[store]"), std::string::npos) << refused.err();
  EXPECT_EQ(qdtest::readFile(home.progressFile()), plain);
  EXPECT_EQ(qdtest::readFile(home.settingsFile()), settingsBefore);
  EXPECT_EQ(platform::fs::listDir(home.dataDir()),
            (std::vector<std::string>{".lock", "saves.dat", "settings.dat"}));
}

// Without a display SDL would fall back to a driver that shows no window, and the game would run
// unseen until killed: it says so and ends at once. Named in SDL_VIDEODRIVER, that driver is the
// player's own choice, and the game runs on it.
TEST(GameProgram, NoDisplayEndsAtOnceUnlessTheWindowlessDriverIsAsked) {
  const std::map<std::string, std::string> noDisplay = {
      {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};
  GameHome home;
  GameRun run(home, {"--bogus"}, noDisplay);
  ASSERT_TRUE(run.waitExit(10)) << "still running without a display: " << run.out();
  EXPECT_EQ(run.exitCode(), 1);
  // A start that ends before its window still names what it did not understand.
  EXPECT_NE(run.err().find("[optionen] nicht verstanden: \"--bogus\""), std::string::npos)
      << run.err();
  EXPECT_NE(run.err().find("[video] kein Bildschirm erreichbar (DISPLAY, WAYLAND_DISPLAY): SDL "
                           "bietet nur den Treiber \""),
            std::string::npos)
      << run.err();
  EXPECT_EQ(run.out().find(kVideo), std::string::npos) << "no renderer was made";

  std::map<std::string, std::string> asked = noDisplay;
  asked["SDL_VIDEODRIVER"] = "offscreen";
  asked["SDL_RENDER_DRIVER"] = "software";
  asked["TQDELVEWICK_STATS"] = "1";
  GameHome unseen;
  GameRun offscreen(unseen, {}, asked);
  ASSERT_TRUE(offscreen.waitErr(kFirstFrame)) << offscreen.err();
  EXPECT_NE(offscreen.out().find(std::string(kVideo) + "offscreen, Renderer software"),
            std::string::npos)
      << offscreen.out();
  offscreen.signal(SIGTERM);
  ASSERT_TRUE(offscreen.waitExit());
  EXPECT_EQ(offscreen.exitCode(), 0) << offscreen.err();
  EXPECT_EQ(offscreen.err().find("[video] kein Bildschirm"), std::string::npos);
}

// The processes whose parent is pid, and theirs, in the order found; zombies count as gone.
std::vector<pid_t> livingDescendants(pid_t pid) {
  std::vector<std::pair<pid_t, pid_t>> parentOf;  // (pid, ppid) of every living process
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = qdtest::readFile(entry.path().string() + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 4 >= stat.size()) continue;
    char state = stat[close + 2];
    const pid_t ppid = static_cast<pid_t>(std::atoi(stat.c_str() + close + 4));
    if (state != 'Z' && state != 'X') parentOf.push_back({std::stoi(name), ppid});
  }
  std::vector<pid_t> found = {pid};
  for (size_t i = 0; i < found.size(); ++i) {
    for (const auto& [p, pp] : parentOf) {
      if (pp == found[i]) found.push_back(p);
    }
  }
  found.erase(found.begin());
  return found;
}

// The state letter of a process or thread from its stat file; 0 where it cannot be read.
char stateIn(const std::string& statFile) {
  const std::string stat = qdtest::readFile(statFile);
  const size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

bool gone(pid_t pid) {
  const char state = stateIn("/proc/" + std::to_string(pid) + "/stat");
  return state == 0 || state == 'Z';
}

TEST(GameProgram, TerminationSignalEndsTheRefusalBoxAndItsHelpers) {
  NEED_DISPLAY();
  GameHome home;
  GameRun first(home, {}, {{"TQDELVEWICK_STATS", "1"}}, "first");
  ASSERT_TRUE(first.waitErr(kFirstFrame)) << first.err();

  // With the display the box stays up until it is clicked away.
  qdtest::XWindows screen;
  if (!screen.open()) GTEST_SKIP() << "no Xlib to see the box";
  const std::string title = "Quorvale Delvewick is already running";
  ASSERT_FALSE(screen.titled(title));
  GameRun second(home, {}, {}, "second");
  ASSERT_TRUE(qdtest::waitFor([&] { return screen.titled(title) || !second.alive(); }, 20));
  ASSERT_TRUE(second.alive()) << second.err();
  const std::vector<pid_t> box = livingDescendants(second.pid());
  EXPECT_FALSE(box.empty()) << "the box is shown by a process of its own";

  second.signal(SIGTERM);
  ASSERT_TRUE(second.waitExit(3)) << "the first SIGTERM ends the refused copy";
  EXPECT_EQ(second.exitCode(), 128 + SIGTERM);
  for (pid_t p : box) {
    EXPECT_TRUE(qdtest::waitFor([&] { return gone(p); }, 3)) << "box process " << p << " left";
  }
  EXPECT_TRUE(qdtest::waitFor([&] { return !screen.titled(title); }, 3)) << "box still on screen";
  EXPECT_EQ(second.out(), "");

  EXPECT_TRUE(first.alive());
  first.signal(SIGTERM);
  ASSERT_TRUE(first.waitExit());
  EXPECT_EQ(first.exitCode(), 0);
}

// A broken standard output, options it does not understand and an unlock switch that would
// lock difficulties again: the game says what it passes over, runs, and saves at the end.
TEST(GameProgram, StartsThroughBadInputAndSavesAtTheEnd) {
  NEED_DISPLAY();
  GameHome home;
  game::Progress saved;
  saved.maxDifficulty = 2;
  std::filesystem::create_directories(home.dataDir());
  ASSERT_TRUE(store::writeSealedFile(home.progressFile(), store::encodeProgress(saved)));

  GameRun run(home, {"--bogus", "--size", "639x400"},
              {{"TQDELVEWICK_STATS", "1"}, {"TQDELVEWICK_UNLOCK", "-3"}}, "run",
              qdtest::Stdout::ClosedPipe);
  // The "[video]" lines before the first frame went into the closed pipe.
  ASSERT_TRUE(run.waitErr(kFirstFrame)) << run.err();
  const std::string err = run.err();
  EXPECT_NE(err.find("[optionen] nicht verstanden: \"--bogus\", \"--size 639x400\" kleiner "
                     "als 640x400 — Aufruf: quorvale-delvewick [--fullscreen] [--size BxH] "
                     "[--version] [--help]\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("[schalter] TQDELVEWICK_UNLOCK=\"-3\" nicht verstanden"), std::string::npos)
      << err;

  run.signal(SIGTERM);
  ASSERT_TRUE(run.waitExit());
  EXPECT_EQ(run.exitCode(), 0) << "signal " << run.termSignal();
  game::Progress progress;
  ASSERT_TRUE(qdtest::readProgressFile(home.progressFile(), &progress));
  EXPECT_EQ(progress.maxDifficulty, 2) << "the open difficulties stay open";
  EXPECT_TRUE(sealed(home.settingsFile()));
}

// A size wider than the display, one with a side over 8192 and one with more behind it are
// named in the one line, and the window opens as if no size had been asked for.
TEST(GameProgram, SizesItCannotUseAreNamedAndTheWindowOpensAsWithout) {
  qdtest::OwnServer server(1280, 720);
  if (server.display().empty()) GTEST_SKIP() << "no Xvfb to start";
  GameHome home;
  GameRun run(home, {"--size", "800x600junk", "--size", "16385x600", "--size", "1281x720"},
              {{"DISPLAY", server.display()}, {"TQDELVEWICK_STATS", "1"}});
  ASSERT_TRUE(run.waitErr(" fps ")) << run.err();
  const std::string err = run.err();
  EXPECT_NE(err.find("[optionen] nicht verstanden: \"--size 800x600junk\", \"--size 16385x600\" "
                     "größer als 8192x8192, \"--size 1281x720\" größer als der Bildschirm "
                     "(1280x720) — Aufruf: quorvale-delvewick [--fullscreen] [--size BxH] "
                     "[--version] [--help]\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("[optionen]"), err.rfind("[optionen]")) << "one line";
  // The statistics line ends in the frame's size: the one placed for the display.
  const app::Placement want = app::placeWindow({0, 0, 1280, 720}, {}, 0, 0);
  const size_t at = err.find(" Kopien  ");
  ASSERT_NE(at, std::string::npos) << err;
  int w = 0, h = 0;
  ASSERT_EQ(std::sscanf(err.c_str() + at + 9, "%dx%d", &w, &h), 2) << err;
  EXPECT_EQ(w, want.w);
  EXPECT_EQ(h, want.h);
  run.signal(SIGTERM);
  ASSERT_TRUE(run.waitExit());
  EXPECT_EQ(run.exitCode(), 0);
}

// A folder under the lock file's name leaves the lock to the data folder itself: the second
// copy is refused all the same, and the first runs guarded, so it says nothing about it.
TEST(GameProgram, SecondCopyIsRefusedWithAFolderForTheLockFile) {
  NEED_DISPLAY();
  GameHome home;
  std::filesystem::create_directories(home.dataDir() + "/.lock");
  GameRun first(home, {}, {{"TQDELVEWICK_STATS", "1"}}, "first");
  ASSERT_TRUE(first.waitErr(kFirstFrame)) << first.err();
  GameRun second(home, {}, {{"DISPLAY", ""}}, "second");
  ASSERT_TRUE(second.waitExit());
  EXPECT_EQ(second.exitCode(), 1) << second.err();
  EXPECT_EQ(second.err().rfind("Quorvale Delvewick is already running\n", 0), 0u) << second.err();
  EXPECT_TRUE(first.alive());
  first.signal(SIGTERM);
  ASSERT_TRUE(first.waitExit());
  EXPECT_EQ(first.exitCode(), 0);
  EXPECT_EQ(first.err().find("[sperre]"), std::string::npos) << first.err();
  EXPECT_TRUE(std::filesystem::is_directory(home.dataDir() + "/.lock"));
}

TEST(GameProgram, OneInterruptSavesAndExitsZero) {
  NEED_DISPLAY();
  GameHome home;
  GameRun run(home, {}, {{"TQDELVEWICK_STATS", "1"}, {"TQDELVEWICK_UNLOCK", "2"}});
  ASSERT_TRUE(run.waitErr(kFirstFrame)) << run.err();
  run.signal(SIGINT);
  ASSERT_TRUE(run.waitExit());
  EXPECT_EQ(run.exitCode(), 0);
  game::Progress progress;
  ASSERT_TRUE(qdtest::readProgressFile(home.progressFile(), &progress));
  EXPECT_EQ(progress.maxDifficulty, 2) << "the switch reaches the file with the shutdown save";
  EXPECT_TRUE(sealed(home.settingsFile()));
}

// Every thread of the process has stopped: a stop signal is sent at once but taken later, and
// signals sent before it is taken may be handled first.
bool stoppedWhole(pid_t pid) {
  int tasks = 0;
  std::error_code ec;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    if (stateIn(task.path().string() + "/stat") != 'T') return false;
    ++tasks;
  }
  return tasks > 0;
}

TEST(GameProgram, ASecondSignalEndsAtOnceWithoutSaving) {
  NEED_DISPLAY();
  GameHome home;
  // Saved settings from an earlier run, which a clean end would write again.
  game::Settings saved;
  saved.effects = 1;
  saved.windowW = 900;
  saved.windowH = 560;
  std::filesystem::create_directories(home.dataDir());
  ASSERT_TRUE(store::writeSealedFile(home.settingsFile(), store::encodeSettings(saved)));

  GameRun run(home, {}, {{"TQDELVEWICK_STATS", "1"}});
  ASSERT_TRUE(run.waitErr(kFirstFrame)) << run.err();
  run.signal(SIGSTOP);
  ASSERT_TRUE(qdtest::waitFor([&] { return stoppedWhole(run.pid()); }, 10));
  // Stopped: nothing can be written from here on, so this is what the end must leave.
  const std::string settingsBefore = qdtest::readFile(home.settingsFile());
  const std::string progressBefore = qdtest::readFile(home.progressFile());
  run.signal(SIGINT);
  run.signal(SIGTERM);
  run.signal(SIGCONT);
  ASSERT_TRUE(run.waitExit());
  // Both wait while the process is stopped; whichever comes second ends it.
  EXPECT_TRUE(run.exitCode() == 128 + SIGINT || run.exitCode() == 128 + SIGTERM)
      << "exit " << run.exitCode() << ", signal " << run.termSignal();
  EXPECT_EQ(qdtest::readFile(home.settingsFile()), settingsBefore);
  EXPECT_FALSE(settingsBefore.empty());
  EXPECT_EQ(qdtest::readFile(home.progressFile()), progressBefore);
}

// The software rasterizer's threads of a running game, by their names.
int rasterThreadsOf(pid_t pid) {
  int n = 0;
  std::error_code ec;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    if (qdtest::readFile(task.path().string() + "/comm").rfind("llvmpipe-", 0) == 0) ++n;
  }
  return n;
}

// On Mesa's software GL the game starts as many rasterizer threads as its largest window needs,
// not one per processor, unless the player asked for a number.
TEST(GameProgram, SoftwareGlDrawsWithThreadsForTheLargestWindowOrThePlayersCount) {
  NEED_DISPLAY();
  // The game's window on this display, as the game sizes its rasterizer for it.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  const long long largest = std::max(app::largestWindowPixels(nullptr), 1280LL * 720);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  const struct {
    std::string set;
    int want;
  } cases[] = {{"", app::rasterThreads(largest, SDL_GetCPUCount())}, {"3", 3}};
  for (const auto& c : cases) {
    GameHome home;
    GameRun run(
        home, {"--size", "1280x720"},
        {{"SDL_RENDER_DRIVER", "opengl"}, {"TQDELVEWICK_STATS", "1"}, {"LP_NUM_THREADS", c.set}});
    ASSERT_TRUE(run.waitErr(kFirstFrame)) << run.err();
    const int threads = rasterThreadsOf(run.pid());
    if (threads == 0) GTEST_SKIP() << "GL does not draw through llvmpipe here: " << run.out();
    EXPECT_EQ(threads, c.want) << "LP_NUM_THREADS=" << c.set;
    run.signal(SIGTERM);
    ASSERT_TRUE(run.waitExit());
    EXPECT_EQ(run.exitCode(), 0) << run.err();
  }
}

// The report of an earlier crash moved elsewhere and a link left in its place: the new report
// replaces the link, and the file the link points to keeps what it held.
TEST(GameProgram, SegfaultWritesTheCrashReport) {
  NEED_DISPLAY();
  GameHome home;
  const std::string kept = home.home() + "/old-report.txt";
  ASSERT_TRUE(platform::fs::writeFile(kept, "an earlier report"));
  ASSERT_EQ(::symlink(kept.c_str(), home.crashFile().c_str()), 0);
  GameRun run(home, {}, {{"TQDELVEWICK_STATS", "1"}});
  ASSERT_TRUE(run.waitErr(kFirstFrame)) << run.err();
  run.signal(SIGSEGV);
  ASSERT_TRUE(run.waitExit());
  EXPECT_EQ(run.termSignal(), SIGSEGV);
  const std::string report = qdtest::readFile(home.crashFile());
  EXPECT_EQ(report.rfind("Quorvale Delvewick 1.0.1 (Build 1088)\n", 0), 0u) << report;
  EXPECT_NE(report.find("SIGSEGV"), std::string::npos) << report;
  EXPECT_FALSE(std::filesystem::is_symlink(home.crashFile()));
  EXPECT_EQ(qdtest::readFile(kept), "an earlier report");
}

TEST(GameProgram, StatsLineAboutOnceASecond) {
  NEED_DISPLAY();
  GameHome home;
  GameRun run(home, {}, {{"TQDELVEWICK_STATS", "1"}});
  ASSERT_TRUE(run.waitErr(kFirstFrame)) << run.err();
  ASSERT_TRUE(run.waitErr("[stats] ", 2));
  const auto firstLine = qdtest::Clock::now();
  ASSERT_TRUE(run.waitErr("[stats] ", 4));
  const double apart = std::chrono::duration<double>(qdtest::Clock::now() - firstLine).count();
  // Two more windows of at least a second each.
  EXPECT_GT(apart, 1.5);
  EXPECT_LT(apart, 6.0);
  const std::string err = run.err();
  const size_t at = err.find("[stats] ", err.find(kFirstFrame) + 1);
  ASSERT_NE(at, std::string::npos);
  const std::string line = err.substr(at, err.find('\n', at) - at);
  EXPECT_NE(line.find(" fps   CPU "), std::string::npos) << line;
  EXPECT_NE(line.find("   Malfaden "), std::string::npos) << line;
  run.signal(SIGTERM);
  ASSERT_TRUE(run.waitExit());
  EXPECT_EQ(run.exitCode(), 0);

  GameHome quiet;
  GameRun silent(quiet, {}, {{"TQDELVEWICK_STATS", "0"}});
  ASSERT_TRUE(silent.waitOut(kVideo));
  silent.signal(SIGTERM);
  ASSERT_TRUE(silent.waitExit());
  EXPECT_EQ(qdtest::countOf(silent.err(), "[stats]"), 0);
}

}  // namespace
