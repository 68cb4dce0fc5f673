// Stand-in for the flight until its screen is built.
#include <cstdio>

#include "platform/i18n.h"
#include "screens/factory.h"
#include "screens/placeholder.h"

namespace screens {

std::unique_ptr<app::Screen> makeFlight(int level) {
  char title[96];
  std::snprintf(title, sizeof title, i18n::T("level.title"), level);
  return std::make_unique<Placeholder>(title);
}

}  // namespace screens
