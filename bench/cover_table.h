// Where a benchmark's frames put their pixels: the cover table of every frame summed per
// texture, blend mode and shape, its totals as counters and, with QD_COVER set, the table on
// stderr, largest first.
#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/cover.h"
#include "gfx/gpu_state.h"

namespace benchstage {

struct CoverTable {
  struct Row {
    SDL_Texture* tex;
    SDL_BlendMode mode;
    bool rect;
    double pixels;
    double copies;
  };
  std::vector<Row> rows;
  int frames = 0;

  CoverTable() { rows.reserve(4 * gfx::kCoverEntries); }
  // Adds what the frame drawn so far covered.
  void add() {
    const gfx::GpuCoverEntry* e = nullptr;
    const int k = gfx::gpuCover(&e);
    for (int j = 0; j < k; ++j) {
      auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
        return r.tex == e[j].tex && r.mode == e[j].mode && r.rect == e[j].rect;
      });
      if (it == rows.end()) {
        rows.push_back(Row{e[j].tex, e[j].mode, e[j].rect, 0, 0});
        it = rows.end() - 1;
      }
      it->pixels += e[j].pixels;
      it->copies += e[j].copies;
    }
    ++frames;
  }
  static std::string textureName(SDL_Texture* tex) {
    if (tex == nullptr) return "(fill)";
    for (const auto& [key, entry] : gfx::detail::st().textures)
      if (entry.tex == tex) return key;
    return "(other)";
  }
  static const char* modeName(SDL_BlendMode m) {
    switch (m) {
      case SDL_BLENDMODE_NONE:
        return "none";
      case SDL_BLENDMODE_BLEND:
        return "blend";
      case SDL_BLENDMODE_ADD:
        return "add";
      case SDL_BLENDMODE_MOD:
        return "mod";
      default:
        return "over";  // the premultiplied blend of the GL backend
    }
  }
  // px, px_add, px_blend and px_turned per frame; the table under the title with QD_COVER.
  void report(benchmark::State& state, const std::string& title) {
    const double n = std::max(1, frames);
    double px = 0, add = 0, blend = 0, turned = 0;
    for (const Row& r : rows) {
      px += r.pixels;
      if (r.mode == SDL_BLENDMODE_ADD) add += r.pixels;
      if (r.mode != SDL_BLENDMODE_NONE && r.mode != SDL_BLENDMODE_ADD) blend += r.pixels;
      if (!r.rect) turned += r.pixels;
    }
    state.counters["px"] = px / n;
    state.counters["px_add"] = add / n;
    state.counters["px_blend"] = blend / n;
    state.counters["px_turned"] = turned / n;
    if (std::getenv("QD_COVER") == nullptr) return;
    std::sort(rows.begin(), rows.end(),
              [](const Row& a, const Row& b) { return a.pixels > b.pixels; });
    std::fprintf(stderr, "%s: per frame\n", title.c_str());
    for (const Row& r : rows) {
      if (r.pixels / n < 100) continue;
      // The filter the texture was last sampled with: the copies of a frame may differ.
      SDL_ScaleMode filter = SDL_ScaleModeNearest;
      if (r.tex != nullptr) SDL_GetTextureScaleMode(r.tex, &filter);
      std::fprintf(stderr, "  %-28s %-5s %-6s %-7s %8.1f copies %9.0f px\n",
                   textureName(r.tex).c_str(), modeName(r.mode), r.rect ? "rect" : "turned",
                   filter == SDL_ScaleModeNearest ? "nearest" : "linear", r.copies / n,
                   r.pixels / n);
    }
  }
};

}  // namespace benchstage
