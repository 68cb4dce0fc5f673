// The licences screen: a scrolled list of the free components the game links or ships, each
// with its licence and home.
#include <algorithm>
#include <string>

#include "app/nav.h"
#include "app/scroll.h"
#include "app/widgets.h"
#include "gfx/draw.h"
#include "platform/i18n.h"
#include "screens/about_links.h"
#include "screens/backdrop.h"
#include "screens/factory.h"
#include "screens/licenses.h"

namespace screens {

namespace {

using i18n::T;

// What the program links, directly or through the libraries it uses (ldd of the executable),
// and what it ships in its asset folder. A library the build stops using leaves this list.
constexpr Component kComponents[] = {
    {"SDL2", "zlib", "https://www.libsdl.org"},
    {"Cairo", "LGPL-2.1 / MPL-1.1", "https://www.cairographics.org"},
    {"Pango", "LGPL-2.1+", "https://pango.gnome.org"},
    {"GLib / GObject / GIO", "LGPL-2.1+", "https://gitlab.gnome.org/GNOME/glib"},
    {"HarfBuzz", "MIT", "https://harfbuzz.github.io"},
    {"FreeType", "FTL / GPL-2+", "https://freetype.org"},
    {"Fontconfig", "MIT-style", "https://www.freedesktop.org/wiki/Software/fontconfig"},
    {"FriBidi", "LGPL-2.1+", "https://github.com/fribidi/fribidi"},
    {"Pixman", "MIT", "https://www.pixman.org"},
    {"libpng", "libpng", "http://www.libpng.org/pub/png/libpng.html"},
    {"zlib", "zlib", "https://zlib.net"},
    {"PulseAudio (client)", "LGPL-2.1+", "https://www.freedesktop.org/wiki/Software/PulseAudio"},
    {"ALSA (libasound)", "LGPL-2.1+", "https://www.alsa-project.org"},
    {"libsndfile", "LGPL-2.1+", "https://libsndfile.github.io/libsndfile"},
    {"libogg / libvorbis", "BSD-3-Clause", "https://xiph.org/vorbis"},
    {"FLAC", "BSD-3-Clause", "https://xiph.org/flac"},
    {"Opus", "BSD-3-Clause", "https://opus-codec.org"},
    {"mpg123", "LGPL-2.1", "https://www.mpg123.de"},
    {"LAME (libmp3lame)", "LGPL-2.0", "https://lame.sourceforge.io"},
    {"libsamplerate", "BSD-2-Clause", "https://libsndfile.github.io/libsamplerate"},
    {"libasyncns", "LGPL-2.1+", "https://0pointer.de/lennart/projects/libasyncns"},
    {"libdecor", "MIT", "https://gitlab.freedesktop.org/libdecor/libdecor"},
    {"X.Org client libraries (Xlib, XCB)", "MIT / X11", "https://www.x.org"},
    {"Graphite2", "LGPL-2.1+ / MPL-1.1", "https://graphite.sil.org"},
    {"libthai / libdatrie", "LGPL-2.1+", "https://linux.thai.net/projects/libthai"},
    {"PCRE2", "BSD-3-Clause", "https://www.pcre.org"},
    {"libffi", "MIT", "https://sourceware.org/libffi"},
    {"libselinux", "Public Domain", "https://github.com/SELinuxProject/selinux"},
    {"util-linux (libblkid, libmount)", "LGPL-2.1+", "https://github.com/util-linux/util-linux"},
    {"XZ Utils (liblzma)", "0BSD / Public Domain", "https://tukaani.org/xz"},
    {"Brotli", "MIT", "https://github.com/google/brotli"},
    {"libsodium", "ISC", "https://libsodium.org"},
    {"stb_vorbis", "Public Domain / MIT", "https://github.com/nothings/stb"},
    {"Quorvale Software — Delvewick Soundtrack · Ashgrove Home", "CC BY 4.0", kMusicSite},
    {"DejaVu Sans", "Bitstream Vera", "https://dejavu-fonts.github.io"},
    {"Noto Sans", "SIL OFL 1.1", "https://fonts.google.com/noto"},
};

double px(double k, double s) {
  return static_cast<double>(static_cast<long>(k * s + 0.5));
}

class Licenses : public app::Screen {
 public:
  void update(app::Ctx& ctx) override;

 private:
  ui::Focus focus_;
  ui::Scroll scroll_;
};

void Licenses::update(app::Ctx& ctx) {
  const double s = ctx.scale;
  cairo_t* cr = ctx.cr;
  drawBackdrop(ctx);
  ui::dim(ctx, 0.72);
  ui::begin(ctx, focus_);
  if (ui::backButton(ctx, focus_)) nav::pop();
  ui::screenTitle(ctx, T("licenses.title"));

  const double cw = std::min(720 * s, ctx.width - 80 * s);
  const double x0 = (ctx.width - cw) / 2;
  const gfx::Rect view{x0 - 10 * s, 70 * s, cw + 20 * s, ctx.height - 84 * s};
  ui::scrollBegin(ctx, scroll_, view);
  double y = view.y + 6 * s;
  gfx::drawText(cr, ctx.width / 2, y, T("licenses.intro"),
                ui::textStyle(px(14, s), false, 0xC8D2E2, cw, 1));
  y += 36 * s;
  gfx::drawText(cr, ctx.width / 2, y, std::string(T("licenses.bundled")) + " · Linux",
                ui::textStyle(px(15, s), true, 0xFFB070, cw, 1));
  y += 34 * s;
  // The licence column is kept clear of the name, which shrinks to fit beside it.
  const double licenseW = 0.34 * cw;
  const double nameW = cw - 32 * s - licenseW - 12 * s;
  // Only the rows in view are drawn; the list is far taller than the window.
  const double visibleTop = view.y + scroll_.offset;
  const double visibleBottom = visibleTop + view.h;
  for (const Component& c : kComponents) {
    if (y + 52 * s < visibleTop || y > visibleBottom) {
      y += 60 * s;
      continue;
    }
    ui::panel(cr, {x0, y, cw, 52 * s}, 10 * s, 1);
    gfx::drawText(cr, x0 + 16 * s, y + 7 * s, c.name,
                  ui::textStyle(px(16, s), true, 0xFFFFFF, nameW));
    gfx::drawText(cr, x0 + 16 * s, y + 30 * s, c.home,
                  ui::textStyle(px(12, s), false, 0x9AA6BD, nameW));
    gfx::drawText(cr, x0 + cw - 16 * s, y + 16 * s, c.license,
                  ui::textStyle(px(14, s), false, 0xFFB070, licenseW, 2));
    y += 60 * s;
  }
  ui::scrollEnd(ctx, scroll_, view, y - view.y);
  ui::end(focus_);
}

}  // namespace

int componentCount() {
  return static_cast<int>(std::size(kComponents));
}

const Component& component(int i) {
  return kComponents[std::clamp(i, 0, componentCount() - 1)];
}

std::unique_ptr<app::Screen> makeLicenses() {
  return std::make_unique<Licenses>();
}

}  // namespace screens
