// Gathered blits: open runs of quads per texture and blend mode, each drawn as one geometry
// call. A quad may join an earlier run only when it commutes with every quad gathered after
// that run (both added, or no overlap), so the picture is the one the copies in call order give.
#include "gfx/batch.h"

#include <algorithm>
#include <array>
#include <vector>

#include "gfx/cover.h"
#include "gfx/gpu_state.h"
#include "gfx/measure.h"

namespace gfx {

namespace {

using detail::st;

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  void join(const Box& o) {
    x0 = std::min(x0, o.x0);
    y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1);
    y1 = std::max(y1, o.y1);
  }
};

struct Run {
  SDL_Texture* tex = nullptr;
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  Box box;
  // Kept across frames: a steady frame gathers into the capacity of the frames before.
  std::vector<SDL_Vertex> verts;
};

// Past this many open runs the oldest are drawn; a layer rarely has more textures than this.
constexpr int kMaxRuns = 24;

struct Gather {
  std::array<Run, kMaxRuns> runs;
  int open = 0;
  // The two triangles of every quad; grows to the largest run and stays.
  std::vector<int> indices;
};

Gather& gather() {
  static Gather g;
  return g;
}

Box boxOf(const detail::Quad& q) {
  Box b{q.at[0].x, q.at[0].y, q.at[0].x, q.at[0].y};
  for (int i = 1; i < 4; ++i) b.join(Box{q.at[i].x, q.at[i].y, q.at[i].x, q.at[i].y});
  return b;
}

// Additive light piles up the same in any order; anything else only where nothing overlaps.
bool commutes(const Run& r, SDL_BlendMode mode, const Box& b) {
  return (r.mode == SDL_BLENDMODE_ADD && mode == SDL_BLENDMODE_ADD) || !r.box.overlaps(b);
}

void drawRun(Run& r, Gather& g) {
  const int quads = static_cast<int>(r.verts.size() / 4);
  if (quads == 0) return;
  if (g.indices.size() < static_cast<size_t>(6 * quads)) {
    const int have = static_cast<int>(g.indices.size() / 6);
    g.indices.resize(static_cast<size_t>(6 * quads));
    for (int i = have; i < quads; ++i) {
      const int k = 4 * i;
      // Split along the diagonal the renderer's own copies use (top-right to bottom-left), so
      // texture lookups on a texel edge round the same way.
      const int tri[6] = {k, k + 1, k + 3, k + 3, k + 1, k + 2};
      std::copy(tri, tri + 6, g.indices.begin() + 6 * i);
    }
  }
  SDL_BlendMode own = st().blend;
  SDL_GetTextureBlendMode(r.tex, &own);
  SDL_SetTextureBlendMode(r.tex, r.mode);
  // The vertex colours carry the tint and fade of each copy.
  SDL_SetTextureColorMod(r.tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(r.tex, 255);
  SDL_RenderGeometry(st().renderer, r.tex, r.verts.data(), static_cast<int>(r.verts.size()),
                     g.indices.data(), 6 * quads);
  SDL_SetTextureBlendMode(r.tex, own);
  ++st().drawCalls;
  r.verts.clear();
}

}  // namespace

namespace detail {

bool queueQuad(SDL_Texture* tex, SDL_BlendMode mode, SDL_Color colour, const Quad& q) {
  if (measured(q)) return true;
  State& s = st();
  if (s.batchDepth <= 0 || !s.batchable || s.renderer == nullptr) return false;
  Gather& g = gather();
  const Box b = boxOf(q);
  int into = -1;
  for (int j = g.open - 1; j >= 0; --j) {
    const Run& r = g.runs[j];
    if (r.tex == tex && r.mode == mode) {
      into = j;
      break;
    }
    if (!commutes(r, mode, b)) break;
  }
  if (into < 0) {
    if (g.open == kMaxRuns) flushBatch();
    into = g.open++;
    Run& r = g.runs[into];
    r.tex = tex;
    r.mode = mode;
    r.box = b;
  } else {
    g.runs[into].box.join(b);
  }
  Run& r = g.runs[into];
  countCover(tex, mode, q);
  for (int i = 0; i < 4; ++i) r.verts.push_back(SDL_Vertex{q.at[i], colour, q.uv[i]});
  return true;
}

void flushBatch() {
  Gather& g = gather();
  if (g.open == 0) return;
  if (st().renderer != nullptr) {
    for (int j = 0; j < g.open; ++j) drawRun(g.runs[j], g);
  }
  for (int j = 0; j < g.open; ++j) {
    g.runs[j].verts.clear();
    g.runs[j].tex = nullptr;
  }
  g.open = 0;
}

}  // namespace detail

void gpuBatchBegin() {
  ++st().batchDepth;
}

void gpuBatchEnd() {
  detail::State& s = st();
  if (s.batchDepth <= 0) return;
  if (--s.batchDepth == 0) detail::flushBatch();
}

}  // namespace gfx
