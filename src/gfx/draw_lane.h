// A thread of its own that draws one cairo job at a time beside the main thread, with the main
// thread's fonts: the flight draws its HUD there while the main thread sends the world to the GPU.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace gfx {

using LaneJob = void (*)(void* data);

class DrawLane {
 public:
  // Made on the main thread: the lane draws text with the font map this thread uses, so both
  // share one set of loaded fonts and every cached layout suits either.
  DrawLane();
  ~DrawLane();
  DrawLane(const DrawLane&) = delete;
  DrawLane& operator=(const DrawLane&) = delete;

  // Runs job(data) on the lane. The caller must not start another job before wait(), and must
  // not touch what the job reads or writes in between; wait() orders the job's effects before
  // everything the caller does after it. Without a thread (it could not be started) the job runs
  // right here.
  void start(LaneJob job, void* data);
  // Blocks until the started job is done; returns at once when none is running.
  void wait();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  LaneJob job_ = nullptr;
  void* data_ = nullptr;
  bool busy_ = false;
  bool stop_ = false;
  void* fontMap_ = nullptr;  // the main thread's PangoFontMap, referenced
  std::thread thread_;
};

}  // namespace gfx
