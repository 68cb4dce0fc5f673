// Where a text may start a new line, by the line-breaking rules Pango keeps for the interface
// language: between words, between Han and kana characters, but never before closing marks such
// as "。" or "」" nor after opening ones such as "「". For the screens that set a text in a given
// number of lines themselves.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace gfx {

// The byte offsets inside text (neither 0 nor its end) where a new line may begin, in order.
// *offsets is cleared first and keeps its capacity; a text that is not UTF-8 has none.
void lineBreakOffsets(const std::string& text, std::vector<size_t>* offsets);

}  // namespace gfx
