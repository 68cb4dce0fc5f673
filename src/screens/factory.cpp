// nav::Id to screen.
#include "screens/factory.h"

namespace screens {

// Hands the caller an owned screen for the id. arg reaches settings, hangar, flight and ending,
// where it means something different each time; the other screens ignore it.
std::unique_ptr<app::Screen> make(nav::Id id, int arg) {
  switch (id) {
    case nav::Id::Settings:
      return makeSettings(arg);
    case nav::Id::About:
      return makeAbout();
    case nav::Id::Licenses:
      return makeLicenses();
    case nav::Id::Levels:
      return makeLevels();
    case nav::Id::Hangar:
      return makeHangar(arg);
    case nav::Id::Gallery:
      return makeGallery();
    case nav::Id::Flight:
      return makeFlight(arg);
    case nav::Id::Ending:
      return makeEnding(arg);
    case nav::Id::Menu:
    default:
      return makeMenu();
  }
}

}  // namespace screens
