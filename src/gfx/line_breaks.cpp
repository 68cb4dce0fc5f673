// Line-break opportunities from Pango's break analysis under the interface language.
#include "gfx/line_breaks.h"

#include <pango/pango.h>

#include "platform/i18n.h"

namespace gfx {

void lineBreakOffsets(const std::string& text, std::vector<size_t>* offsets) {
  offsets->clear();
  const auto length = static_cast<gssize>(text.size());
  if (text.empty() || !g_utf8_validate(text.data(), length, nullptr)) return;
  const glong chars = g_utf8_strlen(text.data(), length);
  // One attribute per character and one for the end; kept between calls, as interface drawing
  // runs on one thread at a time.
  static std::vector<PangoLogAttr> attrs;
  attrs.resize(static_cast<size_t>(chars) + 1);
  PangoLanguage* language = pango_language_from_string(i18n::effectiveLanguage().c_str());
  pango_get_log_attrs(text.data(), static_cast<int>(length), -1, language, attrs.data(),
                      static_cast<int>(attrs.size()));
  const char* p = text.data();
  for (glong i = 1; i < chars; ++i) {
    p = g_utf8_next_char(p);
    if (attrs[static_cast<size_t>(i)].is_line_break) {
      offsets->push_back(static_cast<size_t>(p - text.data()));
    }
  }
}

}  // namespace gfx
