// Headless drawing for the graphics tests: an SDL software renderer on an
// SDL_Surface (always there) and a GL renderer in a hidden window on Mesa's
// llvmpipe (offscreen EGL without a display, or Xvfb), for what only GL shows.
// Pixels are read back as 8-bit RGBA; compare with a small tolerance.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "gfx/gpu.h"

namespace qdtest {

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// True when every channel lies within tol of the expected one.
inline bool near(const Rgba& got, const Rgba& want, int tol = 2) {
  return std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol &&
         std::abs(got.b - want.b) <= tol && std::abs(got.a - want.a) <= tol;
}

inline Rgba unpackArgb(uint32_t p) {
  return Rgba{int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF), int(p >> 24)};
}

// The largest difference of any one channel between two packed 8-bit pixels.
inline int channelDiff(uint32_t a, uint32_t b) {
  int d = 0;
  for (int sh = 0; sh < 32; sh += 8)
    d = std::max(d, std::abs(int((a >> sh) & 0xFF) - int((b >> sh) & 0xFF)));
  return d;
}

// The largest channelDiff over two pictures of the same size.
inline int mostChannelDiff(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int m = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) m = std::max(m, channelDiff(a[i], b[i]));
  return m;
}

// The packed ARGB pixels of the w x h corner of a renderer's current target, row by row.
inline std::vector<uint32_t> readPixels(SDL_Renderer* renderer, int w, int h) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  const SDL_Rect all{0, 0, w, h};
  SDL_RenderReadPixels(renderer, &all, SDL_PIXELFORMAT_ARGB8888, px.data(), 4 * w);
  return px;
}

// Software renderer drawing into a w x h ARGB8888 surface.
class SoftCanvas {
 public:
  SoftCanvas(int w, int h) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_ != nullptr) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (renderer_ == nullptr) why_ = std::string("no software renderer: ") + SDL_GetError();
  }
  ~SoftCanvas() {
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
  }
  SoftCanvas(const SoftCanvas&) = delete;
  SoftCanvas& operator=(const SoftCanvas&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  const std::string& why() const { return why_; }
  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Surface* surface() const { return surface_; }

  // Fills the current target with one colour, overwriting alpha too.
  void clear(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, r, g, b, a);
    SDL_RenderClear(renderer_);
  }
  Rgba pixel(int x, int y) const {
    SDL_RenderFlush(renderer_);
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    return unpackArgb(reinterpret_cast<const uint32_t*>(row)[x]);
  }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::string why_;
};

// GL renderer (opengl, else opengles2) in a hidden window. ok() is false when
// no GL video driver is available here; tests then skip.
class GlCanvas {
 public:
  GlCanvas(int w, int h) {
#if defined(__SANITIZE_ADDRESS__)
    // Mesa's driver leaves allocations behind that the leak checker cannot
    // attribute once the driver is unloaded; GL is tested in the other trees.
    why_ = "GL is not run under the address sanitizer";
    (void)w, (void)h;
    return;
#endif
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    // Video stays up for the rest of the process: quitting it unloads the GL
    // driver, whose caches the leak checker would then report as lost.
    static const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!video) {
      why_ = std::string("no video: ") + SDL_GetError();
      return;
    }
    for (const char* driver : {"opengl", "opengles2"}) {
      SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
      // The framebuffer the game asks for: its rasteriser paths round a blend apart from others.
      gfx::gpuAskPlainFramebuffer();
      window_ = SDL_CreateWindow("qd-test", 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
      if (window_ == nullptr) continue;
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
      if (renderer_ != nullptr) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) == 0) name_ = info.name;
        break;
      }
      SDL_DestroyWindow(window_);
      window_ = nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
    if (renderer_ == nullptr) why_ = std::string("no GL renderer: ") + SDL_GetError();
  }
  ~GlCanvas() {
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
  }
  GlCanvas(const GlCanvas&) = delete;
  GlCanvas& operator=(const GlCanvas&) = delete;

  bool ok() const {
    return renderer_ != nullptr;
  }
  const std::string& why() const {
    return why_;
  }
  const std::string& name() const {
    return name_;
  }
  SDL_Renderer* renderer() const {
    return renderer_;
  }

  void clear(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, r, g, b, a);
    SDL_RenderClear(renderer_);
  }
  // Reads one pixel of the current target (the window's back buffer or a target texture).
  Rgba pixel(int x, int y) const {
    uint32_t p = 0;
    const SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
    return unpackArgb(p);
  }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::string why_;
  std::string name_;
};

// The two renderers, for typed tests that must hold on both: a fixture with
// `Canvas canvas{w, h}` skips in SetUp when !canvas.ok().
using BothRenderers = ::testing::Types<SoftCanvas, GlCanvas>;

struct RendererName {
  template <typename T>
  static std::string GetName(int) {
    return std::is_same_v<T, SoftCanvas> ? "Software" : "Gl";
  }
};

}  // namespace qdtest

// Skips the current test when the canvas (GL, or software) could not start.
#define QD_REQUIRE_GL(canvas) \
  if (!(canvas).ok()) GTEST_SKIP() << (canvas).why()
