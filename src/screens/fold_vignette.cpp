// The scene's vignette handed to the overlay where that shows the same picture.
#include "screens/fold_vignette.h"

#include "app/overlay.h"
#include "gfx/gpu.h"

namespace screens {

void foldVignette(app::Ctx& ctx, gfx::Scene& scene) {
  const gfx::Camera& cam = scene.camera();
  const bool fold = ctx.overlay != nullptr && !scene.flashing() &&
                    app::foldVignette(*ctx.overlay, cam.viewW, cam.viewH, gfx::gpuScale());
  scene.setVignetteElsewhere(fold);
  if (fold)
    scene.setVignetteInLightMap(&ctx.overlay->interfaceTiles, &ctx.overlay->vignetteInWorld);
  else
    scene.setVignetteInLightMap(nullptr, nullptr);
}

}  // namespace screens
