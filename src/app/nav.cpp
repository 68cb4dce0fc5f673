// The screen stack and its one pending request.
#include "app/nav.h"

#include <utility>
#include <vector>

namespace nav {

namespace {

// Keeps the open screens in an owning vector, the last on top, beside one slot that push, replace,
// pop and root overwrite. update runs the top screen, empties the slot, then changes the stack,
// building new screens through the factory, which must be set before that. A screen taken off
// leaves the vector first, so its destructor finds the stack without it.
enum Op : int { None = 0, Push = 1, Replace = 2, Pop = 3, Root = 4 };

struct Request {
  int op = None;
  Id id = Id::Menu;
  int arg = 0;
};

Request g_pending;
Factory g_factory = nullptr;

// Lives until after main returns, so screens must not touch SDL, cairo or the GPU when they go.
std::vector<std::unique_ptr<app::Screen>>& stack() {
  static std::vector<std::unique_ptr<app::Screen>> s;
  return s;
}

std::unique_ptr<app::Screen> make(Id id, int arg) {
  const int v = static_cast<int>(id);
  // An id outside the enum, such as 9 or -1, becomes Menu; arg is passed on unchanged.
  if (v < 0 || v > static_cast<int>(Id::Ending)) id = Id::Menu;
  return g_factory != nullptr ? g_factory(id, arg) : nullptr;
}

void append(Id id, int arg) {
  if (auto screen = make(id, arg)) stack().push_back(std::move(screen));
}

}  // namespace

void setFactory(Factory factory) {
  g_factory = factory;
}

void push(Id id, int arg) {
  g_pending = {Push, id, arg};
}
void replace(Id id, int arg) {
  g_pending = {Replace, id, arg};
}
void pop() {
  g_pending = {Pop, Id::Menu, 0};
}
void root(Id id, int arg) {
  g_pending = {Root, id, arg};
}

bool empty() {
  return stack().empty();
}

bool topCoversWindow() {
  const auto& s = stack();
  return !s.empty() && s.back()->coversWindow();
}

void update(app::Ctx& ctx) {
  auto& s = stack();
  if (!s.empty()) s.back()->update(ctx);

  // The slot is emptied before the request is applied, so one recorded by a screen being built,
  // destroyed or resumed below waits for the next update.
  const Request r = std::exchange(g_pending, Request{});
  switch (r.op) {
    case Push:
      append(r.id, r.arg);
      break;
    case Replace:
      if (!s.empty()) {
        // Out of the stack first, then gone, then the new one is built.
        std::unique_ptr<app::Screen> old = std::move(s.back());
        s.pop_back();
        old.reset();
      }
      append(r.id, r.arg);
      break;
    case Pop:
      // The last screen is not popped: it stays and quit is set. Otherwise at least one remains
      // after the removal, so back() is valid for resumed().
      if (s.size() <= 1) {
        ctx.quit = true;
      } else {
        std::unique_ptr<app::Screen> old = std::move(s.back());
        s.pop_back();
        old.reset();
        s.back()->resumed();
      }
      break;
    case Root:
      while (!s.empty()) {
        std::unique_ptr<app::Screen> old = std::move(s.back());
        s.pop_back();
        old.reset();
      }
      append(r.id, r.arg);
      break;
    default:
      break;
  }
}

void reset() {
  g_pending = Request{};
  auto& s = stack();
  while (!s.empty()) {
    std::unique_ptr<app::Screen> old = std::move(s.back());
    s.pop_back();
  }
}

}  // namespace nav
