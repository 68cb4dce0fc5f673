// Which of the flight's timed banners and which hint pill show in a frame, and their texts; the
// rules are kept apart from the drawing so they can be checked without looking at pixels.
#pragma once

#include <string>

namespace screens {

class Flight;

enum class Banner : int { Intro, Complete, NewArm, NewLaser, OutpostOpen, Toast, AllLost };
inline constexpr int kBannerKinds = 7;

struct ShownBanner {
  Banner which = Banner::Intro;
  double top = 0;   // top edge as a share of the frame height
  double fade = 1;  // 0..1, scales the text and its box
};

// The banners of this frame in drawing order (none while paused); returns how many.
int shownBanners(const Flight& f, ShownBanner (&out)[kBannerKinds]);
// The banner's title and subtitle in the interface language; subtitle is left empty when the
// banner has none. Both buffers are overwritten, keeping their room.
void bannerText(const Flight& f, Banner b, std::string& title, std::string& subtitle);
// The text key of this frame's hint pill, or nullptr when none shows.
const char* hintKey(const Flight& f);

}  // namespace screens
