// The mission gallery: a card for every completed level of the active difficulty, ten levels
// to a page, each with a small map of the rock and the path of the best run.
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/nav.h"
#include "app/scroll.h"
#include "app/widgets.h"
#include "game/level_cache.h"
#include "game/records.h"
#include "gfx/draw.h"
#include "gfx/ui_palette.h"
#include "platform/i18n.h"
#include "platform/store.h"
#include "screens/backdrop.h"
#include "screens/factory.h"
#include "screens/gallery.h"

namespace screens {

namespace {

using i18n::T;

// The page the player last chose, kept for the rest of the run.
int g_lastPage = -1;

// Made-up records for looking at the gallery without flying ("TQDELVEWICK_SOLVES=N": levels
// 1..N). Built once per run and never saved.
const std::map<int, game::LevelRecord>& fakeSolves() {
  // Built on the first call and handed out by reference from then on, so the record pointers that
  // galleryRecord takes from it stay valid for the rest of the run.
  static const std::map<int, game::LevelRecord> m = [] {
    std::map<int, game::LevelRecord> out;
    const char* v = std::getenv("TQDELVEWICK_SOLVES");
    if (v == nullptr || *v == '\0') return out;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    // The whole text has to be one positive number: "12" passes, while "12x", "0" and "-3" leave
    // the map empty.
    if (end == v || *end != '\0' || n <= 0) return out;
    // Capped while still a long, so a huge N cannot overflow the int and game::level is asked only
    // for levels that exist.
    const int last = static_cast<int>(std::min<long>(n, game::levelCount()));
    for (int i = 1; i <= last; ++i) {
      const game::Site& site = game::level(i);
      game::LevelRecord r;
      r.done = true;
      // Figures grow with the level so that cards can be told apart: level 3 gets a time of 81 and
      // 67 XP.
      r.time = 7.0 * i + 60;
      r.rescued = static_cast<int>(site.stranded.size());
      r.xp = 9 * i + 40;
      r.path.push_back({0, 2});
      // Two units above each astronaut, between a start and an end at the origin. Even a site with
      // nobody stranded gets two points, the fewest paintMap draws a path for.
      for (const core::Vec2& p : site.stranded) r.path.push_back({p.x, p.y + 2});
      r.path.push_back({0, 2});
      out.emplace(i, std::move(r));
    }
    return out;
  }();
  return m;
}

double px(double k, double s) {
  return std::round(k * s);
}

// The map of one card, painted with its top-left corner at the origin.
void paintMap(cairo_t* cr, const game::Site& site, const game::LevelRecord& r, const gfx::Rect& m,
              double s) {
  const double left = site.boundsLeft + 40;
  const double right = site.boundsRight - 40;
  const double bottom = site.floorY - 6;
  const double top = std::max(site.terrainTop + 6, 20.0);
  // At least one unit each way keeps the divisions below away from zero.
  const double ww = std::max(right - left, 1.0);
  const double wh = std::max(top - bottom, 1.0);
  // The smaller ratio fits the whole area without distortion, and the offsets centre it. A 200 by
  // 50 area in a 300 by 150 map gives k = 1.5, is drawn 300 by 75 and starts 37.5 down.
  const double k = std::min(m.w / ww, m.h / wh);
  const double ox = (m.w - ww * k) / 2;
  const double oy = (m.h - wh * k) / 2;
  auto X = [&](double wx) { return ox + (wx - left) * k; };
  // World y grows upwards and cairo's downwards, so heights are measured from the top.
  auto Y = [&](double wy) { return oy + (top - wy) * k; };

  cairo_save(cr);
  cairo_new_path(cr);
  gfx::roundedRectPath(cr, {0, 0, m.w, m.h}, 8 * s);
  cairo_clip(cr);
  gfx::setColor(cr, 0x0C1120, 1);
  cairo_paint(cr);

  cairo_new_path(cr);
  // All outlines go into one path before the fill: under the even-odd rule a loop inside another
  // becomes a hole, which filling them one by one would paint over.
  for (const auto& loop : site.outlines) {
    if (loop.empty()) continue;
    cairo_move_to(cr, X(loop[0].x), Y(loop[0].y));
    for (size_t i = 1; i < loop.size(); ++i) cairo_line_to(cr, X(loop[i].x), Y(loop[i].y));
    cairo_close_path(cr);
  }
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  gfx::setColor(cr, 0x6A655E, 1);
  cairo_fill_preserve(cr);
  gfx::setColor(cr, 0xD8CFBD, 0.6);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);

  if (r.path.size() >= 2) {
    cairo_new_path(cr);
    cairo_move_to(cr, X(r.path[0].x), Y(r.path[0].y));
    for (size_t i = 1; i < r.path.size(); ++i) cairo_line_to(cr, X(r.path[i].x), Y(r.path[i].y));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    gfx::setColor(cr, gfx::kUiAccent, 0.35);
    cairo_set_line_width(cr, 4 * s);
    // The same path is stroked twice, a wide faint band under a thin bright line, so the first
    // stroke must preserve it.
    cairo_stroke_preserve(cr);
    gfx::setColor(cr, gfx::kUiLit, 0.95);
    cairo_set_line_width(cr, 1.4 * s);
    cairo_stroke(cr);
  }
  for (const core::Vec2& p : site.stranded) {
    gfx::fillCircle(cr, X(p.x), Y(p.y + 1), 3.5 * s, 0x5CF08E, 1);
  }
  gfx::fillCircle(cr, X(0), Y(0), 3.5 * s, 0xFFD24A, 1);
  cairo_restore(cr);
}

// One card's map, painted once at the overlay's device resolution and copied each frame: the
// rock outlines hold thousands of points.
struct MapCache {
  // What the surface was painted from. The struct does not free its surface: drawCachedMap,
  // drawCard and the Gallery destructor do.
  int level = 0;
  const game::LevelRecord* record = nullptr;
  // The record is compared by address, which a better run stored in the same place would not
  // change; path length and time are there to notice that.
  size_t pathSize = 0;
  double time = 0;
  double w = 0, h = 0, deviceScale = 0;
  cairo_surface_t* surface = nullptr;
};

void drawCachedMap(cairo_t* cr, MapCache& c, const game::Site& site, const game::LevelRecord& r,
                   const gfx::Rect& m, double s) {
  double f = 1, unused = 0;
  // Yields the device pixels per user unit across; the lower bound keeps 1 / f finite.
  cairo_user_to_device_distance(cr, &f, &unused);
  f = std::max(std::fabs(f), 0.01);
  // The level is not compared here: drawCard drops the surface when the place changes level, and
  // the null surface forces the repaint.
  if (c.surface == nullptr || c.record != &r || c.pathSize != r.path.size() || c.time != r.time ||
      c.w != m.w || c.h != m.h || c.deviceScale != f) {
    if (c.surface != nullptr) cairo_surface_destroy(c.surface);
    // Rounded up so that a partly covered last pixel still has room: 201.3 units at 1.5 pixels
    // each make 302.
    const int pw = std::max(1, static_cast<int>(std::ceil(m.w * f)));
    const int ph = std::max(1, static_cast<int>(std::ceil(m.h * f)));
    c.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* mc = cairo_create(c.surface);
    cairo_scale(mc, f, f);
    paintMap(mc, site, r, m, s);
    cairo_destroy(mc);
    cairo_surface_flush(c.surface);
    c.record = &r;
    c.pathSize = r.path.size();
    c.time = r.time;
    c.w = m.w;
    c.h = m.h;
    c.deviceScale = f;
  }
  cairo_save(cr);
  cairo_translate(cr, m.x, m.y);
  // Undoes the device scale, so one pixel of the image lands on one pixel of the target.
  cairo_scale(cr, 1 / f, 1 / f);
  cairo_set_source_surface(cr, c.surface, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

void drawCard(app::Ctx& ctx, int level, const game::LevelRecord& r, const gfx::Rect& c,
              MapCache& cache) {
  const double s = ctx.scale;
  cairo_t* cr = ctx.cr;
  const game::Site& site = game::level(level);
  ui::panel(cr, c, 14 * s, 1);
  // After a page change the same place can hold another level, whose map must not be drawn from
  // the old surface.
  if (cache.level != level && cache.surface != nullptr) {
    cairo_surface_destroy(cache.surface);
    cache.surface = nullptr;
  }
  cache.level = level;
  // Leaves 34 units above for the title row and 46 below for the two text lines.
  drawCachedMap(cr, cache, site, r, {c.x + 10 * s, c.y + 34 * s, c.w - 20 * s, c.h - 80 * s}, s);
  gfx::drawText(cr, c.x + 12 * s, c.y + 9 * s, ui::fmt("level.title", level),
                ui::textStyle(px(15, s), true, 0xFFFFFF, 0.5 * c.w));
  const std::string world = std::string("world.") + site.body.name;
  gfx::drawText(cr, c.x + c.w - 12 * s, c.y + 11 * s, T(world.c_str()),
                ui::textStyle(px(12, s), false, gfx::kUiAmber, 0.45 * c.w, 2));
  const gfx::TextStyle line = ui::textStyle(px(12, s), false, gfx::kUiText, c.w - 24 * s);
  gfx::drawText(cr, c.x + 12 * s, c.y + c.h - 42 * s,
                std::string(T("gallery.best")) + " " + ui::clock(r.time), line);
  char buf[128];
  std::snprintf(buf, sizeof buf, "%s %d   ·   +%d XP", T("hangar.rescued"), r.rescued, r.xp);
  gfx::drawText(cr, c.x + 12 * s, c.y + c.h - 24 * s, buf, line);
}

class Gallery : public app::Screen {
 public:
  // Image surfaces are plain memory: releasing them needs no renderer, even after main.
  ~Gallery() override {
    for (MapCache& c : maps_) {
      if (c.surface != nullptr) cairo_surface_destroy(c.surface);
    }
  }
  void update(app::Ctx& ctx) override;
  // The backdrop is drawn first on every frame, over the whole window.
  bool coversWindow() const override { return true; }

 private:
  ui::Focus focus_;
  ui::Scroll scroll_;
  // -1 until the first update picks a page.
  int page_ = -1;
  std::vector<std::pair<int, const game::LevelRecord*>> shown_;  // the page's cards, reused
  // A page holds at most ten levels, so no two of its cards share a cache.
  std::array<MapCache, 10> maps_{};                              // by place on the page
};

bool hasKey(const app::Ctx& ctx, app::UiKey k) {
  return std::find(ctx.keys.begin(), ctx.keys.end(), k) != ctx.keys.end();
}

void Gallery::update(app::Ctx& ctx) {
  const double s = ctx.scale;
  const double W = ctx.width;
  const double H = ctx.height;
  cairo_t* cr = ctx.cr;
  const game::Progress& pr = *store::progress();
  const int n = game::levelCount();

  drawBackdrop(ctx);
  ui::dim(ctx, 0.7);
  ui::begin(ctx, focus_);
  if (ui::backButton(ctx, focus_)) nav::pop();
  ui::screenTitle(ctx, T("gallery.title"));

  // Rounded up: 25 levels make 3 pages. L is the last page's index.
  const int P = n <= 10 ? 1 : (n + 9) / 10;
  const int L = P - 1;
  // Levels count from 1, so level 10 is still on page 0 and level 11 opens page 1.
  const int currentPage = std::clamp((pr.current - 1) / 10, 0, L);
  if (page_ < 0) page_ = g_lastPage < 0 ? currentPage : std::min(g_lastPage, L);

  const auto& fakes = fakeSolves();
  // Uses the same conditions as galleryRecord, so a record outside the level range does not bring
  // up page buttons with nothing behind them.
  bool any = !fakes.empty();
  for (const auto& [level, r] : pr.records) {
    if (r.done && level >= 1 && level <= n) any = true;
  }
  if (!any) {
    gfx::drawTextCentered(cr, W / 2, H / 2, T("gallery.empty"),
                          ui::textStyle(px(18, s), false, gfx::kUiText, W - 120 * s, 1));
    // Each early return has to close the focus pass opened by ui::begin.
    ui::end(focus_);
    return;
  }

  // Page buttons.
  const double b = std::min((W - 60 * s - 8 * s * L) / P, 104 * s);
  const double total = P * b + 8 * s * L;
  // Applied only after the loop, so every button in this frame is styled against the same page.
  int chosen = page_;
  for (int i = 0; i < P; ++i) {
    const int first = 10 * i + 1;
    const int last = std::min(first + 9, n);
    const gfx::Rect r{(W - total) / 2 + i * (b + 8 * s), 70 * s, b, 44 * s};
    const std::string label = std::to_string(first) + "\u2013" + std::to_string(last);
    if (ui::button(ctx, focus_, r, label, i == page_ ? ui::Style::Primary : ui::Style::Normal)) {
      chosen = i;
    }
    // A dot marks the page of the current level while another page is open.
    if (i == currentPage && i != page_) {
      gfx::fillCircle(cr, r.x + b - 8 * s, r.y + 8 * s, 4 * s, 0xFFA84C, 1);
      gfx::strokeCircle(cr, r.x + b - 8 * s, r.y + 8 * s, 4 * s, 1 * s, 0x000000, 0.35);
    }
  }
  // Read after the buttons, so a key overrides a click in the same frame; the ends do not wrap
  // round.
  if (hasKey(ctx, app::UiKey::Left) && page_ > 0) chosen = page_ - 1;
  if (hasKey(ctx, app::UiKey::Right) && page_ < L) chosen = page_ + 1;
  if (chosen != page_) {
    page_ = chosen;
    g_lastPage = chosen;
    // The old offset belonged to the other page's cards, so a new page starts at the top.
    scroll_ = ui::Scroll{};
  }

  shown_.clear();
  // Levels without a finished record are skipped, and the cards close up instead of leaving gaps.
  for (int level = 10 * page_ + 1; level <= std::min(10 * page_ + 10, n); ++level) {
    if (const game::LevelRecord* r = galleryRecord(pr, level)) shown_.emplace_back(level, r);
  }

  const gfx::Rect view{30 * s, 130 * s, W - 60 * s, H - 130 * s - 14 * s};
  if (shown_.empty()) {
    gfx::drawTextCentered(cr, W / 2, view.y + view.h / 2, T("gallery.emptyPage"),
                          ui::textStyle(px(17, s), false, gfx::kUiText, W - 120 * s, 1));
    ui::end(focus_);
    return;
  }
  ui::scrollBegin(ctx, scroll_, view);
  const double g = 14 * s;
  // Either grid has 12 places, enough for a full page of ten.
  const bool wide = view.w >= 760 * s;
  const int cols = wide ? 4 : 3;
  const int rows = wide ? 3 : 4;
  const double w = (view.w - (cols - 1) * g - 10 * s) / cols;
  // A row's share of the view, at most 0.62 of the card width, but never under 150 units; that
  // minimum wins and may make the rows taller than the view, hence the scrolling. At scale 1 in a
  // 1280 by 720 window w is 292, the share is about 182.7 and the cap gives 181.04.
  const double h = std::max(std::min((view.h - (rows - 1) * g) / rows, 0.62 * w), 150 * s);
  for (size_t k = 0; k < shown_.size(); ++k) {
    const int col = static_cast<int>(k) % cols;
    const int row = static_cast<int>(k) / cols;
    drawCard(ctx, shown_[k].first, *shown_[k].second,
             {30 * s + col * (w + g), 130 * s + row * (h + g), w, h}, maps_[k % maps_.size()]);
  }
  // Rounded up: 5 cards in 4 columns use 2 rows. The height drops the gap after the last row.
  const int usedRows = (static_cast<int>(shown_.size()) + cols - 1) / cols;
  ui::scrollEnd(ctx, scroll_, view, usedRows * (h + g) - g);
  ui::end(focus_);
}

}  // namespace

// A real record stands in place of a made-up one of the same level.
const game::LevelRecord* galleryRecord(const game::Progress& progress, int level) {
  if (level < 1 || level > game::levelCount()) return nullptr;
  const auto it = progress.records.find(level);
  // An unfinished record falls through to the made-up ones. The pointer leads into the progress's
  // own map, so it lasts only as long as that entry does.
  if (it != progress.records.end() && it->second.done) return &it->second;
  const auto& fakes = fakeSolves();
  const auto f = fakes.find(level);
  return f != fakes.end() ? &f->second : nullptr;
}

std::unique_ptr<app::Screen> makeGallery() {
  return std::make_unique<Gallery>();
}

}  // namespace screens
