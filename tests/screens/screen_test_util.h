// What the screen tests share: the data files, the stack started on one screen, colour probes
// and PNG shots of a screen in several sizes and languages.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "app/frame_rules.h"
#include "app/nav.h"
#include "platform/i18n.h"
#include "platform/paths.h"
#include "screens/factory.h"
#include "support/screen_harness.h"

namespace qdtest {

inline std::filesystem::path settingsFile() {
  return std::filesystem::path(paths::dataDir()) / "settings.dat";
}
inline std::filesystem::path progressFile() {
  return std::filesystem::path(paths::dataDir()) / "saves.dat";
}
inline void removeSaves() {
  std::error_code ec;
  std::filesystem::remove(settingsFile(), ec);
  std::filesystem::remove(progressFile(), ec);
}

// A fresh stack holding only the screen id (arg as given).
inline void startOn(ScreenHarness& h, nav::Id id, int arg = 0) {
  nav::reset();
  nav::setFactory(&screens::make);
  nav::root(id, arg);
  h.navFrame();  // the root is applied after this frame
}

inline int red(uint32_t p) {
  return (p >> 16) & 0xFF;
}
inline int green(uint32_t p) {
  return (p >> 8) & 0xFF;
}
inline int blue(uint32_t p) {
  return p & 0xFF;
}
// The accent orange of cards, Primary buttons and licence names.
inline bool orange(uint32_t p) {
  return red(p) > 170 && green(p) > 60 && green(p) < 190 && blue(p) < 110;
}
// How many pixels of the rectangle pass the test.
inline int countPixels(const ScreenHarness& h, int x0, int y0, int x1, int y1,
                       const std::function<bool(uint32_t)>& test) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) n += test(h.pixel(x, y)) ? 1 : 0;
  }
  return n;
}

// Shots of a screen at 1280 x 720 and 820 x 460 in English, German and Arabic, for looking at,
// into QD_SHOT_DIR when it is set. prepare runs on the fresh stack before the frames.
inline void shootScreen(const std::string& name, nav::Id id,
                        const std::function<void(ScreenHarness&)>& prepare = nullptr,
                        int frames = 3) {
  const char* dir = std::getenv("QD_SHOT_DIR");
  if (dir == nullptr || *dir == '\0') return;
  const std::string before = i18n::language();
  for (const char* lang : {"en", "de", "ar"}) {
    i18n::setLanguage(lang);
    for (const auto& [w, hgt] : {std::pair{1280, 720}, std::pair{820, 460}}) {
      ScreenHarness h(w, hgt, app::uiScale(w, hgt));
      startOn(h, id);
      if (prepare) prepare(h);
      for (int i = 0; i < frames; ++i) h.navFrame();
      h.savePng(std::string(dir) + "/" + name + "-" + lang + "-" + std::to_string(w) + ".png");
    }
  }
  nav::reset();
  i18n::setLanguage(before);
}

}  // namespace qdtest
