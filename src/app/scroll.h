// Scroll areas and the modal list of namespace ui: an area clips and offsets the widgets drawn
// between scrollBegin and scrollEnd, scrolls by drag, wheel and keyboard focus, and tells the
// widgets how to test the pointer while it is open. Areas do not nest. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "app/ctx.h"
#include "app/widgets.h"
#include "gfx/draw.h"

namespace ui {

// One scroll area's state, owned by the screen; zero when the screen is made.
struct Scroll {
  double offset = 0;  // how far the content is scrolled up; 0 shows the top
  bool dragging = false;
  double dragStartY = 0;
  double dragStartOffset = 0;
  double dragDistance = 0;  // largest distance from dragStartY seen during this drag
};

// Handles drag and wheel, clips to the viewport (screen coordinates), shifts the drawing by the
// offset and opens the area.
void scrollBegin(app::Ctx& ctx, Scroll& scroll, const gfx::Rect& viewport);
// Ends the clip, scrolls the focused widget into view, clamps the offset, draws the bar and
// closes the area. contentHeight is measured from the viewport's top edge.
void scrollEnd(app::Ctx& ctx, Scroll& scroll, const gfx::Rect& viewport, double contentHeight);

// A modal grid of buttons over the dimmed screen: the chosen index, -2 to close without a
// choice (Back, or a click outside the panel), -1 when nothing happened. The caller wraps it
// in begin/end on the list's own Focus and keeps a Scroll for it.
int dropdownList(app::Ctx& ctx, Focus& focus, Scroll& scroll, const std::string& title,
                 const std::vector<std::string>& items, int current);

namespace detail {

// The pointer rules of the open area, for the widgets.
struct OpenArea {
  bool active = false;
  gfx::Rect viewport;  // screen coordinates
  double offset = 0;
  bool suppressed = false;  // a drag refuses this frame's clicks inside the area
  gfx::Rect focusRect;      // content coordinates
  bool focusSet = false;
};

OpenArea& openArea();

}  // namespace detail

}  // namespace ui
