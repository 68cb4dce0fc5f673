// A screenshot of every screen and state of the real program, on the GL renderer and on the
// software one: each run starts the game on its own X server, waits until the screen has drawn
// and its painters are idle, takes the whole display, and ends the game with SIGTERM. The
// pictures stay in the build tree (tour/gl, tour/soft) to be looked at; the test holds them to
// not being blank and to differing from one another.
//
// QD_TOUR_SIZE=820x460 and QD_TOUR_LANG=el shoot the same tour at another size or in another
// language, into tour/<renderer>-<size>-<language>; QD_TOUR_ONLY=menu,about shoots just those.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/game_process.h"
#include "app/own_display.h"
#include "app/x_keys.h"

namespace {

using qdtest::GameHome;
using qdtest::GameRun;
using qdtest::OwnServer;

struct Case {
  const char* name;
  std::map<std::string, std::string> env;
  // A line the run prints once its screen is ready: a flight logs its clock once a second, and
  // the clock starts only when the world has faded in.
  const char* wantOut = "";
  const char* wantErr = "";
  double seconds = 0.5;  // how long the screen runs before its picture: some fade in
  // A key typed once the screen is ready (an X keysym name), and the line it makes the run print.
  const char* key = "";
  const char* keyOut = "";
};

// One row per screen and state; a new screen or state gets a row here.
const std::vector<Case>& tourCases() {
  static const std::vector<Case> cases = {
      {"menu", {}},
      {"settings", {{"TQDELVEWICK_SCREEN", "settings"}}},
      {"settings-language", {{"TQDELVEWICK_SCREEN", "settings"}, {"TQDELVEWICK_TAB", "language"}}},
      {"settings-de", {{"TQDELVEWICK_SCREEN", "settings"}, {"TQDELVEWICK_LANG", "de"}}},
      {"settings-ar", {{"TQDELVEWICK_SCREEN", "settings"}, {"TQDELVEWICK_LANG", "ar"}}},
      {"settings-ja", {{"TQDELVEWICK_SCREEN", "settings"}, {"TQDELVEWICK_LANG", "ja"}}},
      {"about", {{"TQDELVEWICK_SCREEN", "about"}}},
      {"licenses", {{"TQDELVEWICK_SCREEN", "licenses"}}},
      {"levels", {{"TQDELVEWICK_SCREEN", "levels"}}},
      {"gallery", {{"TQDELVEWICK_SCREEN", "gallery"}}},
      {"gallery-37", {{"TQDELVEWICK_SCREEN", "gallery"}, {"TQDELVEWICK_SOLVES", "37"}}},
      {"hangar", {{"TQDELVEWICK_SCREEN", "hangar"}}},
      {"hangar-37-all", {{"TQDELVEWICK_SCREEN", "hangar:37"}, {"TQDELVEWICK_GEAR", "all"}}},
      {"hangar-37-gear",
       {{"TQDELVEWICK_SCREEN", "hangar:37"},
        {"TQDELVEWICK_GEAR", "all"},
        {"TQDELVEWICK_TAB", "gear"}}},
      // The ending's texts and buttons are all in after 4.2 s of its clock.
      {"ending-0", {{"TQDELVEWICK_SCREEN", "ending:0"}}, "", "", 4.6},
      {"ending-3", {{"TQDELVEWICK_SCREEN", "ending:3"}}, "", "", 4.6},
      {"flight-air",
       {{"TQDELVEWICK_SCREEN", "flight"}, {"TQDELVEWICK_SPAWN", "air"}},
       "[flug] L0 t=1."},
      {"playing-1", {{"TQDELVEWICK_SCREEN", "playing:1"}}, "[flug] L1 t=1."},
      // Beside the astronaut deep in the cave of level 35 only the ship's lights show the rock.
      {"dark-35",
       {{"TQDELVEWICK_SCREEN", "playing:35"}, {"TQDELVEWICK_SPAWN", "cave"}},
       "[flug] L35 t=1."},
      {"world-11", {{"TQDELVEWICK_SCREEN", "playing:11"}}, "[flug] L11 t=1."},
      {"world-21", {{"TQDELVEWICK_SCREEN", "playing:21"}}, "[flug] L21 t=1."},
      {"world-31", {{"TQDELVEWICK_SCREEN", "playing:31"}}, "[flug] L31 t=1."},
      {"world-41", {{"TQDELVEWICK_SCREEN", "playing:41"}}, "[flug] L41 t=1."},
      {"world-51", {{"TQDELVEWICK_SCREEN", "playing:51"}}, "[flug] L51 t=1."},
      {"world-61", {{"TQDELVEWICK_SCREEN", "playing:61"}}, "[flug] L61 t=1."},
      {"world-71", {{"TQDELVEWICK_SCREEN", "playing:71"}}, "[flug] L71 t=1."},
      {"world-81", {{"TQDELVEWICK_SCREEN", "playing:81"}}, "[flug] L81 t=1."},
      {"world-91", {{"TQDELVEWICK_SCREEN", "playing:91"}}, "[flug] L91 t=1."},
      {"paused",
       {{"TQDELVEWICK_SCREEN", "playing:1"}},
       "[flug] L1 t=1.",
       "",
       0.5,
       "Escape",
       " an\n"},
      // An unknown screen prints the list and opens the menu.
      {"bogus",
       {{"TQDELVEWICK_SCREEN", "bogus"}},
       "",
       "TQDELVEWICK_SCREEN: menu flight playing[:N] hangar[:N] settings about licenses levels "
       "gallery ending[:N]\n"},
  };
  return cases;
}

// All cases, or those named in QD_TOUR_ONLY (commas between names) to look at a few again.
std::vector<Case> chosenCases() {
  const char* only = std::getenv("QD_TOUR_ONLY");
  if (only == nullptr || only[0] == '\0') return tourCases();
  const std::string names = std::string(",") + only + ",";
  std::vector<Case> chosen;
  for (const Case& c : tourCases()) {
    if (names.find(std::string(",") + c.name + ",") != std::string::npos) chosen.push_back(c);
  }
  return chosen;
}

// A case that opens a screen already shot: its picture is the other one's, not a new one.
const char* repeatOf(const std::string& name) {
  return name == "bogus" ? "menu" : nullptr;
}

// The renderer, the display size and the language of one tour.
struct Tour {
  std::string driver;  // SDL_RENDER_DRIVER
  std::string label;   // folder name
  int w = 1280, h = 720;
  std::string lang;  // empty: each case's own (English by default)
};

Tour tourOn(const std::string& driver, const std::string& label) {
  Tour t;
  t.driver = driver;
  t.label = label;
  if (const char* size = std::getenv("QD_TOUR_SIZE")) {
    int w = 0, h = 0;
    if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w >= 320 && h >= 240) {
      t.w = w;
      t.h = h;
      t.label += "-" + std::to_string(w) + "x" + std::to_string(h);
    }
  }
  if (const char* lang = std::getenv("QD_TOUR_LANG"); lang != nullptr && lang[0] != '\0') {
    t.lang = lang;
    t.label += "-" + t.lang;
  }
  return t;
}

std::string tourDir(const Tour& t) {
  return std::filesystem::weakly_canonical(std::string(QD_BIN_DIR) + "/../tour/" + t.label)
      .string();
}

// The game has drawn for the given number of seconds of its own clock and no painter has work
// queued: the once-a-second statistics lines say so. A frame advances the clock by at most
// 0.1 s, so on a slow machine a second of frames can be less than a second of game, and a
// second holding one long frame (a cold paint) lost all of that frame but its 0.1 s.
bool settled(const std::string& err, double seconds) {
  static const std::string kLongest = "(l\u00e4ngstes ";
  double clock = 0, idleSince = -1;
  size_t at = 0;
  while ((at = err.find("[stats] ", at)) != std::string::npos) {
    const size_t end = err.find('\n', at);
    if (end == std::string::npos) return false;
    const std::string line = err.substr(at, end - at);
    if (line.find(" fps ") != std::string::npos) {
      const size_t longest = line.find(kLongest);
      const double lost =
          longest == std::string::npos
              ? 0
              : std::max(0.0, std::atof(line.c_str() + longest + kLongest.size()) / 1000 - 0.1);
      // Slow seconds move the clock a tenth per frame; a fast one all but its long frame's loss.
      clock += std::max(0.0, std::min(0.1 * std::atoi(line.c_str() + 8), 1.0 - lost));
      // The intro cover starts to lift in the frame after the painters ran dry, and fades over
      // 0.35 s of the same clock: the queue must have stayed empty for longer than that.
      if (line.find("Malfaden 0 ") == std::string::npos)
        idleSince = -1;
      else if (idleSince < 0)
        idleSince = clock;
      if (clock >= seconds && idleSince >= 0 && clock - idleSince >= 0.5) return true;
    }
    at = end;
  }
  return false;
}

std::string quoted(const std::string& s) {
  return "'" + s + "'";
}

// The standard deviation of the picture's grey values, 0 to 1, from ImageMagick; -1 on failure.
double deviation(const std::string& png) {
  const std::string cmd = "identify -format '%[fx:standard_deviation]' " + quoted(png);
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return -1;
  char buf[64] = {};
  const size_t n = fread(buf, 1, sizeof buf - 1, p);
  const int rc = pclose(p);
  return rc == 0 && n > 0 ? std::atof(buf) : -1;
}

struct Picture {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
};

Picture load(const std::string& png) {
  Picture pic;
  cairo_surface_t* img = cairo_image_surface_create_from_png(png.c_str());
  if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
    pic.w = cairo_image_surface_get_width(img);
    pic.h = cairo_image_surface_get_height(img);
    const int stride = cairo_image_surface_get_stride(img);
    const unsigned char* data = cairo_image_surface_get_data(img);
    pic.px.resize(static_cast<size_t>(pic.w) * pic.h);
    for (int y = 0; y < pic.h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
      std::copy(row, row + pic.w, pic.px.begin() + static_cast<size_t>(y) * pic.w);
    }
  }
  cairo_surface_destroy(img);
  return pic;
}

// Share of pixels that differ clearly (more than a rounding or dithering step in some channel).
double differingShare(const Picture& a, const Picture& b, double leftShare = 1) {
  if (a.w != b.w || a.h != b.h || a.px.empty()) return 1;
  const int columns = static_cast<int>(leftShare * a.w);
  size_t n = 0;
  for (int y = 0; y < a.h; ++y) {
    for (int x = 0; x < columns; ++x) {
      const uint32_t p = a.px[static_cast<size_t>(y) * a.w + x];
      const uint32_t q = b.px[static_cast<size_t>(y) * a.w + x];
      for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((p >> shift) & 0xFF) -
                     static_cast<int>((q >> shift) & 0xFF)) > 24) {
          ++n;
          break;
        }
      }
    }
  }
  return static_cast<double>(n) / (static_cast<double>(columns) * a.h);
}

struct Result {
  std::string png;
  std::string problem;  // empty when the run went as it should
  double seconds = 0;
};

Result shoot(const Tour& tour, const OwnServer& server, const Case& c, const std::string& dir) {
  Result r;
  r.png = dir + "/" + c.name + ".png";
  std::filesystem::remove(r.png);
  GameHome home;
  std::map<std::string, std::string> env = c.env;
  env["DISPLAY"] = server.display();
  env["SDL_RENDER_DRIVER"] = tour.driver;
  env["TQDELVEWICK_STATS"] = "1";
  if (!tour.lang.empty() && env.count("TQDELVEWICK_LANG") == 0) env["TQDELVEWICK_LANG"] = tour.lang;
  const std::string size = std::to_string(tour.w) + "x" + std::to_string(tour.h);
  GameRun run(home, {"--size", size}, env, c.name);
  if (!run.started()) {
    r.problem = "did not start";
    return r;
  }
  const bool drawn = qdtest::waitFor(
      [&] {
        return (settled(run.err(), c.seconds) &&
                (c.wantOut[0] == '\0' || run.out().find(c.wantOut) != std::string::npos)) ||
               !run.alive();
      },
      60);
  if (!drawn || !run.alive()) {
    r.problem = "never settled: " + run.err();
    return r;
  }
  if (c.wantOut[0] != '\0' && run.out().find(c.wantOut) == std::string::npos) {
    r.problem = std::string("no \"") + c.wantOut + "\" in: " + run.out();
  }
  if (c.wantErr[0] != '\0' && run.err().find(c.wantErr) == std::string::npos) {
    r.problem = std::string("no \"") + c.wantErr + "\" in: " + run.err();
  }
  if (c.key[0] != '\0') {
    qdtest::XKeys keys;
    // The key's line is written in the update of the frame that still has to be drawn, and the
    // two pipes are read apart, so a stats line of the frame before may be counted late: the
    // picture waits for the second stats line after the key's, when that frame is surely on
    // screen.
    int afterKey = -1;
    if (!keys.open(server.display()) || !keys.tap(c.key)) {
      r.problem = "no key typed";
    } else if (!qdtest::waitFor(
                   [&] {
                     if (!run.alive()) return true;
                     if (afterKey < 0 && run.out().find(c.keyOut) != std::string::npos) {
                       afterKey = qdtest::countOf(run.err(), " fps ");
                     }
                     return afterKey >= 0 && qdtest::countOf(run.err(), " fps ") > afterKey + 1;
                   },
                   30) ||
               run.out().find(c.keyOut) == std::string::npos) {
      r.problem = std::string("no \"") + c.keyOut + "\" after the key in: " + run.out();
    }
  }
  const std::string cmd =
      "DISPLAY=" + server.display() + " import -window root " + quoted("png:" + r.png);
  if (std::system(cmd.c_str()) != 0) r.problem = "no screenshot";
  run.signal(SIGTERM);
  if (!run.waitExit(30)) {
    r.problem = "did not end on SIGTERM";
  } else if (run.exitCode() != 0) {
    r.problem = "ended with " + std::to_string(run.exitCode()) + ": " + run.err();
  }
  r.seconds = std::chrono::duration<double>(qdtest::Clock::now() - run.startedAt()).count();
  return r;
}

// Runs every case, a few at a time, each worker on an X server of its own.
std::vector<Result> runTour(const Tour& tour, const std::vector<Case>& cases) {
  const std::string dir = tourDir(tour);
  std::filesystem::create_directories(dir);
  std::vector<Result> results(cases.size());
  std::atomic<size_t> next{0};
  const unsigned workers = std::clamp(std::thread::hardware_concurrency() / 4, 2u, 4u);
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < workers; ++i) {
    threads.emplace_back([&] {
      OwnServer server(tour.w, tour.h);
      for (size_t k = next++; k < cases.size(); k = next++) {
        if (server.display().empty()) {
          results[k].problem = "no Xvfb";
          continue;
        }
        results[k] = shoot(tour, server, cases[k], dir);
      }
    });
  }
  for (auto& t : threads) t.join();
  return results;
}

void checkTour(const Tour& tour) {
  {
    OwnServer probe(64, 64);
    if (probe.display().empty()) GTEST_SKIP() << "no Xvfb to start";
  }
  const auto started = qdtest::Clock::now();
  const std::vector<Case> cases = chosenCases();
  const std::vector<Result> results = runTour(tour, cases);
  std::vector<Picture> pictures(results.size());
  for (size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(results[i].problem, "");
    if (!results[i].problem.empty()) continue;
    // A black or single-colour window has a deviation near 0; every screen draws far more.
    EXPECT_GT(deviation(results[i].png), 0.03) << results[i].png;
    pictures[i] = load(results[i].png);
    EXPECT_EQ(pictures[i].w, tour.w);
    EXPECT_EQ(pictures[i].h, tour.h);
  }
  for (size_t i = 0; i < pictures.size(); ++i) {
    for (size_t j = i + 1; j < pictures.size(); ++j) {
      if (pictures[i].px.empty() || pictures[j].px.empty()) continue;
      const char* ri = repeatOf(cases[i].name);
      const char* rj = repeatOf(cases[j].name);
      if ((ri != nullptr && cases[j].name == std::string(ri)) ||
          (rj != nullptr && cases[i].name == std::string(rj))) {
        // The menu's column of buttons stands still while its backdrop lives.
        EXPECT_LT(differingShare(pictures[i], pictures[j], 0.35), 0.01)
            << cases[i].name << " should show what " << cases[j].name << " shows";
        continue;
      }
      if (ri != nullptr || rj != nullptr) continue;
      EXPECT_GT(differingShare(pictures[i], pictures[j]), 0.002)
          << cases[i].name << " and " << cases[j].name << " look the same";
    }
  }
  const double secs = std::chrono::duration<double>(qdtest::Clock::now() - started).count();
  double longest = 0;
  std::string each;
  for (size_t i = 0; i < results.size(); ++i) {
    longest = std::max(longest, results[i].seconds);
    char item[64];
    std::snprintf(item, sizeof item, " %s %.1f", cases[i].name, results[i].seconds);
    each += item;
  }
  std::printf("[tour] seconds per run:%s\n", each.c_str());
  std::printf("[tour] %s: %zu pictures in %.1f s (longest run %.1f s) in %s\n", tour.label.c_str(),
              results.size(), secs, longest, tourDir(tour).c_str());
}

TEST(ScreenTour, EveryScreenOnTheGlRenderer) {
  checkTour(tourOn("opengl", "gl"));
}

TEST(ScreenTour, EveryScreenOnTheSoftwareRenderer) {
  checkTour(tourOn("software", "soft"));
}

}  // namespace
