// Stand-in for the level choice until its screen is built.
#include "platform/i18n.h"
#include "screens/factory.h"
#include "screens/placeholder.h"

namespace screens {

std::unique_ptr<app::Screen> makeLevels() {
  return std::make_unique<Placeholder>(i18n::T("levels.title"));
}

}  // namespace screens
