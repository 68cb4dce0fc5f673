// The crash handler: a report written with async-signal-safe calls as a new file renamed over
// the old one, then the signal again.
#include "platform/crash.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/paths.h"

#ifndef QD_SUPPORT_EMAIL
#define QD_SUPPORT_EMAIL "absturz@delvewick.example"
#endif

namespace platform {

namespace {

constexpr const char* kTitle = "Quorvale Delvewick";
constexpr const char* kVersion = "1.0.1";
constexpr int kBuild = 1088;
constexpr const char* kClosing =
    "\nDiese Datei wird NICHT verschickt. Wenn du magst, schick sie an\n" QD_SUPPORT_EMAIL
    " \u2014 daraus laesst sich der Fehler finden.\n";

// Everything the handler touches is prepared here beforehand, in static
// storage, so that it needs neither allocation nor formatting.
volatile bool g_ready = false;
int g_headerLen = 0;
char g_context[192];
char g_header[512];
char g_path[512];
// The new report is written here first and then renamed over g_path.
char g_temp[512];

const char* signalText(int sig) {
  switch (sig) {
    case SIGILL:
      return "SIGILL (unerlaubter Befehl)\n";
    case SIGTRAP:
      return "SIGTRAP (fataler GLib-Fehler \u2014 fehlt eine Ressource?)\n";
    case SIGABRT:
      return "SIGABRT (abgebrochen)\n";
    case SIGBUS:
      return "SIGBUS (Busfehler)\n";
    case SIGFPE:
      return "SIGFPE (Rechenfehler)\n";
    case SIGSEGV:
      return "SIGSEGV (Zugriff auf fremden Speicher)\n";
    default:
      return "unbekanntes Signal\n";
  }
}

// Gives the piece up as soon as one write delivers less than one byte.
void writeAll(int fd, const char* data, size_t len) {
  while (len > 0) {
    const ssize_t n = ::write(fd, data, len);
    if (n < 1) return;
    data += n;
    len -= static_cast<size_t>(n);
  }
}

void writeText(int fd, const char* text) {
  writeAll(fd, text, std::strlen(text));
}

// A new file, never opened through a link or over anything that stands at the name. A
// leftover of a report that was cut off (or a link put there) is removed once, as a name: what
// a link points to stays as it is.
int openNewReport() {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(g_temp, kFlags, 0644);
  if (fd < 0 && errno == EEXIST && ::unlink(g_temp) == 0) fd = ::open(g_temp, kFlags, 0644);
  return fd;
}

extern "C" void onFatalSignal(int sig) {
  if (g_ready && g_path[0] != '\0') {
    const int fd = openNewReport();
    if (fd >= 0) {
      writeAll(fd, g_header, static_cast<size_t>(g_headerLen));
      writeText(fd, "Signal: ");
      writeText(fd, signalText(sig));
      if (g_context[0] != '\0') {
        writeText(fd, "Zuletzt: ");
        writeText(fd, g_context);
        writeText(fd, "\n");
      }
      writeText(fd, kClosing);
      ::fsync(fd);
      ::close(fd);
      // The rename replaces a link at the report's name with the report, never its target.
      if (::rename(g_temp, g_path) != 0) ::unlink(g_temp);
    }
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// The report's path in folder, when it fits into g_path whole: a path cut at the
// buffer's end would name another file.
bool setReportPath(const char* folder) {
  const int len =
      std::snprintf(g_path, sizeof g_path, "%s/%s_crash.txt", folder, paths::kFolderName);
  const int tempLen = std::snprintf(g_temp, sizeof g_temp, "%s.neu", g_path);
  if (len >= 0 && tempLen >= 0 && tempLen < static_cast<int>(sizeof g_temp)) return true;
  g_path[0] = '\0';
  g_temp[0] = '\0';
  return false;
}

}  // namespace

void installCrashHandler() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A relative runtime folder is invalid by the base-directory rules (it would follow the
  // working folder), and one too deep for the path falls back to the data folder too; when
  // neither fits, there is no report.
  if (runtime == nullptr || !paths::isAbsolute(runtime) || !setReportPath(runtime)) {
    setReportPath(paths::dataDir().c_str());
  }
  const int len = std::snprintf(g_header, sizeof g_header, "%s %s (Build %d)\n%s\n", kTitle,
                                kVersion, kBuild, "-----------------------------------------");
  // A header cut at the buffer's end is written as far as it goes.
  g_headerLen = std::clamp(len, 0, static_cast<int>(sizeof g_header) - 1);
  g_context[0] = '\0';
  g_ready = true;
  for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS, SIGTRAP}) {
    std::signal(sig, onFatalSignal);
  }
}

const char* crashSupportAddress() {
  return QD_SUPPORT_EMAIL;
}

void setCrashContext(const char* text) {
  if (text == nullptr) {
    g_context[0] = '\0';
    return;
  }
  std::snprintf(g_context, sizeof g_context, "%.120s", text);
}

}  // namespace platform
