// The single-instance lock in the data folder.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Keeps a second copy of the game from running on the same saves: an exclusive
// advisory lock on a lock file, held for the object's lifetime. The lock dies
// with its holder, so a stale file never blocks a start.
class SingleInstance {
 public:
  explicit SingleInstance(const std::string& path);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  std::int64_t fd = -1;   // open while the lock is held
  bool acquired = false;  // also true when no lock file could be made at all
  int otherPid = 0;       // the holder's process id when refused, 0 if unreadable
  std::string path;
};

}  // namespace platform
