// The command line of the game and the texts it prints for --version and --help.
#pragma once

namespace app {

inline constexpr const char* kTitle = "Quorvale Delvewick";
inline constexpr const char* kVersion = "1.0.1";
inline constexpr int kBuild = 1088;

struct Options {
  enum class Action { Run, Version, Help };
  Action action = Action::Run;
  bool fullscreen = false;
  int width = 0;  // both 0: no size requested
  int height = 0;
  bool sizeRequested() const { return width > 0 && height > 0; }
};

// Options act in order: --version and --help end the reading where they stand, a later valid
// --size replaces an earlier one, and --size always consumes the argument after it.
Options parseOptions(int argc, const char* const* argv);

// "Quorvale Delvewick 1.0.1 (Build 1088)\n"
const char* versionText();
// The version line followed by the option and test-switch lines.
const char* helpText();

}  // namespace app
