// Stand-in for the settings until its screen is built.
#include "platform/i18n.h"
#include "screens/factory.h"
#include "screens/placeholder.h"

namespace screens {

std::unique_ptr<app::Screen> makeSettings() {
  return std::make_unique<Placeholder>(i18n::T("settings.title"));
}

}  // namespace screens
