// The product's name, version and build number, as the window title, the version line and the
// console show them.
#pragma once

namespace platform {

inline constexpr const char* kProductTitle = "Quorvale Delvewick";
inline constexpr const char* kProductVersion = "1.0.1";
inline constexpr int kProductBuild = 1088;

}  // namespace platform
