// A factory for screen tests that wraps every screen it makes so that the order of making,
// drawing and dropping screens can be read back as a list of lines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/nav.h"
#include "app/screen.h"
#include "screens/factory.h"

namespace qdtest {

inline std::vector<std::string>& screenLog() {
  static std::vector<std::string> log;
  return log;
}

inline std::string screenName(nav::Id id, int arg) {
  static const char* names[] = {"Menu",   "Settings", "About",  "Licenses", "Levels",
                                "Hangar", "Gallery",  "Flight", "Ending"};
  const int i = static_cast<int>(id);
  return std::string(i >= 0 && i <= 8 ? names[i] : "?") + "(" + std::to_string(arg) + ")";
}

// Hangar and level choice are the real screens; the others are blank stand-ins.
class LoggedScreen : public app::Screen {
 public:
  LoggedScreen(nav::Id id, int arg) : name_(screenName(id, arg)) {
    if (id == nav::Id::Hangar || id == nav::Id::Levels) inner_ = screens::make(id, arg);
    screenLog().push_back("make " + name_);
  }
  ~LoggedScreen() override { screenLog().push_back("drop " + name_); }
  void update(app::Ctx& ctx) override {
    screenLog().push_back("draw " + name_);
    if (inner_) inner_->update(ctx);
  }
  app::Screen* inner() { return inner_.get(); }

 private:
  std::string name_;
  std::unique_ptr<app::Screen> inner_;
};

inline std::unique_ptr<app::Screen> loggedFactory(nav::Id id, int arg) {
  return std::make_unique<LoggedScreen>(id, arg);
}

// Starts a clean stack with the logging factory and an empty log.
inline void startLoggedStack() {
  nav::reset();
  nav::setFactory(&loggedFactory);
  screenLog().clear();
}

}  // namespace qdtest
