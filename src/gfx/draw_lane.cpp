// The draw lane's thread: waits for a job, adopts the main thread's fonts, runs the job.
#include "gfx/draw_lane.h"

#include <pango/pangocairo.h>

#include <system_error>

namespace gfx {

DrawLane::DrawLane() {
  // pango's default font map is per thread: without this the lane would load every font again
  // and the text cache would mix layouts of two maps.
  fontMap_ = g_object_ref(pango_cairo_font_map_get_default());
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    // No thread: start() draws on the caller's thread instead.
  }
}

DrawLane::~DrawLane() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  g_object_unref(fontMap_);
}

void DrawLane::start(LaneJob job, void* data) {
  if (!thread_.joinable()) {
    job(data);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = job;
    data_ = data;
    busy_ = true;
  }
  wake_.notify_one();
}

void DrawLane::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return !busy_; });
}

void DrawLane::run() {
  pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(fontMap_));
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || job_ != nullptr; });
    if (job_ != nullptr) {
      const LaneJob job = job_;
      void* data = data_;
      job_ = nullptr;
      lock.unlock();
      job(data);
      lock.lock();
      busy_ = false;
      done_.notify_all();
      continue;
    }
    if (stop_) break;
  }
  // The lane's default map is the main thread's: let go of it before the thread ends.
  pango_cairo_font_map_set_default(nullptr);
}

}  // namespace gfx
