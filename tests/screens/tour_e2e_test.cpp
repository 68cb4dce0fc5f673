// A screenshot of every screen and state of the real program, on the GL renderer and on the
// software one: each run starts the game on its own X server, waits until the screen has drawn
// and its painters are idle, takes the whole display, and ends the game with SIGTERM. The
// pictures stay in the build tree (tour/gl, tour/soft) to be looked at; the test holds them to
// not being blank, to differing from one another, to the GL picture of a screen matching the
// software one, to the ship and the HUD showing where the camera and the HUD's layout put them,
// and to no text having a glyph that no font could give.
//
// QD_TOUR_SIZE=820x460 and QD_TOUR_LANG=el shoot the same tour at another size or in another
// language, into tour/<renderer>-<size>-<language>; QD_TOUR_ONLY=menu,about shoots just those.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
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
#include "game/records.h"
#include "gfx/draw.h"
#include "hud/pad.h"
#include "platform/progress_text.h"
#include "platform/store.h"
#include "screens/tour_probes.h"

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
  int wheel = 0;  // wheel steps down over the middle of the window once the screen is ready
  // The saved progress the run starts from; null for a fresh one.
  void (*progress)(game::Progress&) = nullptr;
  // Share of pixels in which the GL picture may differ from the software one: what moves on
  // its own (pulsing buttons, a falling ship, fireworks) is not where both renderers catch it.
  double glSoft = 0.025;
  // Share of pixels whose hue may turn over between GL and software: near 0 but where many-
  // coloured confetti lands apart on the two runs.
  double glSoftFlips = 0.0004;
  // How far the software picture may tip brighter or darker than the GL one (brightnessTilt):
  // near 0 but where fireworks burst apart on the two runs.
  double glSoftTilt = 0.005;
};

// A career part of the way: some upgrades, gear and stock bought, the shield worn.
void partWay(game::Progress& p) {
  p.unlocked = 38;
  p.current = 38;
  p.xp = 1234;
  p.xpTotal = 5678;
  p.credits = p.creditsTotal = 456;
  p.shieldMissing = 74;
  p.upgrades = {2, 1, 0, 3, 1, 0, 2, 0};
  p.equipment = {1, 0, 0, 0, 2, 0, 0, 0, 4};
  p.consumables = {8, 9, 0, 3};
}

// The first thirteen levels done, the fourteenth open.
void thirteenDone(game::Progress& p) {
  p.unlocked = 14;
  p.current = 14;
  for (int m = 1; m < 14; ++m) {
    p.records[m].done = true;
    p.records[m].time = 40.0 + 3 * m;
  }
}

void someXp(game::Progress& p) {
  p.xpTotal = 12345;
}

// One row per screen and state; a new screen or state gets a row here. The rows in Japanese
// and Arabic hold those scripts' texts to the glyph check in every run.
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
      {.name = "licenses-end", .env = {{"TQDELVEWICK_SCREEN", "licenses"}}, .wheel = 60},
      {"levels", {{"TQDELVEWICK_SCREEN", "levels"}}},
      {.name = "levels-14", .env = {{"TQDELVEWICK_SCREEN", "levels"}}, .progress = thirteenDone},
      {.name = "levels-14-ja",
       .env = {{"TQDELVEWICK_SCREEN", "levels"}, {"TQDELVEWICK_LANG", "ja"}},
       .progress = thirteenDone},
      {"gallery", {{"TQDELVEWICK_SCREEN", "gallery"}}},
      {"gallery-37", {{"TQDELVEWICK_SCREEN", "gallery"}, {"TQDELVEWICK_SOLVES", "37"}}},
      {"hangar", {{"TQDELVEWICK_SCREEN", "hangar"}}},
      {"hangar-37-all", {{"TQDELVEWICK_SCREEN", "hangar:37"}, {"TQDELVEWICK_GEAR", "all"}}},
      {"hangar-37-gear",
       {{"TQDELVEWICK_SCREEN", "hangar:37"},
        {"TQDELVEWICK_GEAR", "all"},
        {"TQDELVEWICK_TAB", "gear"}}},
      {.name = "hangar-37-part", .env = {{"TQDELVEWICK_SCREEN", "hangar:37"}}, .progress = partWay},
      {.name = "hangar-37-part-ar",
       .env = {{"TQDELVEWICK_SCREEN", "hangar:37"}, {"TQDELVEWICK_LANG", "ar"}},
       .progress = partWay},
      // The consumables at the bottom of the gear list.
      {.name = "hangar-37-gear-end",
       .env = {{"TQDELVEWICK_SCREEN", "hangar:37"}, {"TQDELVEWICK_TAB", "gear"}},
       .wheel = 30,
       .progress = partWay},
      {.name = "hangar-37-gear-ja",
       .env = {{"TQDELVEWICK_SCREEN", "hangar:37"},
               {"TQDELVEWICK_TAB", "gear"},
               {"TQDELVEWICK_LANG", "ja"}},
       .progress = partWay},
      // The ending's texts and buttons are all in after 4.2 s of its clock; its fireworks and
      // confetti burst where they like.
      {.name = "ending-0",
       .env = {{"TQDELVEWICK_SCREEN", "ending:0"}},
       .seconds = 4.6,
       .progress = someXp,
       .glSoft = 0.3,
       .glSoftFlips = 0.01,
       .glSoftTilt = 0.05},
      {.name = "ending-3",
       .env = {{"TQDELVEWICK_SCREEN", "ending:3"}},
       .seconds = 4.6,
       .glSoft = 0.3,
       .glSoftFlips = 0.01,
       .glSoftTilt = 0.05},
      // The ship falls, and the camera with it, between the moments the two renderers are shot.
      {.name = "flight-air",
       .env = {{"TQDELVEWICK_SCREEN", "flight"}, {"TQDELVEWICK_SPAWN", "air"}},
       .wantOut = "[flug] L0 t=1.",
       .glSoft = 0.12,
       // The ship falls and the view with it: the two runs catch the ridges and the station
       // some pixels apart, each edge tipping one way.
       .glSoftTilt = 0.03},
      {"playing-1", {{"TQDELVEWICK_SCREEN", "playing:1"}}, "[flug] L1 t=1."},
      {"playing-1-ar",
       {{"TQDELVEWICK_SCREEN", "playing:1"}, {"TQDELVEWICK_LANG", "ar"}},
       "[flug] L1 t=1."},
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
      {"paused-ja",
       {{"TQDELVEWICK_SCREEN", "playing:1"}, {"TQDELVEWICK_LANG", "ja"}},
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

// A flight whose picture shows the ship and the HUD: one that waits for the flight's clock and
// types nothing (the pause menu covers the HUD).
bool showsFlight(const Case& c) {
  return std::string(c.wantOut).rfind("[flug]", 0) == 0 && c.key[0] == '\0';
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

// What a case runs with in a tour: its own switches, with the tour's language where it names
// none. Two cases that run alike in another language's tour show the same screen.
std::map<std::string, std::string> runEnv(const Tour& tour, const Case& c) {
  std::map<std::string, std::string> env = c.env;
  if (!tour.lang.empty() && env.count("TQDELVEWICK_LANG") == 0) env["TQDELVEWICK_LANG"] = tour.lang;
  return env;
}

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

struct Result {
  std::string png;
  std::string problem;      // empty when the run went as it should
  bool neverDrawn = false;  // the run never showed its first picture
  std::string err;          // standard error of the whole run
  // The ship's box on the frame before the picture and the boxes written while it was taken.
  std::vector<qdtest::Box> shipBoxes;
  double seconds = 0;
};

// Seals the progress into the run's data folder before the game starts.
bool saveProgress(const GameHome& home, void (*fill)(game::Progress&)) {
  game::Progress p;
  fill(p);
  std::error_code ec;
  std::filesystem::create_directories(home.dataDir(), ec);
  return store::writeSealedFile(home.progressFile(), store::encodeProgress(p));
}

// Types the case's key or turns its wheel, then waits until a frame drawn after it is surely on
// the screen; the problem, empty when it went as it should.
std::string interact(const OwnServer& server, const Case& c, const Tour& tour, GameRun& run) {
  qdtest::XKeys keys;
  if (!keys.open(server.display())) return "no XTEST";
  // The key's line is written in the update of the frame that still has to be drawn, and the
  // two pipes are read apart, so a stats line of the frame before may be counted late: the
  // picture waits for the second stats line after the key's, when that frame is surely on
  // screen.
  int after = -1;
  if (c.key[0] != '\0') {
    if (!keys.tap(c.key)) return "no key typed";
  } else {
    keys.wheelDown(tour.w / 2, tour.h / 2, c.wheel);
    after = qdtest::countOf(run.err(), " fps ");
  }
  const bool seen = qdtest::waitFor(
      [&] {
        if (!run.alive()) return true;
        if (after < 0 && run.out().find(c.keyOut) != std::string::npos) {
          after = qdtest::countOf(run.err(), " fps ");
        }
        return after >= 0 && qdtest::countOf(run.err(), " fps ") > after + 1;
      },
      30);
  if (!seen || (c.key[0] != '\0' && run.out().find(c.keyOut) == std::string::npos)) {
    return std::string("no \"") + c.keyOut + "\" after the key in: " + run.out();
  }
  return "";
}

Result shoot(const Tour& tour, const OwnServer& server, const Case& c, const std::string& dir) {
  Result r;
  r.png = dir + "/" + c.name + ".png";
  std::filesystem::remove(r.png);
  GameHome home;
  if (c.progress != nullptr && !saveProgress(home, c.progress)) {
    r.problem = "no progress written";
    return r;
  }
  std::map<std::string, std::string> env = runEnv(tour, c);
  env["DISPLAY"] = server.display();
  env["SDL_RENDER_DRIVER"] = tour.driver;
  env["TQDELVEWICK_STATS"] = "1";
  env["TQDELVEWICK_PROBE"] = "1";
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
    const double waited =
        std::chrono::duration<double>(qdtest::Clock::now() - run.startedAt()).count();
    r.problem = std::string(run.alive() ? "never settled" : "ended") + " after " +
                std::to_string(waited) + " s; out: " + run.out() + "; err: " + run.err();
    r.neverDrawn = run.err().find("[stats] erstes Bild") == std::string::npos;
    return r;
  }
  if (c.wantOut[0] != '\0' && run.out().find(c.wantOut) == std::string::npos) {
    r.problem = std::string("no \"") + c.wantOut + "\" in: " + run.out();
  }
  if (c.wantErr[0] != '\0' && run.err().find(c.wantErr) == std::string::npos) {
    r.problem = std::string("no \"") + c.wantErr + "\" in: " + run.err();
  }
  if (c.key[0] != '\0' || c.wheel > 0) {
    const std::string problem = interact(server, c, tour, run);
    if (!problem.empty()) r.problem = problem;
  }
  // A box written before the picture was started is on the screen by the next stats line.
  const std::string before = run.out();
  const std::string cmd =
      "DISPLAY=" + server.display() + " import -window root " + quoted("png:" + r.png);
  if (std::system(cmd.c_str()) != 0) r.problem = "no screenshot";
  const std::string after = run.out();
  r.shipBoxes = qdtest::shipBoxes(before);
  if (r.shipBoxes.size() > 1) r.shipBoxes.erase(r.shipBoxes.begin(), r.shipBoxes.end() - 1);
  for (const qdtest::Box& b : qdtest::shipBoxes(after, before.size())) r.shipBoxes.push_back(b);
  run.signal(SIGTERM);
  if (!run.waitExit(30)) {
    r.problem = "did not end on SIGTERM";
  } else if (run.exitCode() != 0) {
    r.problem = "ended with " + std::to_string(run.exitCode()) + ": " + run.err();
  }
  r.err = run.err();
  r.seconds = std::chrono::duration<double>(qdtest::Clock::now() - run.startedAt()).count();
  return r;
}

// Runs every case on every tour, a few at a time, each worker on an X server of its own.
// results[t][k] is case k on tour t.
std::vector<std::vector<Result>> runTours(const std::vector<Tour>& tours,
                                          const std::vector<Case>& cases) {
  std::vector<std::vector<Result>> results(tours.size(), std::vector<Result>(cases.size()));
  for (const Tour& t : tours) std::filesystem::create_directories(tourDir(t));
  std::atomic<size_t> next{0};
  const size_t jobs = tours.size() * cases.size();
  const unsigned workers = std::clamp(std::thread::hardware_concurrency() / 3, 2u, 6u);
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < workers; ++i) {
    threads.emplace_back([&] {
      OwnServer server(tours[0].w, tours[0].h);
      for (size_t j = next++; j < jobs; j = next++) {
        const size_t t = j % tours.size(), k = j / tours.size();
        if (server.display().empty()) {
          results[t][k].problem = "no Xvfb";
          continue;
        }
        results[t][k] = shoot(tours[t], server, cases[k], tourDir(tours[t]));
        // A run that never drew its first picture on a machine busy with every other test
        // is shot once more; what went wrong stays in the log.
        if (results[t][k].neverDrawn) {
          std::printf("[tour] %s %s shot again: %s\n", tours[t].label.c_str(), cases[k].name,
                      results[t][k].problem.c_str());
          results[t][k] = shoot(tours[t], server, cases[k], tourDir(tours[t]));
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  return results;
}

// One tour's pictures on their own; the pictures loaded, empty where the run failed.
std::vector<qdtest::Picture> checkPictures(const Tour& tour, const std::vector<Case>& cases,
                                           const std::vector<Result>& results) {
  std::vector<qdtest::Picture> pictures(results.size());
  for (size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE(tour.label + " " + cases[i].name);
    EXPECT_EQ(results[i].problem, "");
    if (!results[i].problem.empty()) continue;
    // Every text of the screen had all its glyphs: a box with a code is no letter.
    EXPECT_NE(results[i].err.find("[schrift] 0 unbekannte Zeichen\n"), std::string::npos)
        << results[i].err;
    // A black or single-colour window has a deviation near 0; every screen draws far more.
    EXPECT_GT(deviation(results[i].png), 0.03) << results[i].png;
    pictures[i] = qdtest::loadPicture(results[i].png);
    EXPECT_EQ(pictures[i].w, tour.w);
    EXPECT_EQ(pictures[i].h, tour.h);
    if (pictures[i].w != tour.w || pictures[i].h != tour.h) {
      pictures[i] = {};
      continue;
    }
    if (showsFlight(cases[i])) {
      EXPECT_EQ(qdtest::shipProblem(pictures[i], results[i].shipBoxes), "") << results[i].png;
      EXPECT_EQ(qdtest::hudProblem(pictures[i]), "") << results[i].png;
    }
  }
  for (size_t i = 0; i < pictures.size(); ++i) {
    for (size_t j = i + 1; j < pictures.size(); ++j) {
      if (pictures[i].px.empty() || pictures[j].px.empty()) continue;
      const char* ri = repeatOf(cases[i].name);
      const char* rj = repeatOf(cases[j].name);
      if ((ri != nullptr && cases[j].name == std::string(ri)) ||
          (rj != nullptr && cases[i].name == std::string(rj))) {
        // The menu's column of buttons stands still while its backdrop lives.
        EXPECT_LT(qdtest::differingShare(pictures[i], pictures[j], 0.35), 0.01)
            << tour.label << ": " << cases[i].name << " should show what " << cases[j].name
            << " shows";
        continue;
      }
      if (ri != nullptr || rj != nullptr) continue;
      if (cases[i].progress == cases[j].progress &&
          runEnv(tour, cases[i]) == runEnv(tour, cases[j])) {
        continue;
      }
      EXPECT_GT(qdtest::differingShare(pictures[i], pictures[j]), 0.002)
          << tour.label << ": " << cases[i].name << " and " << cases[j].name << " look the same";
    }
  }
  return pictures;
}

void printTimes(const Tour& tour, const std::vector<Case>& cases,
                const std::vector<Result>& results) {
  double longest = 0;
  std::string each;
  for (size_t i = 0; i < results.size(); ++i) {
    longest = std::max(longest, results[i].seconds);
    char item[64];
    std::snprintf(item, sizeof item, " %s %.1f", cases[i].name, results[i].seconds);
    each += item;
  }
  std::printf("[tour] %s seconds per run:%s\n", tour.label.c_str(), each.c_str());
  std::printf("[tour] %s: %zu pictures (longest run %.1f s) in %s\n", tour.label.c_str(),
              results.size(), longest, tourDir(tour).c_str());
}

// Both renderers draw the same frames of the same screens: apart from what moves on its own, a
// picture on GL is the software one.
// Where the pad's up square pulses while the ship rests on the ground, with its glow.
qdtest::Box takeOffInvite(int w, int h) {
  app::Ctx ctx;
  ctx.width = w;
  ctx.height = h;
  ctx.scale = std::clamp(std::min(h / 720.0, w / 1280.0), 0.7, 2.0);
  const gfx::Rect r = gfx::padLayout(ctx).dirs[0];
  const double e = 0.3 * r.w;
  return {static_cast<int>(r.x - e), static_cast<int>(r.y - e),
          static_cast<int>(std::ceil(r.x + r.w + e)), static_cast<int>(std::ceil(r.y + r.h + e))};
}

TEST(ScreenTour, EveryScreenOnBothRenderers) {
  {
    OwnServer probe(64, 64);
    if (probe.display().empty()) GTEST_SKIP() << "no Xvfb to start";
  }
  // The pad's key caps are painted with the game's own fonts.
  setenv("TQDELVEWICK_ASSET_DIR", QD_BIN_DIR, 1);
  gfx::registerBundledFonts();
  const auto started = qdtest::Clock::now();
  const std::vector<Case> cases = chosenCases();
  const std::vector<Tour> tours = {tourOn("opengl", "gl"), tourOn("software", "soft")};
  const auto results = runTours(tours, cases);
  std::vector<std::vector<qdtest::Picture>> pictures;
  for (size_t t = 0; t < tours.size(); ++t) {
    pictures.push_back(checkPictures(tours[t], cases, results[t]));
    printTimes(tours[t], cases, results[t]);
  }
  for (size_t k = 0; k < cases.size(); ++k) {
    const qdtest::Picture& gl = pictures[0][k];
    const qdtest::Picture& soft = pictures[1][k];
    if (gl.px.empty() || soft.px.empty()) continue;
    EXPECT_LT(qdtest::differingShare(gl, soft), cases[k].glSoft)
        << cases[k].name << ": GL and software pictures differ";
    std::vector<qdtest::Box> ship = results[0][k].shipBoxes;
    ship.insert(ship.end(), results[1][k].shipBoxes.begin(), results[1][k].shipBoxes.end());
    // Glows, beams and light cones added brighter on one renderer, or a dark left lighter, are
    // a few grey levels over much of the picture. What blinks or pulses on its own is caught lit
    // on one run and not on the other: the invitation on the pad, and the ship's strobe and
    // navigation lights, which shine up to a ship's width beyond its box.
    std::vector<qdtest::Box> blinking = {takeOffInvite(gl.w, gl.h)};
    for (const qdtest::Box& b : ship) {
      const int e = b.x1 - b.x0;
      blinking.push_back({b.x0 - e, b.y0 - e, b.x1 + e, b.y1 + e});
    }
    EXPECT_LT(std::abs(qdtest::brightnessTilt(gl, soft, blinking)), cases[k].glSoftTilt)
        << cases[k].name << ": the software picture is brighter or darker than the GL one";
    // A colour mixed up on one renderer: a red astronaut suit drawn blue is a few hundred pixels.
    // The ship's colours are held on each picture on its own above; a falling ship is shot a few
    // pixels apart on the two runs, so its stripe lands on hull and is no mix-up.
    EXPECT_LT(qdtest::hueFlipShare(gl, soft, ship), cases[k].glSoftFlips)
        << cases[k].name << ": colours of the GL picture turned over against the software one";
  }
  std::printf("[tour] %zu runs in %.1f s\n", tours.size() * cases.size(),
              std::chrono::duration<double>(qdtest::Clock::now() - started).count());
}

}  // namespace
