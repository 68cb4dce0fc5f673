// File helpers for every service: read, write, sync, rename, folders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Thin file helpers that every service uses instead of touching the file system
// itself. They keep no state, never print and never throw: failure is the
// result. Paths are byte strings passed on unchanged.
namespace platform::fs {

// Reads the whole file into *out. A file that cannot be opened leaves *out as it
// was; after a read error *out holds the bytes read before it. Both give false.
bool readFile(const std::string& path, std::string* out);
// Writes data (any bytes) to path, creating or truncating it. True only when
// every byte was written and the file closed cleanly. Nothing is synced.
bool writeFile(const std::string& path, const std::string& data);
// Moves from over to in one step (both on the same file system).
bool replaceAtomic(const std::string& from, const std::string& to);
// Flushes the file's contents to the disk.
bool syncFile(const std::string& path);

// What readRegularFile found.
enum class ReadResult { Read, Missing, NotAFile, TooLarge, Failed };
// Reads a regular file of at most maxBytes into *out, through links, and opens nothing else: a
// FIFO would block the reader and a device might never end. NotAFile: a folder, FIFO, socket,
// device or a link that leads nowhere. Failed: it is a file but cannot be opened or read (no
// permission, an I/O error). *out holds the file only for Read.
ReadResult readRegularFile(const std::string& path, std::size_t maxBytes, std::string* out);

// What writeNewFile did.
enum class WriteResult { Written, Exists, Failed };
// Creates path as a new file (never through a link, never over anything that stands there:
// Exists, and that is left untouched), writes data and flushes it to the disk. Failed when a
// byte did not get written or the flush reports that data may be lost; a file system that
// cannot flush at all is no failure. A file that was made but not written whole is removed.
WriteResult writeNewFile(const std::string& path, const std::string& data);
// Flushes a folder's entries to the disk, so that a rename into it survives a power cut.
bool syncDir(const std::string& path);

// Creates path with all missing parents; true when it is a folder afterwards.
bool ensureDir(const std::string& path);
bool isDir(const std::string& path);
bool isFile(const std::string& path);
// Size of a regular file in bytes, −1 for anything else.
std::int64_t fileSize(const std::string& path);
// Removes a file, a link itself or an empty folder; true when something went.
bool remove(const std::string& path);
// Entry names (no folder part), sorted byte-wise; empty when it cannot be read.
std::vector<std::string> listDir(const std::string& path);

}  // namespace platform::fs
