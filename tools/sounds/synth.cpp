/*
 * Builds sound as buffers of doubles: oscillators or seeded noise are multiplied by an attack,
 * hold and decay envelope, and the result can be mixed, filtered, scaled and faded in place. Play
 * and NoiseBurst create the buffers, and both take their loudness curve from Envelope. Times are
 * given in seconds and become sample counts through ToSamples, so rounding is the same everywhere.
 * Nothing here limits levels, so sums may pass 1 until Normalise is called.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace Tazmerin::Tools {

namespace {

// Rounds to the nearest sample and treats negative times as zero: 0.012 s is 529.2, so 529.
std::size_t ToSamples(double seconds)
{
    return static_cast<std::size_t>(std::lround(std::max(seconds, 0.0) * kSampleRate));
}

// A smooth 0-to-1 rise (half a cosine), free of the corner a linear ramp has.
double SmoothStep(double t)
{
    return 0.5 - 0.5 * std::cos(M_PI * std::clamp(t, 0.0, 1.0));
}

// The level rises to 1 over Attack, stays there for Sustain, then falls exponentially. With Attack
// 0.004, Sustain 0 and Decay 0.15, the level at 0.154 s is e^-1, about 0.37; a decayScale of 2
// makes it about 0.14. An Attack of zero skips the first branch, so it is never a divisor.
double Envelope(const Note& note, double t, double decayScale)
{
    if (t < note.Attack) {
        return SmoothStep(t / note.Attack);
    }
    const double held = t - note.Attack - note.Sustain;
    if (held <= 0) {
        return 1;
    }
    return std::exp(-held * decayScale / note.Decay);
}

// xorshift32: tiny, fast and the same on every machine.
class NoiseSource {
public:
    // Zero must be replaced because xorshift maps zero to itself and would yield a constant.
    explicit NoiseSource(std::uint32_t seed) : _state(seed == 0 ? 0x9e3779b9u : seed) {}

    double Next()
    {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        // The state runs from 1 to 4294967295, which this maps to just above -1 up to 1.
        return _state / 2147483647.5 - 1.0;
    }

private:
    std::uint32_t _state;
};

}  // namespace

Signal::Signal(double seconds) : _samples(ToSamples(seconds), 0.0) {}

double Signal::Duration() const
{
    return static_cast<double>(_samples.size()) / kSampleRate;
}

// Overlaps add up and gaps stay silent: 0.1 s mixed at 0.25 s into a 0.2 s signal gives 11025 +
// 4410 = 15435 samples.
void Signal::Mix(const Signal& other, double at, double gain)
{
    const std::size_t offset = ToSamples(at);
    if (_samples.size() < offset + other._samples.size()) {
        _samples.resize(offset + other._samples.size(), 0.0);
    }
    for (std::size_t i = 0; i < other._samples.size(); ++i) {
        _samples[offset + i] += other._samples[i] * gain;
    }
}

void Signal::LowPass(double cutoff)
{
    // The share of the distance to the input covered per sample; a 1000 Hz cutoff gives about
    // 0.13.
    const double a = 1.0 - std::exp(-2.0 * M_PI * cutoff / kSampleRate);
    double state = 0;
    for (double& sample : _samples) {
        state += a * (sample - state);
        sample = state;
    }
}

// Tracks the low-passed signal and subtracts it, leaving what changes faster than the cutoff, so a
// constant offset dies away.
void Signal::HighPass(double cutoff)
{
    const double a = 1.0 - std::exp(-2.0 * M_PI * cutoff / kSampleRate);
    double low = 0;
    for (double& sample : _samples) {
        low += a * (sample - low);
        sample -= low;
    }
}

void Signal::Normalise(double peak)
{
    double largest = 0;
    for (const double sample : _samples) {
        largest = std::max(largest, std::fabs(sample));
    }
    // Silence has no peak to scale from, and dividing by it would turn the samples into NaN.
    if (largest == 0) {
        return;
    }
    for (double& sample : _samples) {
        sample *= peak / largest;
    }
}

void Signal::FadeEdges(double fadeIn, double fadeOut)
{
    // Fades are capped at the buffer length; where the two overlap, both gains apply. A fade of
    // zero samples skips its loop.
    const std::size_t in = std::min(ToSamples(fadeIn), _samples.size());
    const std::size_t out = std::min(ToSamples(fadeOut), _samples.size());
    for (std::size_t i = 0; i < in; ++i) {
        _samples[i] *= SmoothStep(static_cast<double>(i) / in);
    }
    for (std::size_t i = 0; i < out; ++i) {
        // The last sample lands exactly on zero.
        _samples[_samples.size() - 1 - i] *= SmoothStep(static_cast<double>(i) / out);
    }
}

namespace Timbre {

const std::vector<Partial>& Pure()
{
    static const std::vector<Partial> partials{{1, 1, 1}};
    return partials;
}

const std::vector<Partial>& Chime()
{
    // Each entry is ratio, gain and decay scale. The last partial, at 4.16, is deliberately off
    // the harmonic series and decays four times as fast as the fundamental.
    static const std::vector<Partial> partials{
        {1, 1, 1}, {2, 0.38, 1.7}, {3, 0.14, 2.6}, {4.16, 0.07, 4}};
    return partials;
}

const std::vector<Partial>& Mallet()
{
    static const std::vector<Partial> partials{{1, 1, 1}, {4, 0.22, 3.5}, {2, 0.1, 2}};
    return partials;
}

const std::vector<Partial>& Beep()
{
    static const std::vector<Partial> partials{{1, 1, 1}, {2, 0.18, 1.5}, {3, 0.05, 2}};
    return partials;
}

const std::vector<Partial>& Reed()
{
    // Equal decay scales keep the tone colour constant while the note fades.
    static const std::vector<Partial> partials{
        {1, 1, 1}, {2, 0.12, 1}, {3, 0.26, 1}, {5, 0.1, 1}, {7, 0.04, 1}};
    return partials;
}

}  // namespace Timbre

// Sums the partials sample by sample. The closing release is at most 15 ms and at most 30% of the
// note, so a 0.02 s note gets 6 ms.
Signal Play(const Note& note)
{
    Signal signal(note.Length);
    // Each partial accumulates its own phase, which keeps the wave continuous while glide and
    // vibrato change the frequency.
    std::vector<double> phases(note.Partials.size(), 0.0);
    const double glideTarget = note.GlideTo > 0 ? note.GlideTo : note.Frequency;
    auto& samples = signal.Samples();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double progress = note.GlideTime > 0 ? std::min(t / note.GlideTime, 1.0) : 1.0;
        // The glide is even in pitch, not in hertz: halfway from 440 to 880 it is at about 622.
        // With a GlideTime of zero the note sits at the target from the start. Frequency must not
        // be zero, as it is a divisor.
        double frequency = note.Frequency * std::pow(glideTarget / note.Frequency, progress);
        frequency *= 1.0 + note.Vibrato * std::sin(2 * M_PI * note.VibratoRate * t);
        double value = 0;
        for (std::size_t k = 0; k < note.Partials.size(); ++k) {
            const Partial& partial = note.Partials[k];
            const double partialFrequency = frequency * partial.Ratio;
            // Partials at or above 22050 Hz would alias to false lower tones.
            if (partialFrequency >= kSampleRate / 2.0) {
                continue;
            }
            value += std::sin(phases[k]) * partial.Gain * Envelope(note, t, partial.DecayScale);
            phases[k] = std::fmod(phases[k] + 2 * M_PI * partialFrequency / kSampleRate, 2 * M_PI);
        }
        samples[i] = value;
    }
    // A note cut off while it still rings would click: every note ends in a short release.
    signal.FadeEdges(0, std::min(0.015, note.Length * 0.3));
    return signal;
}

Signal NoiseBurst(double length, double attack, double decay, double lowCut, double highCut,
                  std::uint32_t seed)
{
    Signal signal(length);
    NoiseSource noise(seed);
    // Only the envelope fields of this note matter; Sustain keeps its default of zero, so decay
    // follows the attack directly.
    Note shape;
    shape.Attack = attack;
    shape.Decay = decay;
    auto& samples = signal.Samples();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = noise.Next() * Envelope(shape, static_cast<double>(i) / kSampleRate, 1);
    }
    // Two passes of each filter: steeper slopes, so the noise stays soft rather than hissing.
    signal.HighPass(lowCut);
    signal.HighPass(lowCut);
    signal.LowPass(highCut);
    signal.LowPass(highCut);
    return signal;
}

// Negative and fractional steps work too: -12 gives 220 Hz, 3 about 523.25 Hz.
double Pitch(double semitones)
{
    return 440.0 * std::pow(2.0, semitones / 12.0);
}

}  // namespace Tazmerin::Tools
