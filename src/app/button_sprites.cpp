// The button sprite cache: a handful of recently used looks, least recently used replaced.
#include "app/button_sprites.h"

#include <algorithm>
#include <cmath>

namespace ui::detail {

namespace {

// Paints each distinct button look once into an ARGB sprite and copies it from then on.
// buttonSpriteBegin searches the slots: a hit is copied at once and gives null, a miss takes over
// the slot with the smallest lastUse and gives a context to paint into. buttonSpriteEnd then
// copies the finished sprite to the target. The two share the single g_pending record, so a sprite
// that was begun must be ended before the next one begins.
constexpr int kSlots = 64;

// lastUse 0 marks a slot never filled: the clock hands out 1 and up, so empty slots are used
// before a look is evicted.
struct Entry {
  cairo_surface_t* surface = nullptr;
  ButtonLookKey key;
  double phaseX = 0, phaseY = 0, deviceScale = 0;
  uint64_t lastUse = 0;
};

struct Cache {
  Entry entries[kSlots];
  uint64_t clock = 0;
  bool on = true;
  ~Cache() {
    for (Entry& e : entries) {
      if (e.surface != nullptr) cairo_surface_destroy(e.surface);
    }
  }
};

Cache& cache() {
  static Cache c;
  return c;
}

// Sprites are copied pixel for pixel: only for an even scale without rotation onto a surface
// whose device units are its pixels.
bool plainTransform(cairo_t* cr, const cairo_matrix_t& m) {
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(cairo_get_target(cr), &sx, &sy);
  return m.xy == 0 && m.yx == 0 && m.xx == m.yy && m.xx > 0 && sx == 1 && sy == 1;
}

bool sameKey(const ButtonLookKey& a, const ButtonLookKey& b) {
  return a.w == b.w && a.h == b.h && a.scale == b.scale && a.style == b.style &&
         a.state == b.state && a.label == b.label && a.subtitle == b.subtitle &&
         a.language == b.language;
}

}  // namespace

void setButtonSprites(bool on) {
  cache().on = on;
}

namespace {

// The entry being painted between begin and end.
struct Pending {
  Entry* entry = nullptr;
  double x = 0, y = 0;
};

Pending g_pending;

void blit(cairo_t* cr, cairo_surface_t* surface, double x, double y) {
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, surface, x, y);
  cairo_rectangle(cr, x, y, cairo_image_surface_get_width(surface),
                  cairo_image_surface_get_height(surface));
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace

cairo_t* buttonSpriteBegin(cairo_t* cr, const ButtonLookKey& key, const gfx::Rect& r,
                           double margin) {
  Cache& c = cache();
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (!c.on || !plainTransform(cr, m)) return cr;
  // Splits the corner into a whole pixel and a phase: with scale 1.5, r.x 100.5, margin 4 and no
  // offset, dx is 96.5 * 1.5 = 144.75, so x0 is 144 and phaseX 0.75. The copy lands on whole
  // pixels, and the phase is part of the match because it changes the edge pixels.
  const double dx = m.xx * (r.x - margin) + m.x0;
  const double dy = m.yy * (r.y - margin) + m.y0;
  const double x0 = std::floor(dx), y0 = std::floor(dy);
  const double phaseX = dx - x0, phaseY = dy - y0;

  Entry* oldest = &c.entries[0];
  for (Entry& e : c.entries) {
    if (e.surface != nullptr && e.phaseX == phaseX && e.phaseY == phaseY && e.deviceScale == m.xx &&
        sameKey(e.key, key)) {
      e.lastUse = ++c.clock;
      blit(cr, e.surface, x0, y0);
      return nullptr;
    }
    if (e.lastUse < oldest->lastUse) oldest = &e;
  }
  // The phase needs room too: 0.75 + 1.5 * (260 + 8) = 402.75 rounds up to 403 pixels.
  const int w = static_cast<int>(std::ceil(phaseX + m.xx * (r.w + 2 * margin)));
  const int h = static_cast<int>(std::ceil(phaseY + m.yy * (r.h + 2 * margin)));
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 1), std::max(h, 1));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return cr;
  }
  // The old sprite goes only once the new surface exists, so a failed creation leaves the cache as
  // it was.
  if (oldest->surface != nullptr) cairo_surface_destroy(oldest->surface);
  oldest->surface = surface;
  oldest->key = key;
  oldest->phaseX = phaseX;
  oldest->phaseY = phaseY;
  oldest->deviceScale = m.xx;
  oldest->lastUse = ++c.clock;
  g_pending = {oldest, x0, y0};
  cairo_t* own = cairo_create(surface);
  // Moves the sprite's corner to 0, 0 on top of cr's own matrix, so the caller paints with the
  // same user coordinates as on cr.
  cairo_translate(own, -x0, -y0);
  cairo_transform(own, &m);
  return own;
}

void buttonSpriteEnd(cairo_t* cr, cairo_t* painted) {
  if (painted == nullptr || painted == cr) return;
  cairo_destroy(painted);
  const Pending pending = g_pending;
  g_pending = Pending{};
  if (pending.entry == nullptr || pending.entry->surface == nullptr) return;
  cairo_surface_flush(pending.entry->surface);
  blit(cr, pending.entry->surface, pending.x, pending.y);
}

}  // namespace ui::detail
