// Looks for a window by its title on the test's display, for end-to-end runs that must see
// whether something is on screen. Xlib is loaded at run time, as for the typed keys.
#pragma once

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace qdtest {

class XWindows {
 public:
  // False when the library or the display is missing.
  bool open() {
    const char* name = std::getenv("DISPLAY");
    lib_ = dlopen("libX11.so.6", RTLD_NOW);
    if (lib_ == nullptr || name == nullptr) return false;
    open_ = reinterpret_cast<decltype(open_)>(dlsym(lib_, "XOpenDisplay"));
    close_ = reinterpret_cast<decltype(close_)>(dlsym(lib_, "XCloseDisplay"));
    root_ = reinterpret_cast<decltype(root_)>(dlsym(lib_, "XDefaultRootWindow"));
    tree_ = reinterpret_cast<decltype(tree_)>(dlsym(lib_, "XQueryTree"));
    fetchName_ = reinterpret_cast<decltype(fetchName_)>(dlsym(lib_, "XFetchName"));
    free_ = reinterpret_cast<decltype(free_)>(dlsym(lib_, "XFree"));
    onError_ = reinterpret_cast<decltype(onError_)>(dlsym(lib_, "XSetErrorHandler"));
    if (!open_ || !close_ || !root_ || !tree_ || !fetchName_ || !free_ || !onError_) return false;
    // A window the tree listed may be gone by the time its title is asked for, when the box
    // closes: Xlib's own handler would end the whole test on that error.
    before_ = onError_(&ignore);
    dpy_ = open_(name);
    return dpy_ != nullptr;
  }
  ~XWindows() {
    if (dpy_ != nullptr) close_(dpy_);
    if (onError_ != nullptr) onError_(before_);
    if (lib_ != nullptr) dlclose(lib_);
  }

  // A window anywhere in the tree carries exactly this title (WM_NAME).
  bool titled(const std::string& title) { return dpy_ != nullptr && find(root_(dpy_), title); }

 private:
  bool find(unsigned long window, const std::string& title) {
    char* name = nullptr;
    if (fetchName_(dpy_, window, &name) != 0 && name != nullptr) {
      const bool match = title == name;
      free_(name);
      if (match) return true;
    }
    unsigned long root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (tree_(dpy_, window, &root, &parent, &children, &count) == 0) return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) found = find(children[i], title);
    if (children != nullptr) free_(children);
    return found;
  }

  static int ignore(void*, void*) { return 0; }

  // Xlib's own types stay out of the header: a display is an opaque pointer, a window an id.
  void* lib_ = nullptr;
  void* dpy_ = nullptr;
  void* (*open_)(const char*) = nullptr;
  int (*close_)(void*) = nullptr;
  unsigned long (*root_)(void*) = nullptr;
  int (*tree_)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**,
               unsigned*) = nullptr;
  int (*fetchName_)(void*, unsigned long, char**) = nullptr;
  int (*free_)(void*) = nullptr;
  using ErrorHandler = int (*)(void*, void*);
  ErrorHandler (*onError_)(ErrorHandler) = nullptr;
  ErrorHandler before_ = nullptr;
};

}  // namespace qdtest
