// Immediate-mode widgets of namespace ui: every screen redraws its interface each frame with
// these calls; what persists between frames (the values and one Focus per screen or modal
// list) is the caller's. Lengths are logical pixels times Ctx::scale. Main thread only.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "app/ctx.h"
#include "gfx/draw.h"

namespace ui {

// Keyboard focus of one screen or modal list; zero when the screen is made. Focusable
// widgets number themselves in drawing order, which is therefore the keyboard order.
struct Focus {
  int index = 0;    // number of the focused widget
  int counter = 0;  // numbers handed out so far in this frame's pass
  int count = 0;    // numbers handed out in the previous frame's pass
};

enum class Style : int {
  Normal = 0,   // dark glossy button
  Primary = 1,  // orange: a screen's main action, the current choice of a list
  Ghost = 2,    // nearly transparent: back buttons and links
};

// Opens the focus pass of a frame: moves the focus at most one step each way, wrapping over
// last frame's widget count, and keeps it inside that count.
void begin(app::Ctx& ctx, Focus& focus);
void end(Focus& focus);

// True when activated this frame (Confirm on the focused button, or a click). A disabled
// button takes no focus number and never acts.
bool button(app::Ctx& ctx, Focus& focus, const gfx::Rect& r, const std::string& label, Style style,
            const std::string& subtitle = std::string(), bool enabled = true);
// True when *value was flipped: a click in the row, or Confirm, Left or Right while focused.
bool toggle(app::Ctx& ctx, Focus& focus, const gfx::Rect& row, const std::string& label,
            bool* value);
// *value in 0..1; true when it changed (drag on the track, Left and Right in steps of 0.1).
bool slider(app::Ctx& ctx, Focus& focus, const gfx::Rect& row, const std::string& label,
            double* value);
// A segmented control; true when *value (the selected index) changed.
bool choice(app::Ctx& ctx, Focus& focus, const gfx::Rect& row, const std::string& label,
            const std::vector<std::string>& options, int* value);
// The closed form of a list choice; true when activated, the caller then shows dropdownList
// and passes open = true while it does.
bool dropdown(app::Ctx& ctx, Focus& focus, const gfx::Rect& row, const std::string& label,
              const std::string& valueText, bool open);
// True when the user asked to go back: its button, or Back from anywhere.
bool backButton(app::Ctx& ctx, Focus& focus);

// The interface's text look, the one builder of the screens' styles: its font, shrinking to
// maxWidth (0: never) down to 0.6 of size, aligned by align (0 left, 1 centre, 2 right).
gfx::TextStyle textStyle(double size, bool bold, uint32_t color, double maxWidth = 0, int align = 0,
                         double alpha = 1);
void screenTitle(app::Ctx& ctx, const std::string& text);
// A padlock centred near (x, y).
void lockIcon(cairo_t* cr, double x, double y, double size);
// A dark translucent panel; alpha scales all of its paint.
void panel(cairo_t* cr, const gfx::Rect& r, double radius, double alpha);
// Darkens the whole overlay.
void dim(app::Ctx& ctx, double alpha);
// The text set in at most count lines into lines[0 .. count - 1], broken where the interface
// language lets a line break (gfx::lineBreakOffsets) nearest to even shares of its length, the
// blanks at each break dropped. Returns how many lines it made: fewer where the text has fewer
// places to break, 1 for a text that cannot be broken.
int breakLines(const std::string& text, int count, std::string* lines);
// breakLines into two lines; false where the text cannot be broken.
bool breakInTwo(const std::string& text, std::string* first, std::string* second);
// A note at (x, y) within style.maxWidth: one line when it fits at its size, else two lines
// lineStep (at least a legible line) apart, broken by breakInTwo, each shrunk to fit if it
// must and cut short where it still does not. A text that cannot be broken stays one line.
void noteText(cairo_t* cr, double x, double y, double lineStep, const std::string& text,
              const gfx::TextStyle& style);

// The translated pattern of key filled with n, through a bounded 256-byte buffer (a longer
// result is cut). Only for keys whose texts hold exactly one int conversion in every language.
std::string fmt(const char* key, int n);
// "m:ss" of the seconds to the nearest whole second; minutes do not wrap; 0 or less is "0:00".
std::string clock(double seconds);

}  // namespace ui
