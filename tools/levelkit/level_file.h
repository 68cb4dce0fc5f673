// Reading one level text from disk for the level tools: only a regular file of a sane size.
#pragma once

#include <cstdint>
#include <string>

namespace levelkit {

// Far above the largest built-in level text (about 35 KB); anything bigger is not a level.
inline constexpr std::int64_t kMaxLevelFileBytes = 1 << 20;

// Reads the level text at path into *text. A folder, a FIFO, a device or a file larger than
// kMaxLevelFileBytes is refused without reading it (a FIFO would block, a device never ends).
// On failure *error names the reason in German and *text is left as it was.
bool readLevelFile(const std::string& path, std::string* text, std::string* error);

}  // namespace levelkit
