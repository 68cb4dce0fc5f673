// The about screen: title, version, credits, the maker's and the music's links and the way to
// the licences.
#include <SDL.h>

#include <algorithm>
#include <string>

#include "app/nav.h"
#include "app/widgets.h"
#include "gfx/draw.h"
#include "gfx/ui_palette.h"
#include "platform/i18n.h"
#include "platform/product.h"
#include "screens/about_links.h"
#include "screens/backdrop.h"
#include "screens/factory.h"

#ifndef QD_SUPPORT_EMAIL
#error "QD_SUPPORT_EMAIL comes from the build (cmake/platform-store.cmake)"
#endif

namespace screens {

const char* supportAddress() {
  return QD_SUPPORT_EMAIL;
}

void openLink(const char* address) {
  (void)SDL_OpenURL(address);
}

namespace {

using i18n::T;

constexpr const char* kMailLink = "mailto:" QD_SUPPORT_EMAIL;
constexpr const char* kMakerName = "Quorvale Software";
constexpr const char* kCredits = "The Quorvale Delvewick team";
constexpr const char* kSmallLine = "Built for Linux, flown in caves.";

// The version pattern holds one %s (version) and one %d (build); they are filled in by hand so
// that a translation with a different conversion can never misread the arguments.
std::string versionLine() {
  const std::string pattern = T("about.version");
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size()) {
      const char c = pattern[i + 1];
      if (c == 's') {
        out += platform::kProductVersion;
        ++i;
        continue;
      }
      if (c == 'd') {
        out += std::to_string(platform::kProductBuild);
        ++i;
        continue;
      }
      if (c == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

double px(double k, double s) {
  return static_cast<double>(static_cast<long>(k * s + 0.5));
}

// A link button's width: w, or wider where its label would not fit at the legible size (a
// button's label is bold, 16 at scale 1, with 10 of room on either side).
double linkWidth(app::Ctx& ctx, const std::string& label, double w) {
  const double s = ctx.scale;
  double lw = 0;
  gfx::measureText(ctx.cr, label, ui::textStyle(px(16, s), true, 0, 0, 1), &lw, nullptr);
  return std::max(w, lw + 24 * s);
}

class About : public app::Screen {
 public:
  void update(app::Ctx& ctx) override;
  // The backdrop is drawn first on every frame, over the whole window.
  bool coversWindow() const override { return true; }

 private:
  ui::Focus focus_;
};

void About::update(app::Ctx& ctx) {
  const double s = ctx.scale;
  const double cx = ctx.width / 2;
  const double tw = std::min(620 * s, ctx.width - 60 * s);
  cairo_t* cr = ctx.cr;

  drawBackdrop(ctx);
  ui::dim(ctx, 0.66);
  ui::begin(ctx, focus_);
  if (ui::backButton(ctx, focus_)) nav::pop();
  ui::screenTitle(ctx, T("about.title"));

  auto separator = [&](double y) {
    gfx::drawLine(cr, cx - 170 * s, y, cx + 170 * s, y, 1, 0xAAB6CC, 0.25);
  };
  double y = 92 * s;
  gfx::drawText(cr, cx, y, platform::kProductTitle,
                ui::textStyle(px(34, s), true, gfx::kUiAccent, tw, 1));
  y += 46 * s;
  gfx::drawText(cr, cx, y, versionLine(), ui::textStyle(px(15, s), false, gfx::kUiText, tw, 1));
  y += 36 * s;
  separator(y);
  y += 18 * s;
  gfx::drawText(cr, cx, y, T("about.made_by"),
                ui::textStyle(px(12, s), false, gfx::kUiMuted, tw, 1));
  y += 20 * s;
  gfx::drawText(cr, cx, y, kCredits, ui::textStyle(px(22, s), true, 0xFFFFFF, tw, 1));
  y += 32 * s;
  gfx::drawText(cr, cx, y, kMakerName, ui::textStyle(px(15, s), true, gfx::kUiBright, tw, 1));
  y += 22 * s;
  gfx::drawText(cr, cx, y, kSmallLine, ui::textStyle(px(13, s), false, gfx::kUiMuted, tw, 1));
  y += 34 * s;
  separator(y);
  y += 18 * s;
  const double mailW = linkWidth(ctx, supportAddress(), 250 * s);
  if (ui::button(ctx, focus_, {cx - 12 * s - mailW, y, mailW, 34 * s}, supportAddress(),
                 ui::Style::Ghost)) {
    openLink(kMailLink);
  }
  if (ui::button(ctx, focus_, {cx + 12 * s, y, linkWidth(ctx, kMakerHost, 250 * s), 34 * s},
                 kMakerHost, ui::Style::Ghost)) {
    openLink(kMakerSite);
  }
  y += 34 * s + 22 * s;
  separator(y);
  y += 18 * s;
  gfx::drawText(cr, cx, y, T("about.music"), ui::textStyle(px(12, s), false, gfx::kUiMuted, tw, 1));
  y += 18 * s;
  const std::string credit = std::string(kMusicAlbum) + " · " + kMusicTrack + " — " + kMusicMaker;
  gfx::drawText(cr, cx, y, credit, ui::textStyle(px(15, s), true, 0xFFFFFF, tw, 1));
  const double musicW = linkWidth(ctx, kMusicHost, 220 * s);
  if (ui::button(ctx, focus_, {cx - musicW / 2, y + 24 * s, musicW, 34 * s}, kMusicHost,
                 ui::Style::Ghost)) {
    openLink(kMusicSite);
  }
  if (ui::button(ctx, focus_, {cx - 130 * s, y + 24 * s + 48 * s, 260 * s, 46 * s},
                 T("about.licenses"), ui::Style::Normal)) {
    nav::push(nav::Id::Licenses, 0);
  }
  ui::end(focus_);
}

}  // namespace

std::unique_ptr<app::Screen> makeAbout() {
  return std::make_unique<About>();
}

}  // namespace screens
