// Stand-in for the ending until its screen is built.
#include "platform/i18n.h"
#include "screens/factory.h"
#include "screens/placeholder.h"

namespace screens {

std::unique_ptr<app::Screen> makeEnding(int) {
  return std::make_unique<Placeholder>(i18n::T("ending.title"));
}

}  // namespace screens
