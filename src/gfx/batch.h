// Gathering of blits: while a batch is open, copies of one texture with one blend mode go out
// as one geometry call instead of one call each, and the picture stays that of the copies.
#pragma once

namespace gfx {

// Opens a batch (batches nest; the outermost end draws). Only renderers where a draw call is
// dear gather: on the software renderer blits keep drawing at once.
void gpuBatchBegin();
// Draws what was gathered and closes the innermost batch.
void gpuBatchEnd();

// A batch for the length of a scope.
struct GpuBatch {
  GpuBatch() { gpuBatchBegin(); }
  ~GpuBatch() { gpuBatchEnd(); }
  GpuBatch(const GpuBatch&) = delete;
  GpuBatch& operator=(const GpuBatch&) = delete;
};

}  // namespace gfx
