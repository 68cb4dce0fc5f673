// The statistics switch of the cache: "[malen]" lines for slow synchronous
// paints. The switch is read once per process, so each case runs in a child.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>

#include "gfx/gpu.h"
#include "support/child_process.h"
#include "support/gfx_harness.h"

namespace {

void slowPainter(cairo_t*, void* ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(*static_cast<int*>(ms)));
}

// Paints one slow and one quick texture and returns what went to stderr.
std::string paintInChild(const char* stats) {
  return qdtest::inChild([stats]() -> std::string {
    if (stats != nullptr) {
      setenv("TQDELVEWICK_STATS", stats, 1);
    } else {
      unsetenv("TQDELVEWICK_STATS");
    }
    qdtest::SoftCanvas canvas(8, 8);
    gfx::gpuInit(canvas.renderer());
    qdtest::StderrCapture err;
    int slow = 4, quick = 0;
    gfx::gpuTexture("slowOne", 40, 7, slowPainter, &slow);
    gfx::gpuTexture("quick", 4, 4, slowPainter, &quick);
    std::string out = err.text();
    gfx::gpuShutdown();
    return out;
  });
}

TEST(GpuStats, SlowPaintLineOnlyWithTheSwitch) {
  const std::regex line(R"(\[malen\] slowOne {10}40x7 {4} *[0-9]+\.[0-9] ms\n)");
  for (const char* value : {"", "0", "1"}) {
    const std::string out = paintInChild(value);
    EXPECT_TRUE(std::regex_search(out, line)) << "value '" << value << "': " << out;
    EXPECT_EQ(out.find("quick"), std::string::npos) << out;
  }
  EXPECT_EQ(paintInChild(nullptr).find("[malen]"), std::string::npos);
}

}  // namespace
