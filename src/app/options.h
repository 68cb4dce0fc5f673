// The command line of the game and the texts it prints for --version and --help.
#pragma once

#include <string>
#include <vector>

#include "platform/product.h"

namespace app {

inline constexpr const char* kTitle = platform::kProductTitle;
inline constexpr int kBuild = platform::kProductBuild;

// The largest window side --size takes; a window of 8192 x 8192 already needs 256 MB a layer.
inline constexpr int kLargestSide = 8192;

struct Options {
  enum class Action { Run, Version, Help };
  Action action = Action::Run;
  bool fullscreen = false;
  int width = 0;  // both 0: no size requested
  int height = 0;
  std::string sizeText;  // the requested size as it was written, for naming it when dropped
  // What was read but not understood, each quoted as the player wrote it, with the reason
  // where one helps ("\"--size 600x600\" kleiner als 640x400"); the game starts all the same.
  std::vector<std::string> notUnderstood;
  bool sizeRequested() const { return width > 0 && height > 0; }
};

// Options act in order: --version and --help end the reading where they stand, a later valid
// --size replaces an earlier one, and --size always consumes the argument after it.
Options parseOptions(int argc, const char* const* argv);

// Takes back a requested size that the display or the renderer cannot give, naming it with
// the reason ("größer als der Bildschirm (1280x720)"); the game then starts as without it.
void dropSize(Options& options, const std::string& reason);

// The one line for standard error naming everything not understood, with the usage; empty
// when all was understood.
std::string notUnderstoodLine(const Options& options);

// "Quorvale Delvewick 1.0.1 (Build 1088)\n"
const std::string& versionText();
// The version line followed by the option and test-switch lines.
const std::string& helpText();

}  // namespace app
