// The table of the licences screen, open to the tests that check what it lists.
#pragma once

#include <string>

namespace screens {

struct Component {
  const char* name;
  const char* license;
  const char* home;
  const char* libraries;  // the shared libraries it credits, blank-separated; "" for none
};

// Whether the row credits the shared library of this file name ("libpango-1.0.so.0").
bool credits(const Component& c, const std::string& libraryFile);

int componentCount();
const Component& component(int i);

}  // namespace screens
