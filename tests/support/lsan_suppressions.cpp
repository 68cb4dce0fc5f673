// The system's D-Bus library, pulled in by SDL's start-up, keeps a buffer for
// the life of the process; it is not ours to free, so the leak checker of the
// sanitizer build is told to let it be.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}
