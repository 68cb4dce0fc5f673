// The paint workers: one job queue under one mutex, one or two threads that
// paint unlocked on their own surfaces, and the main-thread pump that uploads.
#include "gfx/workers.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "gfx/gpu.h"
#include "gfx/gpu_state.h"

namespace gfx {

namespace {

struct AsyncJob {
  std::string key;
  int w = 0;
  int h = 0;
  double scale = 1.0;
  int64_t seq = 0;
  AsyncPaint paint;
  cairo_surface_t* surface = nullptr;
  // The texture byte order of the renderer it was queued for: the worker reorders the pixels
  // itself, which would otherwise hold up the main thread at the upload.
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  // Straight alpha for a renderer that refused premultiplied blending; also done on the worker.
  bool straight = false;
  CellMasks cells;  // found by the worker
  // The picture may be added: with straight alpha the worker keeps its premultiplied form too.
  bool addable = false;
  cairo_surface_t* added = nullptr;
};

void destroySurfaces(AsyncJob& job) {
  cairo_surface_destroy(job.surface);
  cairo_surface_destroy(job.added);
  job.surface = job.added = nullptr;
}

struct Async {
  std::mutex m;
  std::condition_variable cv;
  std::deque<AsyncJob> queue;
  std::deque<AsyncJob> done;
  std::set<std::string> pending;
  std::map<std::string, int64_t> dropped;
  int64_t seq = 0;
  std::vector<std::thread> threads;  // main thread only
  bool stop = false;
  int limit = 0;  // main thread only
};

Async& as() {
  static Async a;
  return a;
}

bool startsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

void paintJob(AsyncJob& job) {
  cairo_surface_t* surf = detail::makeSurface(job.w, job.h);
  if (surf == nullptr) return;  // the pump sees no surface and drops the job
  cairo_surface_set_device_scale(surf, job.scale, job.scale);
  cairo_t* cr = cairo_create(surf);
  job.paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surf);
  if (unsigned char* data = cairo_image_surface_get_data(surf)) {
    const int stride = cairo_image_surface_get_stride(surf);
    if (job.addable) job.added = detail::addedPixels(surf, job.w, job.h, job.format, job.straight);
    gpuConvertPixels(data, stride, data, stride, job.w, job.h, job.format, job.straight);
    job.cells = detail::cellMasks(data, stride, job.w, job.h);
  }
  job.surface = surf;
}

void worker() {
  Async& a = as();
  for (;;) {
    AsyncJob job;
    {
      std::unique_lock lock(a.m);
      a.cv.wait(lock, [&] { return a.stop || !a.queue.empty(); });
      if (a.stop) return;
      job = std::move(a.queue.front());
      a.queue.pop_front();
    }
    paintJob(job);
    std::lock_guard lock(a.m);
    a.done.push_back(std::move(job));
  }
}

// Starts the workers when none run; false when not one could be started.
bool ensureWorkers() {
  Async& a = as();
  if (!a.threads.empty()) return true;
  a.stop = false;
  int n = detail::workerCountFor(std::thread::hardware_concurrency());
  if (a.limit > 0) n = std::min(n, a.limit);
  for (int i = 0; i < n; ++i) {
    try {
      a.threads.emplace_back(worker);
    } catch (const std::system_error& e) {
      std::fprintf(stderr, "[malen] Malfaden startet nicht: %s\n", e.what());
      break;
    }
  }
  return !a.threads.empty();
}

}  // namespace

namespace detail {

int workerCountFor(unsigned hardwareThreads) {
  return hardwareThreads > 2 ? 2 : 1;
}

void setWorkerLimit(int n) {
  as().limit = n;
}

int runningWorkers() {
  return static_cast<int>(as().threads.size());
}

int asyncFinished() {
  Async& a = as();
  std::lock_guard lock(a.m);
  return static_cast<int>(a.done.size());
}

void stopWorkers() {
  Async& a = as();
  {
    std::lock_guard lock(a.m);
    a.stop = true;
  }
  a.cv.notify_all();
  for (std::thread& t : a.threads) t.join();
  a.threads.clear();
  for (AsyncJob& job : a.done) destroySurfaces(job);
  a.done.clear();
  a.queue.clear();
  a.pending.clear();
}

}  // namespace detail

void gpuPaintAsync(const std::string& key, int w, int h, AsyncPaint paint, bool urgent,
                   bool addable) {
  if (gpuRenderer() == nullptr || w <= 0 || h <= 0 || !paint) return;
  if (detail::tooLarge(w, h) || gpuHas(key, w, h)) return;
  // With no worker running a queued job would never be painted.
  if (!ensureWorkers()) return;
  Async& a = as();
  std::unique_lock lock(a.m);
  if (a.pending.insert(key).second) {
    const detail::State& st = detail::st();
    AsyncJob job{key,     w,         h,           gpuScale(), ++a.seq, std::move(paint),
                 nullptr, st.format, st.straight, {},         addable};
    if (urgent) {
      a.queue.push_front(std::move(job));
    } else {
      a.queue.push_back(std::move(job));
    }
    lock.unlock();
    a.cv.notify_one();
    return;
  }
  if (!urgent) return;
  for (auto it = a.queue.begin(); it != a.queue.end(); ++it) {
    if (it->key == key) {
      AsyncJob job = std::move(*it);
      a.queue.erase(it);
      a.queue.push_front(std::move(job));
      return;
    }
  }
}

int gpuPumpAsync(int budget, double maxMs) {
  Async& a = as();
  const auto t0 = std::chrono::steady_clock::now();
  int uploaded = 0;
  for (int taken = 0; taken < budget; ++taken) {
    // After the first upload the clock may end the pass: one upload is a few milliseconds on a
    // software GL, and the rest wait for the next frame rather than stretch this one.
    if (uploaded > 0 && maxMs > 0 &&
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() >=
            maxMs)
      break;
    AsyncJob job;
    {
      std::lock_guard lock(a.m);
      if (a.done.empty()) break;
      job = std::move(a.done.front());
      a.done.pop_front();
      a.pending.erase(job.key);
      for (const auto& [prefix, dropSeq] : a.dropped) {
        if (job.seq < dropSeq && startsWith(job.key, prefix)) {
          destroySurfaces(job);
          break;
        }
      }
    }
    if (job.surface == nullptr) continue;
    // Made for another renderer's textures: painted again when next asked for.
    if (gpuRenderer() != nullptr && job.format == detail::st().format &&
        job.straight == detail::st().straight) {
      if (SDL_Texture* tex = detail::uploadSurface(job.surface, job.w, job.h, true, job.added)) {
        detail::store(job.key, tex, job.w, job.h, job.cells);
        ++uploaded;
      }
    }
    destroySurfaces(job);
  }
  return uploaded;
}

void gpuDropPrefix(const std::string& prefix) {
  Async& a = as();
  {
    std::lock_guard lock(a.m);
    a.dropped[prefix] = ++a.seq;
    for (auto it = a.queue.begin(); it != a.queue.end();) {
      if (startsWith(it->key, prefix)) {
        a.pending.erase(it->key);
        it = a.queue.erase(it);
      } else {
        ++it;
      }
    }
  }
  detail::flushBatch();
  auto& textures = detail::st().textures;
  for (auto it = textures.lower_bound(prefix);
       it != textures.end() && startsWith(it->first, prefix);) {
    detail::destroyTexture(it->second.tex);
    it = textures.erase(it);
  }
}

int gpuAsyncQueued() {
  Async& a = as();
  std::lock_guard lock(a.m);
  return static_cast<int>(a.pending.size());
}

bool gpuAsyncBusy(const std::string& key) {
  Async& a = as();
  std::lock_guard lock(a.m);
  return a.pending.count(key) != 0;
}

}  // namespace gfx
