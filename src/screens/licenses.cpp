// The licences screen: a scrolled list of the free components the game links or ships, each
// with its licence and home.
#include <algorithm>
#include <string>
#include <string_view>

#include "app/nav.h"
#include "app/scroll.h"
#include "app/widgets.h"
#include "gfx/draw.h"
#include "gfx/ui_palette.h"
#include "platform/i18n.h"
#include "screens/about_links.h"
#include "screens/backdrop.h"
#include "screens/factory.h"
#include "screens/licenses.h"

namespace screens {

namespace {

using i18n::T;

// What the program links, directly or through the libraries it links (every library ldd shows
// for the executable), and what it ships in its asset folder or builds in. The graphics driver
// SDL opens at run time is the system's: its Mesa row credits Mesa's own code, while what the
// driver loads in turn (LLVM, ICU, libxml2, z3, the GL dispatch libraries and more) comes and
// is credited with the driver, not with the game. The last field names the shared libraries a
// row credits, by file name up to ".so" or to a version after a dash; a test holds the list to
// ldd's.
constexpr Component kComponents[] = {
    {"SDL2", "zlib", "https://www.libsdl.org", "libSDL2"},
    {"Cairo", "LGPL-2.1 / MPL-1.1", "https://www.cairographics.org", "libcairo"},
    {"Pango", "LGPL-2.1+", "https://pango.gnome.org", "libpango libpangocairo libpangoft2"},
    {"GLib / GObject / GIO", "LGPL-2.1+", "https://gitlab.gnome.org/GNOME/glib",
     "libglib libgobject libgio libgmodule"},
    {"HarfBuzz", "MIT", "https://harfbuzz.github.io", "libharfbuzz"},
    {"FreeType", "FTL / GPL-2+", "https://freetype.org", "libfreetype"},
    {"Fontconfig", "MIT-style", "https://www.freedesktop.org/wiki/Software/fontconfig",
     "libfontconfig"},
    {"FriBidi", "LGPL-2.1+", "https://github.com/fribidi/fribidi", "libfribidi"},
    {"Pixman", "MIT", "https://www.pixman.org", "libpixman"},
    {"libpng", "libpng", "http://www.libpng.org/pub/png/libpng.html", "libpng16"},
    {"zlib", "zlib", "https://zlib.net", "libz"},
    {"Expat", "MIT", "https://libexpat.github.io", "libexpat"},
    {"PulseAudio (client)", "LGPL-2.1+", "https://www.freedesktop.org/wiki/Software/PulseAudio",
     "libpulse libpulsecommon"},
    {"ALSA (libasound)", "LGPL-2.1+", "https://www.alsa-project.org", "libasound"},
    {"libsndfile", "LGPL-2.1+", "https://libsndfile.github.io/libsndfile", "libsndfile"},
    {"libogg / libvorbis", "BSD-3-Clause", "https://xiph.org/vorbis",
     "libogg libvorbis libvorbisenc"},
    {"FLAC", "BSD-3-Clause", "https://xiph.org/flac", "libFLAC"},
    {"Opus", "BSD-3-Clause", "https://opus-codec.org", "libopus"},
    {"mpg123", "LGPL-2.1", "https://www.mpg123.de", "libmpg123"},
    {"LAME (libmp3lame)", "LGPL-2.0", "https://lame.sourceforge.io", "libmp3lame"},
    {"libsamplerate", "BSD-2-Clause", "https://libsndfile.github.io/libsamplerate",
     "libsamplerate"},
    {"libasyncns", "LGPL-2.1+", "https://0pointer.de/lennart/projects/libasyncns", "libasyncns"},
    {"D-Bus (libdbus)", "AFL-2.1 / GPL-2+", "https://www.freedesktop.org/wiki/Software/dbus",
     "libdbus"},
    {"systemd (libsystemd)", "LGPL-2.1+", "https://systemd.io", "libsystemd"},
    {"libgcrypt / libgpg-error", "LGPL-2.1+", "https://gnupg.org/software/libgcrypt",
     "libgcrypt libgpg-error"},
    {"libcap", "BSD-3-Clause / GPL-2", "https://sites.google.com/site/fullycapable", "libcap"},
    {"libdecor", "MIT", "https://gitlab.freedesktop.org/libdecor/libdecor", "libdecor"},
    {"Wayland (client libraries)", "MIT", "https://wayland.freedesktop.org", "libwayland"},
    {"xkbcommon", "MIT", "https://xkbcommon.org", "libxkbcommon"},
    {"X.Org client libraries (Xlib, XCB)", "MIT / X11", "https://www.x.org",
     "libX11 libXau libXcursor libXdmcp libXext libXfixes libXi libXrandr libXrender libXss "
     "libxcb"},
    {"libdrm", "MIT", "https://gitlab.freedesktop.org/mesa/drm", "libdrm"},
    {"Mesa (libgbm, OpenGL drivers)", "MIT", "https://www.mesa3d.org", "libgbm"},
    {"Graphite2", "LGPL-2.1+ / MPL-1.1", "https://graphite.sil.org", "libgraphite2"},
    {"libthai / libdatrie", "LGPL-2.1+", "https://linux.thai.net/projects/libthai",
     "libthai libdatrie"},
    {"PCRE2", "BSD-3-Clause", "https://www.pcre.org", "libpcre2"},
    {"libffi", "MIT", "https://sourceware.org/libffi", "libffi"},
    {"libselinux", "Public Domain", "https://github.com/SELinuxProject/selinux", "libselinux"},
    {"util-linux (libblkid, libmount)", "LGPL-2.1+", "https://github.com/util-linux/util-linux",
     "libblkid libmount"},
    {"XZ Utils (liblzma)", "0BSD / Public Domain", "https://tukaani.org/xz", "liblzma"},
    {"Zstandard (libzstd)", "BSD-3-Clause / GPL-2", "https://facebook.github.io/zstd", "libzstd"},
    {"LZ4", "BSD-2-Clause", "https://lz4.org", "liblz4"},
    {"Brotli", "MIT", "https://github.com/google/brotli", "libbrotlicommon libbrotlidec"},
    {"libbsd / libmd", "BSD-3-Clause / ISC", "https://libbsd.freedesktop.org", "libbsd libmd"},
    {"libsodium", "ISC", "https://libsodium.org", "libsodium"},
    {"stb_vorbis", "Public Domain / MIT", "https://github.com/nothings/stb", "libstb"},
    {"GNU C Library", "LGPL-2.1+", "https://www.gnu.org/software/libc",
     "libc libm libpthread libdl librt ld-linux-x86-64"},
    {"GCC runtime (libstdc++, libgcc)", "GPL-3+ with GCC exception", "https://gcc.gnu.org",
     "libstdc++ libgcc_s"},
    {"Quorvale Software — Delvewick Soundtrack · Ashgrove Home", "CC BY 4.0", kMusicSite, ""},
    {"DejaVu Sans", "Bitstream Vera", "https://dejavu-fonts.github.io", ""},
    {"Noto Sans", "SIL OFL 1.1", "https://fonts.google.com/noto", ""},
};

double px(double k, double s) {
  return static_cast<double>(static_cast<long>(k * s + 0.5));
}

class Licenses : public app::Screen {
 public:
  void update(app::Ctx& ctx) override;
  // The backdrop is drawn first on every frame, over the whole window.
  bool coversWindow() const override { return true; }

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
                ui::textStyle(px(14, s), false, gfx::kUiText, cw, 1));
  y += 36 * s;
  gfx::drawText(cr, ctx.width / 2, y, std::string(T("licenses.bundled")) + " · Linux",
                ui::textStyle(px(15, s), true, gfx::kUiAmber, cw, 1));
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
                  ui::textStyle(px(12, s), false, gfx::kUiMuted, nameW));
    gfx::drawText(cr, x0 + cw - 16 * s, y + 16 * s, c.license,
                  ui::textStyle(px(14, s), false, gfx::kUiAmber, licenseW, 2));
    y += 60 * s;
  }
  ui::scrollEnd(ctx, scroll_, view, y - view.y);
  ui::end(focus_);
}

}  // namespace

bool credits(const Component& c, const std::string& libraryFile) {
  const std::string stem = libraryFile.substr(0, libraryFile.find(".so"));
  const std::string_view list = c.libraries;
  for (size_t at = 0; at < list.size();) {
    size_t end = list.find(' ', at);
    if (end == std::string_view::npos) end = list.size();
    const std::string_view name = list.substr(at, end - at);
    // "libpango" credits "libpango-1.0" but not "libpangocairo-1.0".
    if (stem.compare(0, name.size(), name) == 0 &&
        (stem.size() == name.size() || stem[name.size()] == '-')) {
      return true;
    }
    at = end + 1;
  }
  return false;
}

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
