// The single-instance lock in the data folder.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Keeps a second copy of the game from running on the same saves: an exclusive advisory lock
// on a lock file, and on the folder that holds it, kept for the object's lifetime. The lock
// dies with its holder, so a stale file never blocks a start.
class SingleInstance {
 public:
  explicit SingleInstance(const std::string& path);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  std::int64_t fd = -1;   // the lock file, open while the lock is held
  bool acquired = false;  // also true when no lock could be taken at all
  int otherPid = 0;       // the holder's process id when refused, 0 if unreadable
  std::string path;
  // The lock file's folder, locked beside the file, or in its place when the file cannot be
  // opened (a folder or a link under its name, another user's file). -1 when not held.
  std::int64_t folderFd = -1;
};

}  // namespace platform
