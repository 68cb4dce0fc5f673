// Stand-in for the hangar until its screen is built.
#include "platform/i18n.h"
#include "screens/factory.h"
#include "screens/placeholder.h"

namespace screens {

std::unique_ptr<app::Screen> makeHangar(int) {
  return std::make_unique<Placeholder>(i18n::T("hangar.title"));
}

}  // namespace screens
