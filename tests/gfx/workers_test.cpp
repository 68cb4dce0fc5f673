// Paint workers: queue order, dedup, pump budget, drops while painting,
// shutdown with work in flight and restart. Workers are held at gates so that
// the order of events is fixed; every wait has a time-out.
#include "gfx/workers.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gfx/gpu.h"
#include "gfx/gpu_state.h"
#include "support/child_process.h"
#include "support/gfx_harness.h"

namespace {

using namespace std::chrono_literals;

// A door the paint functions wait at, and a log of the keys that started.
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  std::vector<std::string> started;

  void release() {
    {
      std::lock_guard lock(m);
      open = true;
    }
    cv.notify_all();
  }
  void pass(const std::string& key) {
    std::unique_lock lock(m);
    started.push_back(key);
    cv.notify_all();
    cv.wait_for(lock, 10s, [&] { return open; });
  }
  bool waitStarted(size_t n) {
    std::unique_lock lock(m);
    return cv.wait_for(lock, 10s, [&] { return started.size() >= n; });
  }
  std::vector<std::string> log() {
    std::lock_guard lock(m);
    return started;
  }
};

// Polls a condition of the main thread's view (pump results) with a time-out.
template <typename Pred>
bool eventually(Pred pred) {
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

gfx::AsyncPaint through(std::shared_ptr<Gate> gate, std::string key) {
  return [gate, key](cairo_t* cr) {
    gate->pass(key);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  };
}

class Workers : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::gpuSetScale(1);
    gfx::gpuInit(canvas.renderer());
  }
  void TearDown() override {
    for (auto& g : blockers) g->release();
    gfx::gpuShutdown();
  }
  // Occupies every worker with a paint held at its own gate.
  void occupyWorkers() {
    gfx::gpuPaintAsync("block0", 4, 4, through(block(), "block0"), false);
    ASSERT_TRUE(blockers[0]->waitStarted(1));
    for (int i = 1; i < gfx::detail::runningWorkers(); ++i) {
      const std::string key = "block" + std::to_string(i);
      gfx::gpuPaintAsync(key, 4, 4, through(block(), key), false);
      ASSERT_TRUE(blockers[i]->waitStarted(1));
    }
  }
  std::shared_ptr<Gate> block() { return blockers.emplace_back(std::make_shared<Gate>()); }
  // Lets every blocker but the first finish; the first worker stays held.
  void freeAllButOne() {
    for (size_t i = 1; i < blockers.size(); ++i) blockers[i]->release();
  }

  qdtest::SoftCanvas canvas{16, 16};
  std::vector<std::shared_ptr<Gate>> blockers;
};

TEST(WorkerCount, OneOnSmallMachinesElseTwo) {
  const struct {
    unsigned hw;
    int want;
  } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {64, 2}};
  for (const auto& c : cases) EXPECT_EQ(gfx::detail::workerCountFor(c.hw), c.want) << c.hw;
}

TEST_F(Workers, IgnoredWithoutRendererOrSize) {
  auto gate = std::make_shared<Gate>();
  gate->release();
  gfx::gpuPaintAsync("a", 0, 4, through(gate, "a"), false);
  gfx::gpuPaintAsync("a", 4, -1, through(gate, "a"), true);
  EXPECT_EQ(gfx::gpuAsyncQueued(), 0);
  EXPECT_EQ(gfx::detail::runningWorkers(), 0);  // no threads for nothing
  gfx::gpuShutdown();
  gfx::gpuPaintAsync("a", 4, 4, through(gate, "a"), false);
  EXPECT_EQ(gfx::gpuAsyncQueued(), 0);
}

TEST_F(Workers, SameKeyQueuesOnceAndUrgentRepeatJumpsTheQueue) {
  occupyWorkers();
  auto gate = std::make_shared<Gate>();
  gate->release();
  for (const char* k : {"A", "B", "C"}) gfx::gpuPaintAsync(k, 4, 4, through(gate, k), false);
  gfx::gpuPaintAsync("A", 4, 4, through(gate, "A-again"), false);
  gfx::gpuPaintAsync("B", 8, 8, through(gate, "B-again"), true);  // moved, not repainted
  EXPECT_EQ(gfx::gpuAsyncQueued(), 3 + gfx::detail::runningWorkers());
  EXPECT_TRUE(gfx::gpuAsyncBusy("B"));

  // One worker stays held (unless it is the only one), so one paints them in queue order.
  freeAllButOne();
  if (blockers.size() == 1) blockers[0]->release();
  ASSERT_TRUE(gate->waitStarted(3));
  EXPECT_EQ(gate->log(), (std::vector<std::string>{"B", "A", "C"}));
  blockers[0]->release();
  ASSERT_TRUE(eventually([&] {
    gfx::gpuPumpAsync(16);
    return gfx::gpuAsyncQueued() == 0;
  }));
  EXPECT_TRUE(gfx::gpuHas("B", 4, 4));  // the first request's size
  EXPECT_EQ(gate->log().size(), 3u);
}

TEST_F(Workers, PumpTakesTheOldestUpToItsBudget) {
  occupyWorkers();
  const int held = static_cast<int>(blockers.size());
  auto gate = std::make_shared<Gate>();
  gate->release();
  for (const char* k : {"t1", "t2", "t3"}) gfx::gpuPaintAsync(k, 4, 4, through(gate, k), false);
  // One worker stays held (unless it is the only one), so the jobs finish in queue order.
  freeAllButOne();
  const int freed = held == 1 ? 1 : held - 1;
  if (held == 1) blockers[0]->release();
  ASSERT_TRUE(eventually([&] { return gfx::detail::asyncFinished() == freed + 3; }));
  EXPECT_EQ(gfx::gpuPumpAsync(0), 0);
  EXPECT_EQ(gfx::gpuPumpAsync(-3), 0);
  EXPECT_EQ(gfx::detail::asyncFinished(), freed + 3);
  EXPECT_EQ(gfx::gpuPumpAsync(freed), freed);  // the blockers finished first
  EXPECT_EQ(gfx::gpuPumpAsync(2), 2);
  EXPECT_TRUE(gfx::gpuHas("t1", 4, 4));
  EXPECT_TRUE(gfx::gpuHas("t2", 4, 4));
  EXPECT_FALSE(gfx::gpuHas("t3", 4, 4));
  EXPECT_TRUE(gfx::gpuAsyncBusy("t3"));
  EXPECT_EQ(gfx::gpuPumpAsync(2), 1);
  EXPECT_TRUE(gfx::gpuHas("t3", 4, 4));
  EXPECT_FALSE(gfx::gpuAsyncBusy("t3"));
}

TEST_F(Workers, PumpClockStopsAfterTheFirstUploadOnly) {
  auto gate = std::make_shared<Gate>();
  gate->release();
  for (const char* k : {"c1", "c2", "c3"}) gfx::gpuPaintAsync(k, 4, 4, through(gate, k), false);
  ASSERT_TRUE(eventually([] { return gfx::detail::asyncFinished() == 3; }));
  // A spent clock still lets one upload through, or a slow machine would never catch up.
  EXPECT_EQ(gfx::gpuPumpAsync(6, 1e-9), 1);
  EXPECT_EQ(gfx::gpuAsyncQueued(), 2);
  // A clock of 0 is no clock: the count alone limits the pass.
  EXPECT_EQ(gfx::gpuPumpAsync(6, 0), 2);
  EXPECT_EQ(gfx::gpuAsyncQueued(), 0);
  for (const char* k : {"c1", "c2", "c3"}) EXPECT_TRUE(gfx::gpuHas(k, 4, 4)) << k;
}

TEST_F(Workers, DropWhilePaintingDiscardsTheResult) {
  auto held = block();
  gfx::gpuPaintAsync("terrain:1:2", 8, 8, through(held, "terrain:1:2"), false);
  ASSERT_TRUE(held->waitStarted(1));
  gfx::gpuDropPrefix("terrain:");
  EXPECT_EQ(gfx::gpuAsyncQueued(), 1);  // still counted until the pump sees it
  held->release();
  ASSERT_TRUE(eventually([] { return gfx::detail::asyncFinished() == 1; }));
  EXPECT_EQ(gfx::gpuPumpAsync(6), 0);
  EXPECT_EQ(gfx::gpuAsyncQueued(), 0);
  EXPECT_FALSE(gfx::gpuHas("terrain:1:2", 8, 8));

  // Queued after the drop: uploaded normally.
  auto open = std::make_shared<Gate>();
  open->release();
  gfx::gpuPaintAsync("terrain:1:2", 8, 8, through(open, "again"), false);
  ASSERT_TRUE(eventually([] { return gfx::gpuPumpAsync(6) == 1; }));
  EXPECT_TRUE(gfx::gpuHas("terrain:1:2", 8, 8));
}

TEST_F(Workers, DropRemovesQueuedJobsAndCachedTexturesOfThePrefixOnly) {
  occupyWorkers();
  auto gate = std::make_shared<Gate>();
  gate->release();
  gfx::gpuPaintAsync("terrain:5:5", 4, 4, through(gate, "terrain:5:5"), false);
  gfx::gpuPaintAsync("sky-late", 4, 4, through(gate, "sky-late"), false);
  for (const char* k : {"terrain:", "terrain:0:0", "terrai", "sky"}) {
    gfx::gpuTexture(
        k, 2, 2, [](cairo_t*, void*) {}, nullptr);
  }
  gfx::gpuDropPrefix("terrain:");
  EXPECT_FALSE(gfx::gpuAsyncBusy("terrain:5:5"));
  EXPECT_TRUE(gfx::gpuAsyncBusy("sky-late"));
  EXPECT_FALSE(gfx::gpuHas("terrain:", 2, 2));
  EXPECT_FALSE(gfx::gpuHas("terrain:0:0", 2, 2));
  EXPECT_TRUE(gfx::gpuHas("terrai", 2, 2));
  EXPECT_TRUE(gfx::gpuHas("sky", 2, 2));
}

TEST_F(Workers, CachedKeyAtTheSameSizeIsNotQueuedAtAnotherItIsReplaced) {
  gfx::gpuTexture(
      "tile", 4, 4, [](cairo_t*, void*) {}, nullptr);
  auto gate = std::make_shared<Gate>();
  gate->release();
  gfx::gpuPaintAsync("tile", 4, 4, through(gate, "same"), false);
  EXPECT_EQ(gfx::gpuAsyncQueued(), 0);
  gfx::gpuPaintAsync("tile", 6, 6, through(gate, "bigger"), true);
  EXPECT_EQ(gfx::gpuAsyncQueued(), 1);
  ASSERT_TRUE(eventually([] { return gfx::gpuPumpAsync(6) == 1; }));
  EXPECT_TRUE(gfx::gpuHas("tile", 6, 6));
  EXPECT_EQ(gfx::detail::st().textures.count("tile"), 1u);
}

TEST_F(Workers, ShutdownWithWorkInFlightThenRestart) {
  auto held = block();
  gfx::gpuPaintAsync("running", 8, 8, through(held, "running"), false);
  ASSERT_TRUE(held->waitStarted(1));
  auto never = std::make_shared<Gate>();
  for (int i = 0; i < 5; ++i) {
    const std::string k = "queued" + std::to_string(i);
    gfx::gpuPaintAsync(k, 8, 8, through(never, k), false);
  }
  // The held paints finish while the shutdown waits for them.
  std::thread opener([held, never] {
    std::this_thread::sleep_for(20ms);
    held->release();
    never->release();
  });
  gfx::gpuShutdown();
  opener.join();
  EXPECT_EQ(gfx::detail::runningWorkers(), 0);
  EXPECT_EQ(gfx::gpuAsyncQueued(), 0);
  EXPECT_EQ(gfx::detail::asyncFinished(), 0);
  EXPECT_LE(never->log().size(), 2u);  // a second worker may have taken one or two

  gfx::gpuInit(canvas.renderer());
  auto open = std::make_shared<Gate>();
  open->release();
  gfx::gpuPaintAsync("after", 8, 8, through(open, "after"), false);
  EXPECT_GE(gfx::detail::runningWorkers(), 1);
  ASSERT_TRUE(eventually([] { return gfx::gpuPumpAsync(6) == 1; }));
  EXPECT_TRUE(gfx::gpuHas("after", 8, 8));
}

TEST_F(Workers, UploadedTextureHoldsThePaintAtTheQueuedScale) {
  gfx::gpuSetScale(2);
  auto open = std::make_shared<Gate>();
  open->release();
  // A 1 x 1 logical square at scale 2 covers 2 x 2 pixels.
  gfx::gpuPaintAsync(
      "dot", 4, 4,
      [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_rectangle(cr, 0, 0, 1, 1);
        cairo_fill(cr);
      },
      false);
  gfx::gpuSetScale(1);
  ASSERT_TRUE(eventually([] { return gfx::gpuPumpAsync(6) == 1; }));
  SDL_Texture* t = gfx::detail::st().textures.at("dot").tex;
  canvas.clear(0, 0, 0);
  SDL_RenderCopy(canvas.renderer(), t, nullptr, nullptr);  // 4 x 4 onto 16 x 16: 4 per pixel
  EXPECT_GT(canvas.pixel(6, 6).r, 200);
  EXPECT_LT(canvas.pixel(9, 9).r, 50);
}

// GL keeps its textures red first in memory: the worker reorders what it painted, and the
// upload must then send it as it is, neither unordered nor swapped twice.
TEST(WorkersOnGl, PaintedColoursSurviveTheWorkersReordering) {
  const std::string report = qdtest::inChild([]() -> std::string {
    qdtest::GlCanvas canvas(16, 16);
    if (!canvas.ok()) return "skip: " + canvas.why();
    gfx::gpuSetScale(1);
    gfx::gpuInit(canvas.renderer());
    gfx::gpuPaintAsync(
        "halves", 4, 4,
        [](cairo_t* cr) {
          cairo_set_source_rgb(cr, 1, 0, 0);
          cairo_rectangle(cr, 0, 0, 2, 4);
          cairo_fill(cr);
          cairo_set_source_rgb(cr, 0, 0, 1);
          cairo_rectangle(cr, 2, 0, 2, 4);
          cairo_fill(cr);
        },
        false);
    std::string r;
    if (!eventually([] { return gfx::gpuPumpAsync(6) == 1; })) r = "never uploaded";
    if (r.empty()) {
      canvas.clear(0, 0, 0);
      SDL_RenderCopy(canvas.renderer(), gfx::detail::st().textures.at("halves").tex, nullptr,
                     nullptr);
      const auto left = canvas.pixel(3, 8), right = canvas.pixel(12, 8);
      if (left.r < 200 || left.b > 50) r += "left half not red; ";
      if (right.b < 200 || right.r > 50) r += "right half not blue; ";
    }
    gfx::gpuShutdown();
    return r;
  });
  if (report.rfind("skip: ", 0) == 0) GTEST_SKIP() << report;
  EXPECT_EQ(report, "");
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Leaves too little address space for a thread's stack, then asks for a paint.
// Runs in a fresh copy of this program: a process that has joined threads
// keeps their stacks for reuse, and a new thread would not need any memory.
TEST(WorkersStart, ThreadStartFailureQueuesNothing) {
  if (std::getenv("QD_THREADLESS_CHILD") == nullptr) {
    EXPECT_EQ(qdtest::inChild([]() -> std::string {
                setenv("QD_THREADLESS_CHILD", "1", 1);
                ::execl("/proc/self/exe", "workers_test", "--gtest_filter=WorkersStart.*", nullptr);
                return "exec failed";
              }),
              "");
    return;
  }
  qdtest::SoftCanvas canvas(8, 8);
  gfx::gpuInit(canvas.renderer());
  rlimit lim{};
  getrlimit(RLIMIT_AS, &lim);
  long pages = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  lim.rlim_cur = static_cast<rlim_t>(pages) * 4096 + (256 << 10);
  ASSERT_EQ(setrlimit(RLIMIT_AS, &lim), 0);
  qdtest::StderrCapture err;
  gfx::gpuPaintAsync(
      "k", 4, 4, [](cairo_t*) {}, false);
  const std::string out = err.text();
  EXPECT_EQ(gfx::gpuAsyncQueued(), 0);
  EXPECT_EQ(gfx::detail::runningWorkers(), 0);
  EXPECT_NE(out.find("[malen] "), std::string::npos) << out;
  gfx::gpuShutdown();
}
#endif

}  // namespace
