// "Ashgrove Home", the menu piece: 80 s at 60 beats a minute in D major, ten
// chords of two bars each. Every note and every echo is written modulo the
// length of the piece, so the tail of the last chord sounds under the first one
// and the loop has no joint to hear.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/angles.h"
#include "musicgen.h"

namespace musicgen {
namespace {

using core::kPi;
constexpr double kBeat = 1.0;  // seconds
constexpr int kBeatsPerChord = 8;
constexpr int kChords = 10;
constexpr double kLength = kChords * kBeatsPerChord * kBeat;
constexpr int kFrames = static_cast<int>(kLength * kRate);

struct Chord {
  int bass;                  // MIDI note of the bass
  std::array<int, 5> notes;  // MIDI notes of the pad, low to high
};

// Dmaj9 Bm9 Gmaj13 Asus(6) F#m7 Gmaj9 Em9 A7sus4 Bm11 Gmaj7#11, back to Dmaj9.
constexpr Chord kChordsTable[kChords] = {
    {38, {50, 57, 61, 64, 66}}, {35, {47, 54, 57, 61, 62}}, {43, {43, 50, 54, 59, 64}},
    {45, {45, 52, 54, 59, 62}}, {42, {42, 49, 52, 57, 61}}, {43, {43, 50, 54, 57, 59}},
    {40, {40, 47, 50, 54, 55}}, {45, {45, 52, 55, 59, 62}}, {35, {47, 54, 57, 62, 64}},
    {43, {43, 50, 54, 59, 61}},
};

// Arpeggio steps per chord, in eighth notes: an index into the chord's upper
// four notes (raised an octave), 4 and 5 for the lowest two an octave higher, -1 a rest.
constexpr int kArpSteps = 16;
constexpr int kArpPattern[2][kArpSteps] = {
    {1, 2, 3, 4, 2, -1, 3, 1, 2, 4, 5, 3, -1, 2, 1, -1},
    {1, 3, 2, 4, 3, -1, 5, 4, 2, 3, 1, -1, 2, -1, 3, -1},
};

double midiHz(double note) {
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// Small deterministic variation (velocity, detune) from a note's number.
double jitter(std::uint32_t n) {
  n ^= n >> 16;
  n *= 0x7feb352du;
  n ^= n >> 15;
  n *= 0x846ca68bu;
  n ^= n >> 16;
  return (n & 0xFFFF) / 65535.0 * 2.0 - 1.0;
}

// Equal-power placement: 0 is left, 1 is right.
struct Pan {
  double left, right;
  explicit Pan(double where) : left(std::cos(where * kPi / 2)), right(std::sin(where * kPi / 2)) {}
};

struct Bus {
  std::vector<float> left, right;
  Bus() : left(kFrames, 0.0f), right(kFrames, 0.0f) {}
  void add(int i, double value, const Pan& pan) {
    left[i] += static_cast<float>(value * pan.left);
    right[i] += static_cast<float>(value * pan.right);
  }
};

// A frame index that runs around the loop.
struct Cursor {
  int i;
  explicit Cursor(double seconds) {
    const long frame = std::lround(seconds * kRate);
    i = static_cast<int>(((frame % kFrames) + kFrames) % kFrames);
  }
  void next() {
    if (++i == kFrames) i = 0;
  }
};

// One cycle of a waveform, read with linear interpolation.
class Wavetable {
 public:
  // harmonics = 1 gives a sine; more give a soft, band-limited saw for the pads.
  explicit Wavetable(int harmonics) {
    for (int i = 0; i < kSize; ++i) {
      double v = 0;
      for (int h = 1; h <= harmonics; ++h)
        v += std::sin(2 * kPi * h * i / kSize) / std::pow(h, 1.6);
      table_[i] = harmonics > 1 ? v * 0.7 : v;
    }
    table_[kSize] = table_[0];
  }
  double at(double phase) const {  // phase in cycles
    const double x = (phase - std::floor(phase)) * kSize;
    const int i = static_cast<int>(x);
    const double f = x - i;
    return table_[i] * (1 - f) + table_[i + 1] * f;
  }

 private:
  static constexpr int kSize = 4096;
  std::array<double, kSize + 1> table_{};
};

// Raised-cosine ramps: nothing starts or stops with a step.
double rampUp(double t, double len) {
  return t >= len ? 1.0 : 0.5 - 0.5 * std::cos(kPi * t / len);
}

void pad(Bus& bus, const Wavetable& wave, double start, double hold, double note, double amp,
         std::uint32_t id) {
  constexpr double kAttack = 2.5, kRelease = 3.5;
  constexpr double kCents[3] = {-7, 0, 7};
  const Pan pans[3] = {Pan(0.15), Pan(0.5), Pan(0.85)};
  Cursor at(start);
  const int n = static_cast<int>((hold + kRelease) * kRate);
  double phase[3], step[3];
  for (int osc = 0; osc < 3; ++osc) {
    step[osc] = midiHz(note + (kCents[osc] + 2 * jitter(id * 7 + osc)) / 100.0) / kRate;
    phase[osc] = 0.5 + 0.5 * jitter(id * 13 + osc);
  }
  for (int k = 0; k < n; ++k) {
    const double t = static_cast<double>(k) / kRate;
    double env = rampUp(t, kAttack);
    if (t > hold) env *= 0.5 + 0.5 * std::cos(kPi * (t - hold) / kRelease);
    const double level = env * amp / 3;
    for (int osc = 0; osc < 3; ++osc) {
      bus.add(at.i, wave.at(phase[osc]) * level, pans[osc]);
      phase[osc] += step[osc];
    }
    at.next();
  }
}

// A soft bell: a sine with a little frequency modulation that fades quickly.
void bell(Bus& bus, const Wavetable& sine, double start, double note, double amp, const Pan& pan) {
  constexpr double kDur = 2.6, kTail = 0.3;
  const double f = midiHz(note) / kRate;  // cycles per frame
  Cursor at(start);
  const int n = static_cast<int>(kDur * kRate);
  double fm = 0.7, body = 1, shine = 0.12;
  const double fmDecay = std::exp(-6.0 / kRate), bodyDecay = std::exp(-2.2 / kRate),
               shineDecay = std::exp(-7.0 / kRate);
  for (int k = 0; k < n; ++k) {
    const double t = static_cast<double>(k) / kRate;
    const double p = f * k;
    double v = sine.at(p + fm * sine.at(2 * p) / (2 * kPi)) * body + shine * sine.at(3 * p);
    v *= std::min(t / 0.006, 1.0);
    if (t > kDur - kTail) v *= 0.5 + 0.5 * std::cos(kPi * (t - (kDur - kTail)) / kTail);
    bus.add(at.i, v * amp, pan);
    at.next();
    fm *= fmDecay;
    body *= bodyDecay;
    shine *= shineDecay;
  }
}

void bass(Bus& bus, const Wavetable& sine, double start, double hold, double note, double amp) {
  constexpr double kRelease = 0.6;
  const double f = midiHz(note) / kRate;
  const Pan centre(0.5);
  Cursor at(start);
  const int n = static_cast<int>((hold + kRelease) * kRate);
  double second = 0.18, swell = 0.35;
  const double secondDecay = std::exp(-2.0 / kRate), swellDecay = std::exp(-1.5 / kRate);
  for (int k = 0; k < n; ++k) {
    const double t = static_cast<double>(k) / kRate;
    const double p = f * k;
    const double v = sine.at(p) + second * sine.at(2 * p) + 0.05 * sine.at(3 * p);
    double env = rampUp(t, 0.05) * (0.65 + swell);
    if (t > hold) env *= 0.5 + 0.5 * std::cos(kPi * (t - hold) / kRelease);
    bus.add(at.i, v * env * amp, centre);
    at.next();
    second *= secondDecay;
    swell *= swellDecay;
  }
}

// Runs an effect around the loop twice and keeps the second round, so its state
// at the start is the one it has at the end.
template <typename Fx>
void aroundTheLoop(const Bus& in, Bus& out, Fx& fx) {
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < kFrames; ++i) {
      double l = in.left[i], r = in.right[i];
      fx(l, r);
      if (round == 1) {
        out.left[i] += static_cast<float>(l);
        out.right[i] += static_cast<float>(r);
      }
    }
  }
}

class Delay {
 public:
  Delay(int frames, int capacity) : len_(frames), buf_(capacity, 0.0f) {}
  double read() const { return buf_[pos_]; }
  void write(double v) {
    buf_[pos_] = static_cast<float>(v);
    pos_ = (pos_ + 1) % len_;
  }

 private:
  int len_;
  int pos_ = 0;
  std::vector<float> buf_;
};

// A small plate: parallel damped combs into two all-passes, per channel.
class Reverb {
 public:
  Reverb() {
    constexpr int kComb[4] = {1557, 1617, 1491, 1422};
    constexpr int kAll[2] = {225, 556};
    for (int ch = 0; ch < 2; ++ch) {
      for (int c = 0; c < 4; ++c) combs_[ch][c] = Delay(kComb[c] + 31 * ch, 2000);
      for (int a = 0; a < 2; ++a) alls_[ch][a] = Delay(kAll[a] + 17 * ch, 700);
    }
  }
  void operator()(double& l, double& r) {
    const double in = (l + r) * 0.5 * 0.25;
    l = channel(0, in);
    r = channel(1, in);
  }

 private:
  double channel(int ch, double in) {
    double sum = 0;
    for (int c = 0; c < 4; ++c) {
      Delay& d = combs_[ch][c];
      const double y = d.read();
      damp_[ch][c] = y * 0.7 + damp_[ch][c] * 0.3;
      d.write(in + damp_[ch][c] * 0.86);
      sum += y;
    }
    for (int a = 0; a < 2; ++a) {
      Delay& d = alls_[ch][a];
      const double b = d.read();
      d.write(sum + b * 0.5);
      sum = b - sum;
    }
    return sum;
  }

  Delay combs_[2][4] = {{{1, 1}, {1, 1}, {1, 1}, {1, 1}}, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}};
  Delay alls_[2][2] = {{{1, 1}, {1, 1}}, {{1, 1}, {1, 1}}};
  double damp_[2][4] = {};
};

// Dotted-quarter echoes that cross from side to side.
class PingPong {
 public:
  PingPong() : l_(kLen, kLen), r_(kLen, kLen) {}
  void operator()(double& l, double& r) {
    const double dl = l_.read(), dr = r_.read();
    lp_[0] += (dl - lp_[0]) * 0.35;
    lp_[1] += (dr - lp_[1]) * 0.35;
    l_.write((l + r) * 0.5 + lp_[1] * 0.42);
    r_.write(lp_[0] * 0.42);
    l = lp_[0];
    r = lp_[1];
  }

 private:
  static constexpr int kLen = static_cast<int>(0.75 * kRate);
  Delay l_, r_;
  double lp_[2] = {};
};

}  // namespace

Track compose() {
  const Wavetable wave(9);
  const Wavetable sine(1);
  Bus dry, padSend, arpSend;
  const double chordLen = kBeatsPerChord * kBeat;

  for (int c = 0; c < kChords; ++c) {
    const Chord& chord = kChordsTable[c];
    const double t0 = c * chordLen;

    // Pads swell slightly before the bar, so chords melt into each other.
    for (int v = 0; v < 5; ++v) {
      const double amp = (v == 0 ? 0.05 : 0.042) * (1 + 0.1 * jitter(c * 31 + v));
      pad(padSend, wave, t0 - 0.6, chordLen, chord.notes[v], amp, c * 5 + v);
    }

    // The bass: root for a bar, root again, then the fifth on beat seven.
    bass(dry, sine, t0, 3.6 * kBeat, chord.bass, 0.2);
    bass(dry, sine, t0 + 4 * kBeat, 1.7 * kBeat, chord.bass, 0.16);
    bass(dry, sine, t0 + 6 * kBeat, 1.7 * kBeat, chord.bass + 7, 0.13);

    // The arpeggio rests in the first chord of every four, so the piece breathes.
    const int* steps = kArpPattern[c % 2];
    for (int s = 0; s < kArpSteps; ++s) {
      if (steps[s] < 0) continue;
      if (c % 4 == 0 && s >= 8 && (s % 2) == 1) continue;
      const int idx = steps[s];
      const int note = idx < 4 ? chord.notes[idx + 1] + 12 : chord.notes[idx - 4] + 24;
      const double vel =
          0.11 * (1 + 0.15 * jitter(1000 + c * kArpSteps + s)) * (s % 4 == 0 ? 1.1 : 0.9);
      bell(arpSend, sine, t0 + s * 0.5 * kBeat, note, vel, Pan(s % 2 == 0 ? 0.35 : 0.65));
    }
  }

  Bus mix;
  for (int i = 0; i < kFrames; ++i) {
    mix.left[i] = dry.left[i] + padSend.left[i] + arpSend.left[i];
    mix.right[i] = dry.right[i] + padSend.right[i] + arpSend.right[i];
  }
  Bus wet;
  for (int i = 0; i < kFrames; ++i) {
    wet.left[i] = padSend.left[i] * 0.6f + arpSend.left[i];
    wet.right[i] = padSend.right[i] * 0.6f + arpSend.right[i];
  }
  PingPong echo;
  aroundTheLoop(arpSend, mix, echo);
  Reverb plate;
  aroundTheLoop(wet, mix, plate);

  float peak = 0;
  for (int i = 0; i < kFrames; ++i) {
    peak = std::max({peak, std::fabs(mix.left[i]), std::fabs(mix.right[i])});
  }
  const float gain = peak > 0 ? 0.8f / peak : 1.0f;
  Track track;
  track.left = std::move(mix.left);
  track.right = std::move(mix.right);
  for (int i = 0; i < kFrames; ++i) {
    track.left[i] *= gain;
    track.right[i] *= gain;
  }
  return track;
}

}  // namespace musicgen
