// The interface's colours, one per role, shared by the widgets, the HUD and the screens so that
// a caption, a focus ring or a credit count looks the same wherever it stands.
#pragma once

#include <cstdint>

namespace gfx {

// Body text on the dark panels: intros, notes, the rows of a card.
inline constexpr std::uint32_t kUiText = 0xC8D2E2;
// Labels and values that stand out from the body text.
inline constexpr std::uint32_t kUiBright = 0xEEF3FB;
// Captions, footers and secondary lines; the outline of a control at rest.
inline constexpr std::uint32_t kUiMuted = 0x9AA6BD;
// The accent: titles, the focus ring, the frame of what is chosen, a lit button's glow.
inline constexpr std::uint32_t kUiAccent = 0xFF8A2A;
// The pale rim of a lit or primary control, over the accent's glow.
inline constexpr std::uint32_t kUiLit = 0xFFE2B8;
// Headings inside a card or list, and notices that are no failure.
inline constexpr std::uint32_t kUiAmber = 0xFFB070;
// What the player has earned: credits, XP and the counts of the totals.
inline constexpr std::uint32_t kUiGold = 0xFFD24A;
// XP: its counter, the gains that fly into it and the ending's total.
inline constexpr std::uint32_t kUiXp = 0x6AFF9A;

}  // namespace gfx
