// Stand-in for the mission gallery until its screen is built.
#include "platform/i18n.h"
#include "screens/factory.h"
#include "screens/placeholder.h"

namespace screens {

std::unique_ptr<app::Screen> makeGallery() {
  return std::make_unique<Placeholder>(i18n::T("gallery.title"));
}

}  // namespace screens
