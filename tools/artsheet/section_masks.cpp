// Contact-sheet section: every effect mask, tinted on dark, and the vignette.
#include "gfx/paint/masks.h"
#include "sheet.h"

namespace {

void masks(artsheet::Sheet& s) {
  s.mask("glow", gfx::glowTexture());
  s.mask("flame", gfx::flameTexture(), 0xFF9A3C);
  s.mask("smoke", gfx::smokeTexture(), 0xB0B4BC);
  s.mask("spark", gfx::sparkTexture());
  s.mask("ring", gfx::ringTexture(), 0x7CC8FF);
  s.mask("cone", gfx::coneTexture(), 0xFFF2C8);
  s.mask("confetti", gfx::confettiTexture(), 0x6CE08A);
  s.mask("grain", gfx::grainTexture());
  s.mask("sparkle", gfx::sparkleTexture(), 0xFFFFFF);
  s.mask("hexShield", gfx::hexShieldTexture(), 0x5AD2FF);
  // Black darkening: on the checkerboard its corners show as the dark frame.
  s.sprite("vignette", gfx::vignetteTexture(320, 180));
}

}  // namespace

QD_ARTSHEET_SECTION("masks", masks);
