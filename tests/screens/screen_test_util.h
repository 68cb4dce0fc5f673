// What the screen tests share: the data files, the stack started on one screen and colour
// probes.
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

}  // namespace qdtest
