// A small additive synthesiser for the game's sound clips: notes built from partials with
// smooth envelopes and glides, filtered noise, and the mixing, filtering and level tools the
// clips are finished with. Everything is deterministic: noise comes from a seeded generator.
#pragma once

#include <cstdint>
#include <vector>

namespace Tazmerin::Tools {

inline constexpr int kSampleRate = 44100;

// A mono buffer of samples in [-1, 1] at kSampleRate.
class Signal {
public:
    explicit Signal(double seconds);

    std::vector<double>& Samples() { return _samples; }
    const std::vector<double>& Samples() const { return _samples; }
    double Duration() const;

    // Adds `other`, starting `at` seconds in and scaled by `gain`; grows to fit.
    void Mix(const Signal& other, double at = 0, double gain = 1);
    // One-pole filters: gentle slopes that round off noise and upper partials.
    void LowPass(double cutoff);
    void HighPass(double cutoff);
    // Scales the whole buffer so that its largest magnitude is `peak`.
    void Normalise(double peak);
    // Raised-cosine fades at both ends, so the clip starts and ends at silence without a click.
    void FadeEdges(double fadeIn, double fadeOut);

private:
    std::vector<double> _samples;
};

struct Partial {
    double Ratio = 1;       // frequency relative to the note's
    double Gain = 1;
    double DecayScale = 1;  // how much faster than the fundamental this partial dies away
};

// Timbres used across the clips.
namespace Timbre {
// A plain sine: soft pops and beeps.
const std::vector<Partial>& Pure();
// Harmonic partials with quickly fading overtones: chimes and bells.
const std::vector<Partial>& Chime();
// A struck bar: the fundamental and a quick fourth harmonic.
const std::vector<Partial>& Mallet();
// A sine with a touch of its second and third harmonics: clear electronic beeps.
const std::vector<Partial>& Beep();
// Odd harmonics, rounded: a mellow buzz for warnings.
const std::vector<Partial>& Reed();
}  // namespace Timbre

struct Note {
    double Frequency = 440;
    double Length = 0.2;       // seconds, including the tail
    double Attack = 0.004;     // seconds of smooth rise
    double Decay = 0.15;       // time constant of the exponential fall after the attack
    double Sustain = 0;        // seconds held at full level before the decay starts
    double GlideTo = 0;        // end frequency of an exponential glide; 0 for none
    double GlideTime = 0;      // seconds the glide takes
    double Vibrato = 0;        // depth as a fraction of the frequency
    double VibratoRate = 5.5;  // Hz
    std::vector<Partial> Partials = Timbre::Pure();
};

Signal Play(const Note& note);

// White noise shaped by a short envelope, then band-limited by the two filters.
Signal NoiseBurst(double length, double attack, double decay, double lowCut, double highCut,
                  std::uint32_t seed);

// Frequency of a note `semitones` above A4 (440 Hz).
double Pitch(double semitones);

}  // namespace Tazmerin::Tools
