// The table of the licences screen, open to the tests that check what it lists.
#pragma once

namespace screens {

struct Component {
  const char* name;
  const char* license;
  const char* home;
};

int componentCount();
const Component& component(int i);

}  // namespace screens
