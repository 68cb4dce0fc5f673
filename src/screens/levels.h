// The level choice: the levels of the active difficulty in groups of ten, one per world, with
// the world's gravity, best times, locks and checks; a chosen level starts its flight.
#pragma once

#include <string>

#include "app/screen.h"
#include "app/scroll.h"
#include "app/widgets.h"

namespace screens {

class Levels : public app::Screen {
 public:
  ~Levels() override {}
  void update(app::Ctx& ctx) override;
  // The backdrop is drawn first on every frame, over the whole window.
  bool coversWindow() const override { return true; }

  ui::Focus focus;
  ui::Scroll scroll;
};

// The surface gravity as the list shows it, "1.62 m/s²", with the language's decimal separator.
std::string gravityText(double gravity);

}  // namespace screens
