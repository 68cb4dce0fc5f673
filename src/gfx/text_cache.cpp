// The text layout cache: a bounded table of shaped, measured layouts under their text, font, fit
// and transform, so the interface's texts are shaped once and drawn from then on.
#include "gfx/text_cache.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/cached_layer.h"
#include "platform/i18n.h"

namespace gfx::detail {

namespace {

constexpr int kBuckets = 1024;  // a power of two, twice the capacity

// What decides the shape and the size of a laid-out text. Colour, alpha and anchor do not.
struct Key {
  std::string text;
  std::string family;
  double size = 0;
  bool bold = false;
  bool italic = false;
  double maxWidth = 0;
  double minScale = 0;
  // The linear part of the user-to-device transform: hinting and the glyphs' pixel sizes follow
  // it, so a text drawn scaled is a text of its own. Translation does not matter.
  double xx = 1, yx = 0, xy = 0, yy = 1;
};

struct Entry {
  Key key;
  uint64_t hash = 0;
  PangoLayout* layout = nullptr;
  int w = 0, h = 0;
  bool cut = false;  // cut with an ellipsis
  uint64_t used = 0;
  int next = -1;  // the next entry in its bucket
};

struct Cache {
  std::vector<Entry> entries;
  int buckets[kBuckets];
  uint64_t clock = 0;
  PangoFontDescription* desc = nullptr;
  std::string descFamily;
  double descSize = -1;
  bool descBold = false;
  bool descItalic = false;
  std::string language;  // the interface language the kept layouts were made under
  TextCacheCounts counts;
  std::string unknownText;  // the last text with unknown glyphs
  std::string cutText;      // the last text drawn cut with an ellipsis

  Cache() {
    std::fill(std::begin(buckets), std::end(buckets), -1);
    entries.reserve(kTextCacheCapacity);
  }
};

Cache& cache() {
  static Cache c;
  return c;
}

template <typename T>
uint64_t mix(uint64_t h, const T& v) {
  return hashBytes(h, &v, sizeof v);
}

uint64_t hashOf(const std::string& text, const char* family, const TextStyle& s,
                const cairo_matrix_t& m) {
  uint64_t h = kHashStart;
  h = hashBytes(h, text.data(), text.size());
  h = hashBytes(h, family, std::strlen(family));
  h = mix(h, s.size);
  h = mix(h, static_cast<unsigned char>((s.bold ? 1 : 0) | (s.italic ? 2 : 0)));
  h = mix(h, s.maxWidth);
  h = mix(h, s.maxWidth > 0 ? s.minScale : 0.0);
  h = mix(h, m.xx);
  h = mix(h, m.yx);
  h = mix(h, m.xy);
  h = mix(h, m.yy);
  return h;
}

bool matches(const Key& k, const std::string& text, const char* family, const TextStyle& s,
             const cairo_matrix_t& m) {
  return k.text == text && k.family == family && k.size == s.size && k.bold == s.bold &&
         k.italic == s.italic && k.maxWidth == s.maxWidth &&
         k.minScale == (s.maxWidth > 0 ? s.minScale : 0.0) && k.xx == m.xx && k.yx == m.yx &&
         k.xy == m.xy && k.yy == m.yy;
}

void unlink(Cache& c, int index) {
  int* link = &c.buckets[c.entries[index].hash & (kBuckets - 1)];
  while (*link != index) link = &c.entries[*link].next;
  *link = c.entries[index].next;
  c.entries[index].next = -1;
}

void setFont(Cache& c, PangoLayout* layout, const char* family, const TextStyle& style, double px) {
  if (c.desc == nullptr || c.descFamily != family || c.descSize != px || c.descBold != style.bold ||
      c.descItalic != style.italic) {
    if (c.desc == nullptr) c.desc = pango_font_description_new();
    pango_font_description_set_family(c.desc, family);
    pango_font_description_set_absolute_size(c.desc, px * PANGO_SCALE);
    pango_font_description_set_weight(c.desc, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(c.desc,
                                     style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    c.descFamily = family;
    c.descSize = px;
    c.descBold = style.bold;
    c.descItalic = style.italic;
    ++c.counts.descriptions;
  }
  pango_layout_set_font_description(layout, c.desc);
}

// A slot for a new text: a fresh one while there is room, else the least recently used.
int freeSlot(Cache& c) {
  if (static_cast<int>(c.entries.size()) < kTextCacheCapacity) {
    c.entries.emplace_back();
    return static_cast<int>(c.entries.size()) - 1;
  }
  int oldest = 0;
  for (int i = 1; i < static_cast<int>(c.entries.size()); ++i) {
    if (c.entries[i].used < c.entries[oldest].used) oldest = i;
  }
  unlink(c, oldest);
  return oldest;
}

void dropAll(Cache& c) {
  for (Entry& e : c.entries) {
    if (e.layout != nullptr) g_object_unref(e.layout);
  }
  c.entries.clear();
  std::fill(std::begin(c.buckets), std::end(c.buckets), -1);
  c.counts.entries = 0;
}

}  // namespace

double legibleFloor(const cairo_matrix_t& userToDevice) {
  const cairo_matrix_t& m = userToDevice;
  const double pixelsPerUnit = std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
  return pixelsPerUnit > 0 ? kLegiblePixels / pixelsPerUnit : 0;
}

cairo_matrix_t userToDevice(cairo_t* cr) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(cairo_get_target(cr), &sx, &sy);
  m.xx *= sx;
  m.yx *= sy;
  m.xy *= sx;
  m.yy *= sy;
  return m;
}

TextCacheCounts textCacheCounts() {
  return cache().counts;
}

const std::string& lastTextWithUnknownGlyphs() {
  return cache().unknownText;
}

const std::string& lastCutText() {
  return cache().cutText;
}

void countCutDrawing(const std::string& text) {
  Cache& c = cache();
  ++c.counts.cutDrawn;
  if (c.cutText != text) c.cutText = text;
}

void clearTextCache() {
  dropAll(cache());
}

PangoLayout* cachedLayout(cairo_t* cr, const std::string& text, const TextStyle& style, int* w,
                          int* h, bool* cut) {
  Cache& c = cache();
  // Shaping follows the language (its fonts and forms), so a switch starts afresh.
  const std::string& language = i18n::effectiveLanguage();
  if (c.language != language) {
    dropAll(c);
    c.language = language;
  }

  // A HiDPI surface hints and sizes glyphs for its own pixels.
  const cairo_matrix_t m = userToDevice(cr);
  const char* family = style.family != nullptr ? style.family : kUiFamily;
  const uint64_t hash = hashOf(text, family, style, m);
  int& bucket = c.buckets[hash & (kBuckets - 1)];
  for (int i = bucket; i >= 0; i = c.entries[i].next) {
    Entry& e = c.entries[i];
    if (e.hash == hash && matches(e.key, text, family, style, m)) {
      e.used = ++c.clock;
      ++c.counts.hits;
      *w = e.w;
      *h = e.h;
      if (cut != nullptr) *cut = e.cut;
      return e.layout;
    }
  }

  ++c.counts.misses;
  const int index = freeSlot(c);
  Entry& e = c.entries[index];
  // A kept layout is reused when it was made for the same transform; otherwise its context
  // would hint for the wrong one.
  if (e.layout != nullptr &&
      (e.key.xx != m.xx || e.key.yx != m.yx || e.key.xy != m.xy || e.key.yy != m.yy)) {
    g_object_unref(e.layout);
    e.layout = nullptr;
  }
  if (e.layout == nullptr) {
    e.layout = pango_cairo_create_layout(cr);
    // Han characters take the forms of the language in use: the CJK font holds Japanese,
    // Traditional and Simplified glyphs, and Pango reads "zh_TW" as "zh-tw".
    pango_context_set_language(pango_layout_get_context(e.layout),
                               pango_language_from_string(c.language.c_str()));
    pango_layout_context_changed(e.layout);
    ++c.counts.layouts;
  } else {
    pango_cairo_update_context(cr, pango_layout_get_context(e.layout));
  }
  pango_layout_set_text(e.layout, text.c_str(), static_cast<int>(text.size()));

  // The fit rule shrinks a text that is too wide, but never below its minScale nor below the
  // legible size; a text still too wide there is cut with an ellipsis at maxWidth. A kept layout
  // may come from a text that was cut: it is measured whole.
  pango_layout_set_width(e.layout, -1);
  pango_layout_set_ellipsize(e.layout, PANGO_ELLIPSIZE_NONE);
  const double floor = legibleFloor(m);
  double px = style.size;
  if (style.maxWidth > 0) {
    int natural = 0;
    setFont(c, e.layout, family, style, style.size);
    pango_layout_get_pixel_size(e.layout, &natural, nullptr);
    if (natural > style.maxWidth && natural > 0) {
      px = style.size * std::max(style.maxWidth / natural, style.minScale);
    }
  }
  px = std::max(px, floor);
  setFont(c, e.layout, family, style, px);
  pango_layout_get_pixel_size(e.layout, &e.w, &e.h);
  // Hinted advances do not shrink in step with the size: a text shrunk to its width can come
  // out a few pixels wider, which would cut it. Then the largest size between its smallest and
  // this one that fits is looked for, to a hundredth of the span.
  const double smallest = std::max(style.size * style.minScale, floor);
  if (style.maxWidth > 0 && e.w > style.maxWidth && px > smallest) {
    double lo = smallest, hi = px;
    int w = 0, h = 0;
    setFont(c, e.layout, family, style, lo);
    pango_layout_get_pixel_size(e.layout, &w, &h);
    if (w <= style.maxWidth) {
      for (int pass = 0; pass < 7; ++pass) {
        const double mid = 0.5 * (lo + hi);
        setFont(c, e.layout, family, style, mid);
        pango_layout_get_pixel_size(e.layout, &w, &h);
        (w <= style.maxWidth ? lo : hi) = mid;
      }
    }
    px = lo;
    setFont(c, e.layout, family, style, px);
    pango_layout_get_pixel_size(e.layout, &e.w, &e.h);
  }
  e.cut = style.maxWidth > 0 && e.w > style.maxWidth;
  if (e.cut) {
    pango_layout_set_width(e.layout, static_cast<int>(std::floor(style.maxWidth)) * PANGO_SCALE);
    pango_layout_set_ellipsize(e.layout, PANGO_ELLIPSIZE_END);
    pango_layout_get_pixel_size(e.layout, &e.w, &e.h);
  }
  if (const int unknown = pango_layout_get_unknown_glyphs_count(e.layout); unknown > 0) {
    c.counts.unknownGlyphs += unknown;
    c.unknownText = text;
  }

  e.key.text = text;
  e.key.family = family;
  e.key.size = style.size;
  e.key.bold = style.bold;
  e.key.italic = style.italic;
  e.key.maxWidth = style.maxWidth;
  e.key.minScale = style.maxWidth > 0 ? style.minScale : 0.0;
  e.key.xx = m.xx;
  e.key.yx = m.yx;
  e.key.xy = m.xy;
  e.key.yy = m.yy;
  e.hash = hash;
  e.used = ++c.clock;
  e.next = bucket;
  bucket = index;
  c.counts.entries = static_cast<int>(c.entries.size());
  *w = e.w;
  *h = e.h;
  if (cut != nullptr) *cut = e.cut;
  return e.layout;
}

}  // namespace gfx::detail
