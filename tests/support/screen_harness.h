// Screens and widgets driven without X: an app::Ctx over a cairo image surface (1280 x 720 by
// default, no renderer), a temporary data folder for the whole test program, and frames of
// 1/60 s with injected keys and pointer. Later screen tests use it too:
//
//   qdtest::ScreenHarness h;                  // fonts registered, data folder set
//   h.key(app::UiKey::Down);                  // input for the next frame
//   h.frame([&](app::Ctx& c) { ... });        // one frame of widget calls (or h.navFrame())
//   h.moveTo(600, 300); h.press(); h.frame(f); h.release(); h.frame(f);   // a click
//   h.navClick(600, 300);                     // the same on the screen stack
//   h.savePng("gallery.png");                 // look at what was drawn
//
// Each frame starts from a cleared (transparent) overlay, like the frame loop's.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <cstring>

#include "app/ctx.h"
#include "app/nav.h"
#include "gfx/draw.h"

namespace qdtest {

// The name of the folder below, in plain storage that is never destroyed: the
// clean-up at exit runs after the destructors of statics made before it was
// registered, so it must not read a std::string (a freed buffer there once
// named a system folder, which the clean-up then removed).
inline char* harnessDirName() {
  static char name[4096] = {};
  return name;
}

// One data folder per test program: the folder paths are fixed on first use for the run.
inline const std::string& harnessDataDir() {
  static const std::string dir = [] {
    std::string templ = (std::filesystem::temp_directory_path() / "qd-screen-XXXXXX").string();
    if (templ.size() >= 4096 || ::mkdtemp(templ.data()) == nullptr) return std::string();
    setenv("XDG_DATA_HOME", templ.c_str(), 1);
    setenv("XDG_CACHE_HOME", templ.c_str(), 1);
    setenv("HOME", templ.c_str(), 1);
    std::memcpy(harnessDirName(), templ.c_str(), templ.size() + 1);
    std::atexit([] {
      const char* name = harnessDirName();
      // Only ever the folder mkdtemp made for this run.
      if (std::strstr(name, "/qd-screen-") == nullptr) return;
      std::error_code ec;
      std::filesystem::remove_all(name, ec);
    });
    return templ;
  }();
  return dir;
}

class ScreenHarness {
 public:
  explicit ScreenHarness(int width = 1280, int height = 720, double scale = 1) {
    harnessDataDir();
    static const bool fonts = [] {
#ifdef QD_BIN_DIR
      setenv("TQDELVEWICK_ASSET_DIR", QD_BIN_DIR, 1);
#endif
      return gfx::registerBundledFonts();
    }();
    (void)fonts;
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
    ctx_.cr = cr_;
    ctx_.width = width;
    ctx_.height = height;
    ctx_.scale = scale;
  }
  ~ScreenHarness() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  ScreenHarness(const ScreenHarness&) = delete;
  ScreenHarness& operator=(const ScreenHarness&) = delete;

  app::Ctx& ctx() {
    return ctx_;
  }
  cairo_t* cr() const {
    return cr_;
  }

  // Input of the next frame.
  void key(app::UiKey k) {
    ctx_.keys.push_back(k);
  }
  void moveTo(double x, double y) {
    ctx_.mouseX = x;
    ctx_.mouseY = y;
  }
  void press() {
    ctx_.mouseDown = true;
    ctx_.mousePressed = true;
  }
  void release() {
    ctx_.mouseDown = false;
    ctx_.mouseReleased = true;
  }
  void wheel(double steps) {
    ctx_.wheel += steps;
  }

  // One frame of 1/60 s: a cleared overlay, draw(ctx), then the frame's inputs are emptied.
  void frame(const std::function<void(app::Ctx&)>& draw) {
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr_);
    cairo_restore(cr_);
    step(draw);
    cairo_surface_flush(surface_);
  }
  // A frame nobody looks at: the screen runs and draws as ever, but an empty clip lets cairo
  // drop every fill, stroke and glyph before rasterising, which is most of a frame's cost. The
  // overlay keeps the last seen frame.
  void unseenFrame(const std::function<void(app::Ctx&)>& draw) {
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, 0, 0, 0, 0);
    cairo_clip(cr_);
    step(draw);
    cairo_restore(cr_);
  }
  // One frame of the screen stack.
  void navFrame() {
    frame([](app::Ctx& c) { nav::update(c); });
  }
  void unseenNavFrame() {
    unseenFrame([](app::Ctx& c) { nav::update(c); });
  }
  // A left click at (x, y) on the screen stack: a frame pressed, then a frame released.
  void navClick(double x, double y) {
    moveTo(x, y);
    press();
    navFrame();
    release();
    navFrame();
  }

  // The overlay pixel as straight (not premultiplied) 0xAARRGGBB.
  uint32_t pixel(int x, int y) const {
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    const uint32_t a = p >> 24;
    if (a == 0) return 0;
    auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
  }
  // The overlay pixel as cairo stores it: premultiplied 0xAARRGGBB.
  uint32_t rawPixel(int x, int y) const {
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    return reinterpret_cast<const uint32_t*>(row)[x];
  }
  bool savePng(const std::string& path) const {
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
  }

 private:
  void step(const std::function<void(app::Ctx&)>& draw) {
    ctx_.dt = 1.0 / 60;
    draw(ctx_);
    ctx_.time += ctx_.dt;
    app::clearFrameInputs(ctx_);
  }

  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  app::Ctx ctx_;
};

}  // namespace qdtest
