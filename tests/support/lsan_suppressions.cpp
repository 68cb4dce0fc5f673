// The system's D-Bus library, pulled in by SDL's start-up, keeps a buffer for
// the life of the process, and fontconfig keeps the font configuration and
// font patterns that pango matched for the life of the process; neither is
// ours to free, so the leak checker of the sanitizer build is told to let them be.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libfontconfig.so\n";
}
