// qd-artsheet [OUT.png]: paints every registered texture family at logical
// scale 1 and 2 on a software renderer and lays them out on one contact sheet.
#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "gfx/draw.h"
#include "gfx/gpu.h"
#include "gfx/workers.h"
#include "sheet.h"
#include "toolargs/toolargs.h"

namespace artsheet {

namespace {

// The painter families in the order of the painter folder's files; a family
// without a section shows as an empty one.
constexpr const char* kFamilies[] = {"masks",   "sky",     "ridges",  "tiles", "marks",
                                     "pickups", "base",    "hull",    "parts", "arm",
                                     "enemies", "outpost", "weapons", "crew"};

constexpr int kSheetWidth = 2200;
constexpr int kMaxShown = 1000;  // longer sides are shown shrunk; the label keeps the true size
constexpr int kPad = 14;
constexpr double kMaxHeight = 32000;
constexpr uint32_t kPaper = 0x15171C;
constexpr uint32_t kDark = 0x050608;

// The map is built on the first call, so a Section constructed during static initialisation can
// register whatever the order of the source files. A family may have several sections; equal keys
// keep their order of insertion.
std::multimap<std::string, SectionFn>& registry() {
  static std::multimap<std::string, SectionFn> sections;
  return sections;
}

// Copying an Item copies only the pointer, and there is no destructor: main releases each image
// once, at the end. A null image stands for a picture that could not be had and is shown as its
// label alone.
struct Item {
  std::string label;
  cairo_surface_t* image = nullptr;  // owned
  bool isMask = false;
  uint32_t tint = 0;
  // Placement on the sheet, filled in by the layout.
  double x = 0, y = 0, shownW = 0, shownH = 0;
};

struct Block {  // one family at one scale
  std::string family;
  double scale = 1;
  std::vector<Item> items;
  // The -1 means no heading; layout sets a real position only on the first block of a family, and
  // draw tests for that.
  double familyY = -1;  // where the family's heading goes, when this block starts it
  double scaleY = 0;
};

// A copy of a texture's premultiplied pixels, read back through a target.
cairo_surface_t* readTexture(SDL_Renderer* r, SDL_Texture* tex) {
  int w = 0, h = 0;
  if (SDL_QueryTexture(tex, nullptr, nullptr, &w, &h) != 0 || w < 1 || h < 1) return nullptr;
  SDL_Texture* target =
      SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (target == nullptr) return nullptr;
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  // The render target and the texture's blend mode, alpha and colour modulation are remembered
  // here, because the copy below changes them and the texture is still in use by its owner.
  SDL_Texture* previous = SDL_GetRenderTarget(r);
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  Uint8 a = 255, cr = 255, cg = 255, cb = 255;
  SDL_GetTextureBlendMode(tex, &mode);
  SDL_GetTextureAlphaMod(tex, &a);
  SDL_GetTextureColorMod(tex, &cr, &cg, &cb);
  bool ok =
      cairo_surface_status(img) == CAIRO_STATUS_SUCCESS && SDL_SetRenderTarget(r, target) == 0;
  if (ok) {
    // With blending off and neutral modulation the copy carries the stored colour and alpha over
    // unchanged. Blending would multiply the colours by alpha a second time and lose the
    // premultiplied values that cairo expects.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_RenderCopy(r, tex, nullptr, nullptr);
    cairo_surface_flush(img);
    // Both sides hold 32-bit native-endian ARGB, so SDL can write straight into cairo's memory,
    // using cairo's own stride. The flush before and the mark-dirty after are what cairo requires
    // around direct access to its pixels.
    ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888,
                              cairo_image_surface_get_data(img),
                              cairo_image_surface_get_stride(img)) == 0;
    cairo_surface_mark_dirty(img);
    SDL_SetTextureBlendMode(tex, mode);
    SDL_SetTextureAlphaMod(tex, a);
    SDL_SetTextureColorMod(tex, cr, cg, cb);
  }
  // The previous target goes back before the temporary one is destroyed, on failure too, so the
  // renderer is not left pointing at a dead texture.
  SDL_SetRenderTarget(r, previous);
  SDL_DestroyTexture(target);
  if (!ok) {
    cairo_surface_destroy(img);
    return nullptr;
  }
  return img;
}

// Handed to the section functions, it turns each picture they name into one Item of the current
// block. Textures are read back at once, so the block does not depend on them later. It keeps a
// reference to the block, which must therefore not move while the Collector lives.
class Collector : public Sheet {
 public:
  Collector(SDL_Renderer* r, Block& block) : renderer_(r), block_(block) {}
  double scale() const override { return gfx::gpuScale(); }
  void mask(const std::string& key, SDL_Texture* tex, uint32_t tint) override {
    add(key, tex, true, tint);
  }
  void sprite(const std::string& key, SDL_Texture* tex) override { add(key, tex, false, 0); }
  void surface(const std::string& key, cairo_surface_t* s, bool isMask) override {
    if (s == nullptr || cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      missing(key);
      return;
    }
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    // The block gets its own copy, so the caller keeps ownership of s. Painting onto a clear
    // ARGB32 surface preserves the alpha, which is all that drawItem uses of a mask.
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The section passes no tint here, so a fixed one is given; drawItem reads it only for masks.
    push(key, copy, isMask, 0xFFD27A);
  }
  void waitForPaints() override {
    // The wait ends after ten seconds even if paints are still queued, so a stuck one cannot hang
    // the tool. It sleeps only when a pump returned 0.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (gfx::gpuAsyncQueued() > 0 && std::chrono::steady_clock::now() < end) {
      if (gfx::gpuPumpAsync(64) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

 private:
  void add(const std::string& key, SDL_Texture* tex, bool isMask, uint32_t tint) {
    cairo_surface_t* img = tex != nullptr ? readTexture(renderer_, tex) : nullptr;
    if (img == nullptr) {
      missing(key);
      return;
    }
    push(key, img, isMask, tint);
  }
  // Takes ownership of img. The label records the pixel size now, before layout shrinks the
  // picture.
  void push(const std::string& key, cairo_surface_t* img, bool isMask, uint32_t tint) {
    Item item;
    item.label = key + " " + std::to_string(cairo_image_surface_get_width(img)) + "x" +
                 std::to_string(cairo_image_surface_get_height(img));
    item.image = img;
    item.isMask = isMask;
    item.tint = tint;
    block_.items.push_back(std::move(item));
  }
  // A missing picture still gets an entry, so the gap is visible on the sheet as well as on
  // standard error.
  void missing(const std::string& key) {
    std::fprintf(stderr, "[artsheet] %s (x%g): keine Textur\n", key.c_str(), gfx::gpuScale());
    Item item;
    item.label = key + " null";
    block_.items.push_back(std::move(item));
  }
  SDL_Renderer* renderer_;
  Block& block_;
};

gfx::TextStyle labelStyle(double size, uint32_t color, bool bold = false) {
  gfx::TextStyle s;
  s.size = size;
  s.color = color;
  s.bold = bold;
  return s;
}

// Places every block's items in rows, every picture shown at most at shrink of
// its size; returns the sheet height.
double layout(cairo_t* measure, std::vector<Block>& blocks, double shrink) {
  // Each call recomputes every position from the top, so main can repeat it with a smaller shrink.
  double y = kPad;
  std::string family;
  for (Block& b : blocks) {
    // Blocks of one family must stand next to each other, as main builds them; otherwise the
    // heading would appear again.
    if (b.family != family) {
      family = b.family;
      b.familyY = y;
      y += 40;
    }
    b.scaleY = y;
    y += 24;
    double x = kPad, rowH = 0;
    for (Item& it : b.items) {
      double w = 60, h = 20;
      if (it.image != nullptr) {
        w = cairo_image_surface_get_width(it.image);
        h = cairo_image_surface_get_height(it.image);
        // The smaller factor wins. At shrink 1 a 3000x500 picture gets 1000/3000 and is shown
        // about 1000x167; a shrink of 0.8 leaves it so, as its own limit is tighter.
        const double f = std::min(shrink, kMaxShown / std::max(w, h));
        w *= f;
        h *= f;
      }
      double lw = 0, lh = 0;
      gfx::measureText(measure, it.label, labelStyle(12, 0), &lw, &lh);
      const double cellW = std::max(w, lw) + 2 * 6, cellH = h + 6 + lh + 2 * 6;
      // The second condition keeps a cell wider than the sheet from wrapping when it is already
      // first in its row. With cells 1012 wide, two fit: they end at 1026 and 2046, while a third
      // would end at 3066, past the edge at 2186.
      if (x + cellW > kSheetWidth - kPad && x > kPad) {
        x = kPad;
        y += rowH + 8;
        rowH = 0;
      }
      it.x = x + 6;
      it.y = y + 6;
      it.shownW = w;
      it.shownH = h;
      x += cellW + 8;
      rowH = std::max(rowH, cellH);
    }
    // Earlier rows were added when they wrapped, so only the last row's height is still due. An
    // empty block keeps a little room.
    y += (b.items.empty() ? 18 : rowH) + 12;
  }
  return y + kPad;
}

void checkerboard(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  // Clipping cuts the squares that overhang the right and bottom edges, and it also clears the
  // path, so the outer rectangle is not filled along with the squares.
  cairo_clip(cr);
  gfx::fillRect(cr, {x, y, w, h}, 0x9A9A9A, 1);
  gfx::setColor(cr, 0x6A6A6A, 1);
  const double s = 8;
  for (double yy = y; yy < y + h; yy += s) {
    // Odd rows start one square further right: from x = 0, row 0 has squares at 0, 16, 32 and row
    // 1 at 8, 24, 40.
    for (double xx = x + (static_cast<int>((yy - y) / s) % 2) * s; xx < x + w; xx += 2 * s) {
      cairo_rectangle(cr, xx, yy, s, s);
    }
  }
  cairo_fill(cr);
  cairo_restore(cr);
}

void drawItem(cairo_t* cr, const Item& it) {
  const double textY = it.y + it.shownH + 6;
  if (it.image == nullptr) {
    gfx::drawText(cr, it.x, it.y, it.label, labelStyle(12, 0xFF6060));
    return;
  }
  const double w = cairo_image_surface_get_width(it.image);
  // Layout scaled both sides by the same factor, so the width alone gives it back.
  const double f = it.shownW / w;
  if (it.isMask) {
    gfx::fillRect(cr, {it.x, it.y, it.shownW, it.shownH}, kDark, 1);
  } else {
    checkerboard(cr, it.x, it.y, it.shownW, it.shownH);
  }
  cairo_save(cr);
  cairo_translate(cr, it.x, it.y);
  cairo_scale(cr, f, f);
  if (it.isMask) {
    gfx::setColor(cr, it.tint, 1);
    // Only the image's alpha counts here: the tint is painted through it, and the mask's own
    // colours are ignored.
    cairo_mask_surface(cr, it.image, 0, 0);
  } else {
    cairo_set_source_surface(cr, it.image, 0, 0);
    cairo_paint(cr);
  }
  cairo_restore(cr);
  gfx::drawText(cr, it.x, textY, it.label, labelStyle(12, 0xD8DCE6));
}

void draw(cairo_t* cr, const std::vector<Block>& blocks) {
  // The rectangle is far larger than any sheet, so draw need not know the height; cairo cuts it
  // off at the surface.
  gfx::fillRect(cr, {0, 0, 1e6, 1e6}, kPaper, 1);
  for (const Block& b : blocks) {
    if (b.familyY >= 0) {
      gfx::drawLine(cr, kPad, b.familyY + 4, kSheetWidth - kPad, b.familyY + 4, 1, 0x3A4050, 1);
      gfx::drawText(cr, kPad, b.familyY + 10, b.family, labelStyle(20, 0xFFFFFF, true));
    }
    char head[64];
    std::snprintf(head, sizeof head, "scale %g%s", b.scale, b.items.empty() ? "  (empty)" : "");
    gfx::drawText(cr, kPad, b.scaleY, head, labelStyle(13, 0x8890A0));
    for (const Item& it : b.items) drawItem(cr, it);
  }
}

}  // namespace

// Only records the function; it runs later, from main, once for each scale.
Section::Section(const char* family, SectionFn fn) {
  registry().emplace(family, fn);
}

}  // namespace artsheet

int main(int argc, char** argv) {
  using namespace artsheet;
  constexpr const char* kUsage =
      "Aufruf: qd-artsheet [AUSGABE.png]\n"
      "Malt jede Bildfamilie in den Maßstäben 1 und 2 auf einen Bogen (Vorgabe artsheet.png).\n";
  if (const int rc = toolargs::check(argc, argv, kUsage, {}); rc != toolargs::kGoOn) return rc;
  if (argc > 2) return toolargs::refuse(kUsage);
  const std::string out = argc > 1 ? argv[1] : "artsheet.png";
  gfx::registerBundledFonts();

  // The software renderer needs a surface to exist, but its size does not matter: pictures are
  // read back through targets of their own size.
  SDL_Surface* scratch = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = scratch != nullptr ? SDL_CreateSoftwareRenderer(scratch) : nullptr;
  if (renderer == nullptr) {
    std::fprintf(stderr, "[artsheet] kein Renderer: %s\n", SDL_GetError());
    return 1;
  }
  gfx::gpuInit(renderer);

  std::vector<std::string> families(std::begin(kFamilies), std::end(kFamilies));
  // Registered families not in the fixed list follow it in alphabetical order. The search also
  // keeps a family with several sections from being added twice.
  for (const auto& [name, fn] : registry()) {
    if (std::find(families.begin(), families.end(), name) == families.end()) {
      families.push_back(name);
    }
  }
  std::vector<Block> blocks;
  size_t images = 0;
  for (const std::string& family : families) {
    for (double scale : {1.0, 2.0}) {
      // The reference holds only until the next emplace_back, which may move the blocks; the
      // Collector made from it is gone by then.
      Block& block = blocks.emplace_back(Block{family, scale, {}});
      // The scale must be set before the sections run, since Collector::scale reports this global
      // value to them.
      gfx::gpuSetScale(scale);
      gfx::gpuBeginFrame();
      Collector sheet(renderer, block);
      auto [first, last] = registry().equal_range(family);
      for (auto it = first; it != last; ++it) it->second(sheet);
      images += block.items.size();
    }
  }
  gfx::gpuSetScale(1);

  // The height is unknown until the labels are measured, and measuring needs a cairo context, so a
  // one-pixel surface lends one.
  cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* measure = cairo_create(probe);
  // cairo surfaces end at 32767 pixels: a sheet taller than that shows
  // every picture smaller instead (the labels keep the true sizes).
  double shrink = 1;
  double laidOut = layout(measure, blocks, shrink);
  // The factor goes 0.8, 0.64, 0.512 and so on, and the loop ends after 14 rounds at the latest,
  // at about 0.044. If the sheet is then still beyond cairo's limit, creating the surface fails
  // and is reported below.
  while (laidOut > kMaxHeight && shrink > 0.05) {
    shrink *= 0.8;
    laidOut = layout(measure, blocks, shrink);
  }
  const int height = static_cast<int>(std::ceil(laidOut));
  cairo_destroy(measure);
  cairo_surface_destroy(probe);

  cairo_surface_t* sheetSurface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSheetWidth, height);
  int rc = 0;
  if (cairo_surface_status(sheetSurface) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "[artsheet] Bogen %dx%d zu groß\n", kSheetWidth, height);
    rc = 1;
  } else {
    cairo_t* cr = cairo_create(sheetSurface);
    draw(cr, blocks);
    cairo_destroy(cr);
    if (cairo_surface_write_to_png(sheetSurface, out.c_str()) != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "[artsheet] konnte %s nicht schreiben\n", out.c_str());
      rc = 1;
    } else {
      std::printf("[artsheet] %s: %dx%d, %zu Bilder\n", out.c_str(), kSheetWidth, height, images);
    }
  }
  cairo_surface_destroy(sheetSurface);
  for (Block& b : blocks) {
    // Entries without a picture hold null, which cairo_surface_destroy ignores.
    for (Item& it : b.items) cairo_surface_destroy(it.image);
  }
  // Teardown runs against the order of creation: the gfx layer uses the renderer, and the renderer
  // draws on scratch, so each goes before what it depends on. Failures after setup only set rc, so
  // that they pass through here too.
  gfx::gpuShutdown();
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(scratch);
  return rc;
}
