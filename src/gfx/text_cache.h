// What the text layout cache has built so far; for tests of its reuse rules.
#pragma once

namespace gfx::detail {

struct TextCacheCounts {
  int layouts = 0;       // Pango layouts made (one per new cairo context)
  int descriptions = 0;  // font descriptions built (style or size changed)
};

TextCacheCounts textCacheCounts();

}  // namespace gfx::detail
