// Stand-in for the main menu until its screen is built.
#include "app/options.h"
#include "screens/factory.h"
#include "screens/placeholder.h"

namespace screens {

std::unique_ptr<app::Screen> makeMenu() {
  return std::make_unique<Placeholder>(app::kTitle);
}

}  // namespace screens
