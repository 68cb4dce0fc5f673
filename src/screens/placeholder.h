// A stand-in for a screen that is not built yet: it shows the screen's title and goes back on
// Esc. Each screen's own unit replaces its use; this file goes when the last one has.
#pragma once

#include <string>

#include "app/screen.h"

namespace screens {

class Placeholder : public app::Screen {
 public:
  explicit Placeholder(std::string title) : title_(std::move(title)) {}
  void update(app::Ctx& ctx) override;

 private:
  std::string title_;
};

}  // namespace screens
