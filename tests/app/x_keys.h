// Keys typed and the wheel turned on a display through the XTEST extension, for end-to-end runs
// on a server of their own. Both libraries are loaded at run time, so tests build without their
// development files and can skip where they are missing.
#pragma once

#include <dlfcn.h>

#include <string>

namespace qdtest {

class XKeys {
 public:
  // False when either library or the display is missing.
  bool open(const std::string& display) {
    lib_ = dlopen("libX11.so.6", RTLD_NOW);
    tst_ = dlopen("libXtst.so.6", RTLD_NOW);
    if (lib_ == nullptr || tst_ == nullptr) return false;
    open_ = reinterpret_cast<decltype(open_)>(dlsym(lib_, "XOpenDisplay"));
    close_ = reinterpret_cast<decltype(close_)>(dlsym(lib_, "XCloseDisplay"));
    keycode_ = reinterpret_cast<decltype(keycode_)>(dlsym(lib_, "XKeysymToKeycode"));
    keysym_ = reinterpret_cast<decltype(keysym_)>(dlsym(lib_, "XStringToKeysym"));
    sync_ = reinterpret_cast<decltype(sync_)>(dlsym(lib_, "XSync"));
    fakeKey_ = reinterpret_cast<decltype(fakeKey_)>(dlsym(tst_, "XTestFakeKeyEvent"));
    fakeButton_ = reinterpret_cast<decltype(fakeButton_)>(dlsym(tst_, "XTestFakeButtonEvent"));
    fakeMotion_ = reinterpret_cast<decltype(fakeMotion_)>(dlsym(tst_, "XTestFakeMotionEvent"));
    if (!open_ || !close_ || !keycode_ || !keysym_ || !sync_ || !fakeKey_ || !fakeButton_ ||
        !fakeMotion_) {
      return false;
    }
    dpy_ = open_(display.c_str());
    return dpy_ != nullptr;
  }
  ~XKeys() {
    if (dpy_ != nullptr) close_(dpy_);
    if (tst_ != nullptr) dlclose(tst_);
    if (lib_ != nullptr) dlclose(lib_);
  }

  // Presses and releases the key of an X keysym name such as "Escape" or "p".
  bool tap(const char* name) {
    const unsigned long sym = keysym_(name);
    const unsigned char code = sym != 0 ? keycode_(dpy_, sym) : 0;
    if (code == 0) return false;
    fakeKey_(dpy_, code, 1, 0);
    fakeKey_(dpy_, code, 0, 0);
    sync_(dpy_, 0);
    return true;
  }

  // Moves the pointer to (x, y) of the screen and turns the wheel towards the user that many
  // steps (X button 5), which scrolls a list down.
  void wheelDown(int x, int y, int steps) {
    fakeMotion_(dpy_, -1, x, y, 0);
    for (int i = 0; i < steps; ++i) {
      fakeButton_(dpy_, 5, 1, 0);
      fakeButton_(dpy_, 5, 0, 0);
    }
    sync_(dpy_, 0);
  }

 private:
  // Xlib's own types stay out of the header: a display is an opaque pointer here.
  void* lib_ = nullptr;
  void* tst_ = nullptr;
  void* dpy_ = nullptr;
  void* (*open_)(const char*) = nullptr;
  int (*close_)(void*) = nullptr;
  unsigned char (*keycode_)(void*, unsigned long) = nullptr;
  unsigned long (*keysym_)(const char*) = nullptr;
  int (*sync_)(void*, int) = nullptr;
  int (*fakeKey_)(void*, unsigned, int, unsigned long) = nullptr;
  int (*fakeButton_)(void*, unsigned, int, unsigned long) = nullptr;
  int (*fakeMotion_)(void*, int, int, int, unsigned long) = nullptr;
};

}  // namespace qdtest
