// The crash report left behind by a fatal signal.
#pragma once

// A short plain-text report left behind when the program dies of a fatal
// signal, in XDG_RUNTIME_DIR (else, when it is relative or that path is too long, the data
// folder) as "tqQuorvaleDelvewick_crash.txt". Each report is a new file renamed over the last
// one, so a link under that name is replaced, and what it pointed to keeps what it held.
namespace platform {

// Prepares the report's path and header and installs the handler for SIGSEGV,
// SIGABRT, SIGFPE, SIGILL, SIGBUS and SIGTRAP. Call once at start-up.
void installCrashHandler();
// Stores the last state line (its first 120 bytes); null clears it.
void setCrashContext(const char* text);
// The support address named in the report's closing note (a build setting).
const char* crashSupportAddress();

}  // namespace platform
