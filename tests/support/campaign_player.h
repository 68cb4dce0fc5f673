// A player for the whole game in the screen harness: the real screen stack from the main menu,
// every flight flown by the level checker's autopilot through the player's held keys, and the
// hangar and the ending worked with focus moves and Confirm alone, as from a keyboard.
//
//   qdtest::CampaignPlayer player(h);   // store::init() has read the data folder
//   player.start();                     // the menu as the game opens it
//   player.run(stopAt);                 // frames until stopAt says so or something fails
//
// What the player sees is read from the screens (focus index, flight state); what it does goes
// in only as keys, so a screen that stops reacting to its input stops the run with a reason.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/nav.h"
#include "app/screen.h"
#include "game/equipment.h"
#include "game/upgrades.h"
#include "levelkit/autopilot.h"
#include "levelkit/campaign.h"
#include "platform/progress_text.h"
#include "platform/store.h"
#include "screens/backdrop.h"
#include "screens/factory.h"
#include "screens/flight/flight.h"
#include "screens/hangar.h"
#include "support/campaign_segment.h"
#include "support/screen_harness.h"

namespace qdtest {

// The screen that drew in the last frame, as the spying factory below saw it.
struct SeenScreen {
  nav::Id id = nav::Id::Menu;
  int arg = 0;
  app::Screen* screen = nullptr;  // the real screen; null until one has drawn since a change
  int serial = 0;                 // counts the screens made, so a new one of the same kind shows
};

inline SeenScreen& seenScreen() {
  static SeenScreen seen;
  return seen;
}

// Wraps a real screen so the test knows which one is on top without a hook in the stack.
class SpiedScreen : public app::Screen {
 public:
  SpiedScreen(nav::Id id, int arg)
      : id_(id), arg_(arg), serial_(++serials()), inner_(screens::make(id, arg)) {}
  ~SpiedScreen() override {
    if (seenScreen().screen == inner_.get()) seenScreen().screen = nullptr;
  }
  void update(app::Ctx& ctx) override {
    seenScreen() = {id_, arg_, inner_.get(), serial_};
    inner_->update(ctx);
  }
  void resumed() override { inner_->resumed(); }

  static int& serials() {
    static int n = 0;
    return n;
  }

 private:
  nav::Id id_;
  int arg_;
  int serial_;
  std::unique_ptr<app::Screen> inner_;
};

inline std::unique_ptr<app::Screen> makeSpied(nav::Id id, int arg) {
  return std::make_unique<SpiedScreen>(id, arg);
}

// What the hangar buys: the level proof's own schedule (levelkit::buyUpgrades and buyEquipment),
// so the career flown through the screens is the one the levels are proven with. The schedule
// says which stages the balance reaches; the hangar is then worked until it holds them. Each
// price depends only on its own item's stage, so the order of buying changes nothing.
struct Purchase {
  enum Kind { Upgrade, Equip } kind;
  int item;
};

// One level's story as the player lived it.
struct LevelVisit {
  int level = 0;
  int frames = 0;  // flight frames from the screen's first to its booking
  int shipsLost = 0;
  std::int64_t xpBefore = 0;  // in the hangar, before any purchase
  std::int64_t creditsBefore = 0;
  int bought = 0;  // purchases and repairs made in the hangar
};

class CampaignPlayer {
 public:
  // Where the run stands when the stop callback is asked.
  enum class Stage { Menu, Flying, FlightBooked, Hangar, HangarDone, Ending };
  using StopAt = std::function<bool(Stage stage, int level)>;

  explicit CampaignPlayer(ScreenHarness& h) : h_(h) {}

  static constexpr int kSeenEvery = 30;

  std::vector<LevelVisit> visits;
  std::string error;
  bool endingSeen = false;

  // The stack as the game opens it: the menu as root.
  void start() {
    nav::reset();
    seenScreen() = SeenScreen{};
    nav::setFactory(&makeSpied);
    nav::root(nav::Id::Menu, 0);
    app::Ctx none;
    nav::update(none);
  }

  // Frames until stop(stage, level) is true, the ending has been left for the menu, or the run
  // fails (error then says why). True unless it failed.
  bool run(const StopAt& stop, int maxFrames = 60 * 60 * 60 * 20) {
    for (int n = 0; n < maxFrames; ++n) {
      if (!error.empty()) return false;
      const SeenScreen seen = seenScreen();
      if (seen.screen == nullptr) {
        h_.navFrame();
        continue;
      }
      bool done = false;
      switch (seen.id) {
        case nav::Id::Menu:
          if (endingSeen) return true;
          if (stop(Stage::Menu, 0)) return true;
          playFromMenu();
          break;
        case nav::Id::Flight:
          if (!flightFrame(seen, stop, &done)) return false;
          break;
        case nav::Id::Hangar:
          if (!hangarVisit(seen, stop, &done)) return false;
          break;
        case nav::Id::Ending:
          if (stop(Stage::Ending, seen.arg)) return true;
          leaveEnding();
          break;
        default:
          return fail("unexpected screen " + std::to_string(static_cast<int>(seen.id)));
      }
      if (done) return true;
    }
    return fail("frame budget used up");
  }

 private:
  bool fail(const std::string& why) {
    if (error.empty()) error = why;
    return false;
  }

  // Confirm on whatever has the focus; Play is the menu's first button and has it when the menu
  // is made.
  void playFromMenu() {
    h_.key(app::UiKey::Confirm);
    h_.navFrame();
    // The flight is made after the menu's frame, so the next frame shows it.
    h_.navFrame();
  }

  bool flightFrame(const SeenScreen& seen, const StopAt& stop, bool* done) {
    auto& f = *static_cast<screens::Flight*>(seen.screen);
    if (seen.serial != flightSerial_) {
      flightSerial_ = seen.serial;
      visits.push_back({});
      visits.back().level = f.level();
      booked_ = false;
      newPilot(f);
    }
    LevelVisit& v = visits.back();
    if (f.run().completedAt >= 0) {
      h_.ctx().held = 0;
      if (!booked_) {
        booked_ = true;
        v.shipsLost = f.session().ships().shipsLost;
        if (stop(Stage::FlightBooked, f.level())) {
          *done = true;
          return true;
        }
      }
      flightNavFrame(v);
      return true;
    }
    if (stop(Stage::Flying, f.level())) {
      *done = true;
      return true;
    }
    // A lost ship starts again from the base: the route of the old one means nothing now.
    if (f.session().ships().shipsLost != lostSeen_ || f.session().ships().shipsLeft != leftSeen_)
      newPilot(f);
    unsigned bits = 0;
    if (f.scene().introFading()) {
      if (!pilot_->next(f.sim(), 1.0 / 60, &bits)) {
        return fail("level " + std::to_string(f.level()) + ": " + pilot_->error());
      }
    }
    h_.ctx().held = bits;
    flightNavFrame(v);
    // The longest level takes the checker about 15 minutes; twice that means the pilot is stuck.
    if (v.frames > 60 * 60 * 30) return fail("level " + std::to_string(f.level()) + " not done");
    return true;
  }

  // Every flight frame runs the whole screen; one in kSeenEvery is also rasterised.
  void flightNavFrame(LevelVisit& v) {
    if (v.frames % kSeenEvery == 0) {
      h_.navFrame();
    } else {
      h_.unseenNavFrame();
    }
    ++v.frames;
  }

  void newPilot(screens::Flight& f) {
    map_ = std::make_unique<levelkit::FreeMap>(levelkit::buildFreeMap(f.site()));
    pilot_ = std::make_unique<levelkit::Autopilot>(f.site(), f.sim().spec, *map_);
    lostSeen_ = f.session().ships().shipsLost;
    leftSeen_ = f.session().ships().shipsLeft;
  }

  // Up or Down, one step a frame, until the focus number is `index`.
  bool focusTo(screens::Hangar& hangar, int index) {
    for (int guard = 0; guard < 64; ++guard) {
      if (hangar.focus.index == index) return true;
      const int n = std::max(hangar.focus.count, 1);
      const int down = (index - hangar.focus.index + n) % n;
      h_.key(down <= n - down ? app::UiKey::Down : app::UiKey::Up);
      h_.navFrame();
    }
    return fail("the hangar's focus never reached " + std::to_string(index) + " (at " +
                std::to_string(hangar.focus.index) + " of " + std::to_string(hangar.focus.count) +
                ")");
  }

  // The hangar's keyboard order: repair (while it can act), both tabs, the open tab's buttons
  // that can act, then the way on and the menu.
  static int contentStart(const game::Progress& p) {
    double maxShield = 0;
    const bool repair = screens::repairOffer(p, screens::shieldMissing(p, &maxShield)).enabled;
    return (repair ? 1 : 0) + 2;
  }
  static int enabledBefore(const game::Progress& p, const Purchase& want) {
    int n = 0;
    if (want.kind == Purchase::Upgrade) {
      for (int i = 0; i < want.item; ++i)
        n += screens::upgradeOffer(p, static_cast<game::Upgrade>(i)).enabled;
      return n;
    }
    for (int i = 0; i < want.item; ++i)
      n += screens::equipOffer(p, static_cast<game::Equip>(i)).enabled;
    return n;
  }
  static screens::Offer offerOf(const game::Progress& p, const Purchase& want) {
    switch (want.kind) {
      case Purchase::Upgrade:
        return screens::upgradeOffer(p, static_cast<game::Upgrade>(want.item));
      case Purchase::Equip:
      default:
        return screens::equipOffer(p, static_cast<game::Equip>(want.item));
    }
  }
  static int countOf(const game::Progress& p, const Purchase& want) {
    switch (want.kind) {
      case Purchase::Upgrade:
        return p.upgrades[want.item];
      case Purchase::Equip:
      default:
        return p.equipment[want.item];
    }
  }

  // Confirm on the focused button, and one frame more: the frame that acts still numbers the
  // buttons drawn before the change by the old balance, so only the next one counts them right.
  void confirm() {
    h_.key(app::UiKey::Confirm);
    h_.navFrame();
    h_.navFrame();
  }

  bool chooseTab(screens::Hangar& hangar, int tab) {
    if (hangar.tab == tab) return true;
    const game::Progress& p = *store::progress();
    if (!focusTo(hangar, contentStart(p) - 2 + tab)) return false;
    confirm();
    return hangar.tab == tab || fail("the hangar's tab did not change");
  }

  bool repair(screens::Hangar& hangar, LevelVisit& v) {
    const game::Progress& p = *store::progress();
    double maxShield = 0;
    const double missing = screens::shieldMissing(p, &maxShield);
    if (!screens::repairOffer(p, missing).enabled) return true;
    if (!focusTo(hangar, 0)) return false;
    const std::int64_t xp = p.xp;
    confirm();
    ++v.bought;
    return p.xp < xp || fail("repair took no XP");
  }

  // The next stage the schedule reaches from the balance, if any.
  static bool plannedNext(const game::Progress& p, Purchase::Kind kind, Purchase* next) {
    if (kind == Purchase::Upgrade) {
      game::UpgradeLevels levels = p.upgrades;
      long long xp = p.xp;
      levelkit::buyUpgrades(levels, xp);
      for (int i = 0; i < game::kUpgradeCount; ++i) {
        if (levels[i] > p.upgrades[i]) return *next = {kind, i}, true;
      }
      return false;
    }
    game::EquipStages stages = p.equipment;
    long long credits = p.credits;
    levelkit::buyEquipment(stages, credits);
    for (int i = 0; i < game::kEquipCount; ++i) {
      if (stages[i] > p.equipment[i]) return *next = {kind, i}, true;
    }
    return false;
  }

  // Buys on the tab, by focus and Confirm, what the schedule reaches from the balance.
  bool buyPlanned(screens::Hangar& hangar, Purchase::Kind kind, LevelVisit& v) {
    const game::Progress& p = *store::progress();
    Purchase want{};
    while (plannedNext(p, kind, &want)) {
      if (!offerOf(p, want).enabled) return fail("the hangar will not sell what the balance pays");
      if (!chooseTab(hangar, kind == Purchase::Upgrade ? 0 : 1)) return false;
      if (!focusTo(hangar, contentStart(p) + enabledBefore(p, want))) return false;
      const int before = countOf(p, want);
      confirm();
      if (countOf(p, want) != before + 1) {
        return fail("buying item " + std::to_string(want.item) + " of kind " +
                    std::to_string(want.kind) + " did not land");
      }
      ++v.bought;
    }
    return true;
  }

  bool hangarVisit(const SeenScreen& seen, const StopAt& stop, bool* done) {
    auto& hangar = *static_cast<screens::Hangar*>(seen.screen);
    if (seen.serial == hangarSerial_) return fail("the hangar stayed after its way on");
    hangarSerial_ = seen.serial;
    if (visits.empty() || visits.back().level != hangar.level) visits.push_back({});
    LevelVisit& v = visits.back();
    v.level = hangar.level;
    const game::Progress& p = *store::progress();
    v.xpBefore = p.xp;
    v.creditsBefore = p.credits;
    if (stop(Stage::Hangar, hangar.level)) {
      *done = true;
      return true;
    }
    if (!repair(hangar, v)) return false;
    if (!buyPlanned(hangar, Purchase::Upgrade, v)) return false;
    if (!buyPlanned(hangar, Purchase::Equip, v)) return false;
    if (stop(Stage::HangarDone, hangar.level)) {
      *done = true;
      return true;
    }
    // The way on comes after the open tab's buttons: one step back from the menu button, the
    // last in the order.
    if (!focusTo(hangar, std::max(hangar.focus.count, 1) - 2)) return false;
    h_.key(app::UiKey::Confirm);
    h_.navFrame();
    h_.navFrame();
    if (seenScreen().id != nav::Id::Flight || seenScreen().arg != v.level + 1) {
      return fail("the hangar's way on did not start level " + std::to_string(v.level + 1));
    }
    return true;
  }

  void leaveEnding() {
    endingSeen = true;
    // Its buttons come after the closing words; the menu is the second of them.
    for (int i = 0; i < 60 * 8 && seenScreen().id == nav::Id::Ending; ++i) {
      auto* s = seenScreen().screen;
      (void)s;
      if (i == 60 * 6) h_.key(app::UiKey::Down);
      if (i == 60 * 6 + 2) h_.key(app::UiKey::Confirm);
      h_.navFrame();
    }
  }

  ScreenHarness& h_;
  int flightSerial_ = -1;
  int hangarSerial_ = -1;
  bool booked_ = false;
  int lostSeen_ = 0;
  int leftSeen_ = 0;
  std::unique_ptr<levelkit::FreeMap> map_;
  std::unique_ptr<levelkit::Autopilot> pilot_;
};

// What a piece of a play-through does at a stop: go on, end the piece, or wait there for the kill.
enum class AtStop { Go, End, Kill };
using PieceStop =
    std::function<AtStop(CampaignPlayer& player, CampaignPlayer::Stage stage, int level)>;

inline std::string hexOf(const std::string& text) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

inline std::string unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return out;
}

// The child's side of one piece: the save read as the game reads it at start-up, the menu, and
// play until stop says so. Reports one "level" line per level met, then "progress <hex>" with the
// progress held in memory (a kill comes right after it), and "error ..." when the run failed.
inline bool playPiece(SegmentPipe& out, const PieceStop& stop,
                      const std::function<void(game::Progress&)>& prepare = {}) {
  store::init();
  if (prepare) {
    prepare(*store::progress());
    store::saveProgress();
  }
  ScreenHarness h(640, 360, 0.5);
  CampaignPlayer player(h);
  player.start();
  const auto report = [&] {
    for (const LevelVisit& v : player.visits) {
      out.line("level " + std::to_string(v.level) + " frames " + std::to_string(v.frames) +
               " lost " + std::to_string(v.shipsLost) + " xp " + std::to_string(v.xpBefore) +
               " credits " + std::to_string(v.creditsBefore) + " bought " +
               std::to_string(v.bought));
    }
    out.line("progress " + hexOf(store::encodeProgress(*store::progress())));
  };
  const bool ok = player.run([&](CampaignPlayer::Stage stage, int level) {
    const AtStop at = stop(player, stage, level);
    if (at == AtStop::Kill) {
      report();
      out.awaitKill();
    }
    return at == AtStop::End;
  });
  report();
  if (!ok) out.line("error " + player.error);
  return ok;
}

// The parent's reading of a piece's reports.
struct PieceReport {
  std::vector<LevelVisit> visits;
  game::Progress progress;  // in the child's memory at its last report
  bool hasProgress = false;
  std::string error;
};

inline PieceReport readPiece(const Segment& seg) {
  PieceReport r;
  for (const std::string& l : seg.lines) {
    if (l.rfind("level ", 0) == 0) {
      LevelVisit v;
      long long xp = 0, credits = 0;
      std::sscanf(l.c_str(), "level %d frames %d lost %d xp %lld credits %lld bought %d", &v.level,
                  &v.frames, &v.shipsLost, &xp, &credits, &v.bought);
      v.xpBefore = xp;
      v.creditsBefore = credits;
      r.visits.push_back(v);
    } else if (l.rfind("progress ", 0) == 0) {
      r.hasProgress = store::decodeProgress(unhex(l.substr(9)), &r.progress);
    } else if (l.rfind("error ", 0) == 0) {
      r.error = l.substr(6);
    }
  }
  return r;
}

}  // namespace qdtest
