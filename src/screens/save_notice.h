// The notice about the saves that the screens around a flight show: a save that failed, one that
// was set aside at start and where it went, one that could not be read and is left alone.
#pragma once

#include "app/ctx.h"

namespace screens {

// Seconds a notice stays on screen before it counts as seen and goes.
constexpr double kNoticeSeenAfter = 8;

// Draws the notices still waiting in a small panel centred on centreX, at most width wide, its
// lower edge at bottom, and counts this frame's time towards their being seen. The first frame
// a notice is shown logs "[hinweis] <its text key>: <path>". Nothing is drawn when none waits.
void drawSaveNotices(app::Ctx& ctx, double centreX, double bottom, double width);

}  // namespace screens
