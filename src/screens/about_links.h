// The constant addresses the about screen opens. Nothing the user or a file supplies ever
// becomes part of an address handed to the desktop.
#pragma once

namespace screens {

// The maker's support address, set by the build (QD_SUPPORT_EMAIL).
const char* supportAddress();
// Hands a constant address to the desktop's default application; a failure changes nothing.
void openLink(const char* address);

inline constexpr const char* kMakerSite = "https://delvewick.example/";
inline constexpr const char* kMakerHost = "delvewick.example";
// The menu music is composed by the game's own generator, so its home is the maker's.
inline constexpr const char* kMusicSite = "https://delvewick.example/music/";
inline constexpr const char* kMusicHost = "delvewick.example/music";
inline constexpr const char* kMusicMaker = "Quorvale Software";
inline constexpr const char* kMusicAlbum = "Delvewick Soundtrack";
inline constexpr const char* kMusicTrack = "Ashgrove Home";

}  // namespace screens
