// The synthesized sound: engine noise, effects and the music track.
#pragma once

#include <string>

// The game's one synthesizer: engine noise shaped by the thrust bits, up to 16
// synthesized sound effects and one looping music track, mixed on SDL's audio
// thread. Without a device (and without offline mode) every call is harmless.
namespace audio {

// Opens and starts the playback device; a second call keeps the first device.
void init();
// Closes the device and the music decoder.
void shutdown();
// Loads an Ogg Vorbis stereo track and loops it, fading in. Needs the device. A file over
// 64 MB is refused unread, as is one that is no regular file; what plays goes on.
void playMusic(const std::string& path);
// Effect volume (engine noise and effects), clamped to 0..1.
void setMasterVolume(double volume);
// Music volume, clamped to 0..1.
void setMusicVolume(double volume);
// Thrust bits (input::Action Up, Left, Right, Down) and nearness to the ground 0..1.
void setThrusters(unsigned mask, double groundLevel);

// Lets triggers work without a device and frees all voices (tests, tools).
void offlineBegin();
// Renders frames stereo frames of 32-bit floats into out, as the device would.
void offlineRender(float* out, int frames);

// Sound effects. Each starts one voice; the two warnings are called every frame
// and pace their own beeps.
void touchdown(double speed);
void landed();
void delivered();
void explosion();
void enemyDown();
void setFuelWarning(bool on);
void pickup();
void fanfare();
void hatch();
void setAlarm(bool on);
// share: damage taken divided by the maximum shield.
void hit(double share);
void enemyShot();
void enemyCharge();
void laser();
void arm();
void coin();
void jammer();
void gun();
void missileLaunch();
// One step of the XP count; n (0..9) picks the note of a rising scale.
void xpTick(int n);
// The two reward tunes: the short stepped one and the long rising one.
enum class Powerup { Short, Long };
void powerup(Powerup tune);

}  // namespace audio
