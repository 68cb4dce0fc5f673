// The kinds of copy a flight draws, each made once at a pixel's size while the flight's cover
// hides the screen: a software GL builds a pixel program the first time it meets a blend, a kind
// of texture (each side a power of two or not) or a target, which holds up that frame by up to a
// tenth of a second. Under the cover nobody sees it; right after, the player would.
#pragma once

namespace gfx {

// Draws the next few kinds at the top-left pixel, for a frame whose picture is covered after
// it; true while kinds are left. Counted per renderer; nothing to do on the software renderer,
// which builds no programs.
bool gpuWarmUpStep();

}  // namespace gfx
