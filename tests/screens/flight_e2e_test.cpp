// Flights in the real program under X: AUTOWIN flies level 1 to the hangar and saves it, the
// next start opens level 2, the test field logs its flight and books nothing, a bad spawn name
// prints the list, the laser held at an enemy kills it and the kill is saved, and a crash
// during a flight leaves the flight's state in the report.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/game_process.h"
#include "app/own_display.h"

namespace {

using qdtest::GameHome;
using qdtest::GameRun;

// A flight pauses when its window loses the focus, and other programs opening windows on a shared
// display take it, so each program test runs on a server of its own.
class FlightProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!qdtest::haveDisplay()) GTEST_SKIP() << "no display for the game window";
    display_ = std::make_unique<qdtest::OwnServer>(1280, 720);
    if (display_->display().empty()) GTEST_SKIP() << "no Xvfb for a display of the test's own";
  }
  // The program's switches, on this test's display.
  std::map<std::string, std::string> on(std::map<std::string, std::string> env) const {
    env["DISPLAY"] = display_->display();
    return env;
  }
  GameHome home;

 private:
  std::unique_ptr<qdtest::OwnServer> display_;
};

bool levelDone(const GameHome& home, int level, game::Progress* out) {
  if (!qdtest::readProgressFile(home.progressFile(), out)) return false;
  const auto it = out->records.find(level);
  return it != out->records.end() && it->second.done;
}

TEST_F(FlightProgram, AutowinCompletesLevelOneLeavesAndTheNextStartFliesLevelTwo) {
  {
    GameRun run(home, {}, on({{"TQDELVEWICK_SCREEN", "playing:1"}, {"TQDELVEWICK_AUTOWIN", "1"}}));
    ASSERT_TRUE(run.waitOut("[level] Level 1\n")) << run.out() << run.err();
    game::Progress p;
    ASSERT_TRUE(qdtest::waitFor([&] { return levelDone(home, 1, &p); }, 30)) << run.out();
    EXPECT_EQ(p.current, 2);
    EXPECT_GE(p.unlocked, 2);
    EXPECT_GT(p.xp, 0);
    EXPECT_FALSE(p.records.at(1).path.empty());
    // The flight leaves 6 s of clock after completing at 2 s, so its once-a-second line
    // stops a little after t=8; a flight still running would write t=9 soon after t=7.
    ASSERT_TRUE(run.waitOut("[flug] L1 t=7.", 30)) << run.out();
    const auto seen = qdtest::Clock::now();
    qdtest::waitFor(
        [&] {
          return run.out().find("[flug] L1 t=9.") != std::string::npos ||
                 qdtest::Clock::now() - seen > std::chrono::milliseconds(3500);
        },
        5);
    EXPECT_EQ(run.out().find("[flug] L1 t=9."), std::string::npos)
        << "the hangar replaced the flight" << run.out();
    run.signal(SIGTERM);
    ASSERT_TRUE(run.waitExit());
    EXPECT_EQ(run.exitCode(), 0);
  }
  GameRun next(home, {}, on({{"TQDELVEWICK_SCREEN", "playing"}}), "next");
  ASSERT_TRUE(next.waitOut("[level] Level 2\n")) << next.out() << next.err();
  next.signal(SIGTERM);
  ASSERT_TRUE(next.waitExit());
}

TEST_F(FlightProgram, TestFieldLogsItsFlightAndBooksNothing) {
  GameRun run(home, {},
              on({{"TQDELVEWICK_SCREEN", "flight"},
                  {"TQDELVEWICK_SPAWN", "air"},
                  {"TQDELVEWICK_INPUT", "up"},
                  {"TQDELVEWICK_FUEL", "inf"}}));
  ASSERT_TRUE(run.waitOut("[level] 0\n")) << run.out() << run.err();
  ASSERT_TRUE(run.waitOut("[flug] L0 t=2.")) << run.out();
  const std::string out = run.out();
  EXPECT_NE(out.find("[flug] L0 t=0.0 (0.0|28.0) v=(0.0|0.0) fliegt Tank "), std::string::npos)
      << out;
  EXPECT_NE(out.find(" Eingabe U "), std::string::npos) << out;
  ASSERT_TRUE(run.waitOut("[grenze] L0 ", 60)) << run.out();
  EXPECT_NE(run.out().find(" oben erreicht (Decke "), std::string::npos) << run.out();
  run.signal(SIGTERM);
  ASSERT_TRUE(run.waitExit());
  game::Progress p;
  ASSERT_TRUE(qdtest::readProgressFile(home.progressFile(), &p));
  EXPECT_TRUE(p.records.empty());
  EXPECT_EQ(p.current, 1);
}

TEST_F(FlightProgram, UnknownSpawnPrintsTheListAndStartsOnThePad) {
  GameRun run(home, {}, on({{"TQDELVEWICK_SCREEN", "playing:1"}, {"TQDELVEWICK_SPAWN", "AT:1,2"}}));
  ASSERT_TRUE(run.waitOut("[flug] L1 ")) << run.out() << run.err();
  EXPECT_NE(run.err().find("TQDELVEWICK_SPAWN: base air high mesa arch fall rescue cave crate "
                           "gold enemy deliver outpost at:x,y\n"),
            std::string::npos)
      << run.err();
  EXPECT_NE(run.out().find(" gelandet Tank "), std::string::npos) << run.out();
  run.signal(SIGTERM);
  ASSERT_TRUE(run.waitExit());
}

TEST_F(FlightProgram, LaserHeldAtAnEnemyKillsItAndTheKillIsSaved) {
  // Level 13 has outpost guards and hands out the laser.
  GameRun run(home, {},
              on({{"TQDELVEWICK_SCREEN", "playing:13"},
                  {"TQDELVEWICK_SPAWN", "enemy"},
                  {"TQDELVEWICK_INPUT", "laser"}}));
  ASSERT_TRUE(run.waitOut("[level] Level 13\n")) << run.out() << run.err();
  ASSERT_TRUE(run.waitOut("[flug] L13 t=0.0 ")) << run.out();
  EXPECT_EQ(run.out().find(" Abwehr 0/"), std::string::npos) << "a level with guards" << run.out();
  const std::string kill = "[abschuss] Level 13 Gegner ";
  ASSERT_TRUE(run.waitOut(kill, 60)) << run.out();
  const std::string out = run.out();
  const std::size_t at = out.find(kill) + kill.size();
  const int id = std::atoi(out.c_str() + at);
  EXPECT_NE(out.find(" — Credits ", at), std::string::npos) << out;
  game::Progress p;
  const auto remembered = [&] {
    if (!qdtest::readProgressFile(home.progressFile(), &p) || !p.down.count(13)) return false;
    const std::vector<int>& d = p.down.at(13);
    return std::find(d.begin(), d.end(), id) != d.end();
  };
  EXPECT_TRUE(qdtest::waitFor(remembered, 10)) << "enemy " << id << " saved as destroyed";
  EXPECT_GT(p.credits, 0);
  run.signal(SIGTERM);
  ASSERT_TRUE(run.waitExit());
}

TEST_F(FlightProgram, CrashDuringAFlightReportsTheFlight) {
  GameRun run(home, {}, on({{"TQDELVEWICK_SCREEN", "playing:1"}}));
  ASSERT_TRUE(run.waitOut("[flug] L1 t=1.")) << run.out() << run.err();
  run.signal(SIGSEGV);
  ASSERT_TRUE(run.waitExit());
  EXPECT_EQ(run.termSignal(), SIGSEGV);
  const std::string report = qdtest::readFile(home.crashFile());
  EXPECT_NE(report.find("Level 1: x="), std::string::npos) << report;
}

}  // namespace
