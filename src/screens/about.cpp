// Stand-in for the about screen until its screen is built.
#include "platform/i18n.h"
#include "screens/factory.h"
#include "screens/placeholder.h"

namespace screens {

std::unique_ptr<app::Screen> makeAbout() {
  return std::make_unique<Placeholder>(i18n::T("about.title"));
}

}  // namespace screens
