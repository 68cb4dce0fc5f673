// Per-frame context upkeep.
#include "app/ctx.h"

namespace app {

// Resets the single-frame inputs; must run before polling, since mapEvent adds to wheel and keys.
void clearFrameInputs(Ctx& ctx) {
  ctx.focusLost = false;
  ctx.pause = false;
  ctx.restart = false;
  ctx.mousePressed = false;
  ctx.mouseReleased = false;
  ctx.clickTaken = false;
  ctx.keys.clear();
  ctx.wheel = 0;
}

}  // namespace app
