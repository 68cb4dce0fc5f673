// Stand-in for the licences until its screen is built.
#include "platform/i18n.h"
#include "screens/factory.h"
#include "screens/placeholder.h"

namespace screens {

std::unique_ptr<app::Screen> makeLicenses() {
  return std::make_unique<Placeholder>(i18n::T("licenses.title"));
}

}  // namespace screens
