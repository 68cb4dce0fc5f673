// The vignette of a screen's scene laid in under the overlay's interface.
#pragma once

#include "app/ctx.h"
#include "scene/scene.h"

namespace screens {

// Every frame after the scene's update, before it draws and before the overlay is prepared: the
// overlay takes the scene's vignette under the interface, one full-window copy fewer on the
// renderer, unless the explosion's flash goes over it or there is no overlay to take it. Where it
// takes it, the scene may lay the vignette into its light map instead, in the tiles the interface
// left clear at the last upload, and the overlay's copy then leaves those tiles out.
void foldVignette(app::Ctx& ctx, gfx::Scene& scene);

}  // namespace screens
