#include "clips.h"

#include <array>
#include <cmath>

namespace Tazmerin::Tools {

namespace {

// Pick a per-variant value; variants index the array they are given.
template <typename T, std::size_t N>
T ForVariant(const std::array<T, N>& values, int variant)
{
    return values[static_cast<std::size_t>(variant) % N];
}

// A note of a melody and the gain it is mixed at.
struct Voiced {
    Note Tone;
    double Gain = 1;
};

// A short melody: `steps` (in semitones) played one after another, `spacing` seconds apart.
// `voice(step, last)` makes each note; the last one is often held longer or louder.
template <std::size_t N, class Voice>
void Melody(Signal& clip, const std::array<double, N>& steps, double spacing, const Voice& voice)
{
    for (std::size_t i = 0; i < N; ++i) {
        const Voiced note = voice(steps[i], i + 1 == N);
        clip.Mix(Play(note.Tone), i * spacing, note.Gain);
    }
}

// A soft wooden "tock": a falling struck tone with a breath of noise for the contact.
Signal MakeClick(int variant)
{
    const double f = ForVariant(std::array{1480.0, 1320.0}, variant);
    Signal clip(0.07);
    clip.Mix(Play({.Frequency = f,
                   .Length = 0.07,
                   .Attack = 0.0015,
                   .Decay = 0.013,
                   .GlideTo = f * 0.72,
                   .GlideTime = 0.025,
                   .Partials = Timbre::Mallet()}));
    clip.Mix(NoiseBurst(0.02, 0.0005, 0.004, 1200, 5000, 11 + variant), 0, 0.2);
    return clip;
}

// Two soft mallet notes stepping down: the turn has moved on to someone else.
Signal MakeChangedPlayer(int variant)
{
    const auto notes = ForVariant(std::array{std::array{7.0, 2.0}, std::array{5.0, 0.0}}, variant);
    Signal clip(0.4);
    Melody(clip, notes, 0.085, [](double note, bool last) {
        return Voiced{{.Frequency = Pitch(note), .Length = 0.3, .Attack = 0.003, .Decay = 0.09, .Partials = Timbre::Mallet()},
                      last ? 1.0 : 0.8};
    });
    return clip;
}

// A bright rising major arpeggio that asks for attention.
Signal MakeYourTurn(int variant)
{
    const auto notes =
        ForVariant(std::array{std::array{3.0, 7.0, 10.0}, std::array{5.0, 9.0, 12.0}}, variant);
    Signal clip(0.6);
    Melody(clip, notes, 0.065, [](double note, bool last) {
        return Voiced{{.Frequency = Pitch(note),
                       .Length = last ? 0.46 : 0.3,
                       .Attack = 0.003,
                       .Decay = last ? 0.2 : 0.1,
                       .Partials = Timbre::Chime()},
                      last ? 1.0 : 0.8};
    });
    return clip;
}

// A low, rounded two-note buzz falling a third: "no", without a harsh edge.
Signal MakeWrong(int variant)
{
    const auto notes = ForVariant(std::array{std::array{220.0, 174.61}, std::array{196.0, 155.56}},
                                  variant);
    Signal clip(0.4);
    clip.Mix(Play({.Frequency = notes[0],
                   .Length = 0.14,
                   .Attack = 0.006,
                   .Decay = 0.035,
                   .Sustain = 0.025,
                   .Vibrato = 0.008,
                   .Partials = Timbre::Reed()}));
    clip.Mix(Play({.Frequency = notes[1],
                   .Length = 0.26,
                   .Attack = 0.006,
                   .Decay = 0.06,
                   .Sustain = 0.04,
                   .Vibrato = 0.01,
                   .Partials = Timbre::Reed()}),
             0.13);
    clip.LowPass(1600);
    return clip;
}

// An endless rise: octave-spaced sines that all glide up one octave per loop, faded in at the
// bottom and out at the top of a raised-cosine window over pitch, with a soft pulse on top.
// Each partial's starting phase continues the previous one's, so the last sample leads into the
// first without a seam.
Signal MakeTensionRising(int variant)
{
    const double loop = ForVariant(std::array{3.0, 2.0}, variant);
    const double pulses = ForVariant(std::array{12.0, 9.0}, variant);  // whole pulses per loop
    const double base = ForVariant(std::array{55.0, 61.74}, variant);
    constexpr int kOctaves = 7;
    Signal clip(loop);
    auto& samples = clip.Samples();
    std::array<double, kOctaves> startPhase{};
    for (int k = 1; k < kOctaves; ++k) {
        const double cycles = base * std::pow(2.0, k - 1) * loop / std::log(2.0);
        startPhase[k] = std::fmod(startPhase[k - 1] + 2 * M_PI * cycles, 2 * M_PI);
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double rise = t / loop;
        double value = 0;
        for (int k = 0; k < kOctaves; ++k) {
            const double position = k + rise;  // in octaves above the base
            // Cubed, so the lowest and highest partials stay faint: a hum rather than a whistle.
            const double window = std::pow(std::sin(M_PI * position / kOctaves), 3);
            const double cycles =
                base * std::pow(2.0, k) * loop / std::log(2.0) * (std::pow(2.0, rise) - 1);
            value += window * std::sin(startPhase[k] + 2 * M_PI * std::fmod(cycles, 1.0));
        }
        const double beat = 0.5 + 0.5 * std::cos(2 * M_PI * pulses * rise);
        samples[i] = value * (0.65 + 0.35 * beat * beat);
    }
    return clip;
}

// A soft, very short key tick.
Signal MakeTyping(int variant)
{
    const double f = ForVariant(std::array{2900.0, 3300.0, 2600.0}, variant);
    Signal clip(0.035);
    clip.Mix(NoiseBurst(0.03, 0.0005, 0.005, 1500, 5500, 21 + variant), 0, 0.7);
    clip.Mix(Play({.Frequency = f, .Length = 0.03, .Attack = 0.0008, .Decay = 0.006}), 0, 0.35);
    return clip;
}

// Two chime notes rising a fourth, with a faint octave sparkle on the second.
Signal MakeCorrect(int variant)
{
    const auto notes = ForVariant(std::array{std::array{10.0, 15.0}, std::array{12.0, 17.0}}, variant);
    Signal clip(0.58);
    clip.Mix(Play({.Frequency = Pitch(notes[0]),
                   .Length = 0.3,
                   .Attack = 0.003,
                   .Decay = 0.11,
                   .Partials = Timbre::Chime()}),
             0, 0.85);
    clip.Mix(Play({.Frequency = Pitch(notes[1]),
                   .Length = 0.48,
                   .Attack = 0.003,
                   .Decay = 0.2,
                   .Partials = Timbre::Chime()}),
             0.09);
    clip.Mix(Play({.Frequency = Pitch(notes[1] + 12), .Length = 0.2, .Attack = 0.002, .Decay = 0.05}),
             0.09, 0.15);
    return clip;
}

// A little fanfare: a major arpeggio over two octaves, then a shimmer of high glints.
Signal MakeNewAvatarUnlocked(int variant)
{
    const double key = ForVariant(std::array{3.0, 5.0}, variant);
    const std::array steps{0.0, 4.0, 7.0, 12.0, 16.0};
    Signal clip(1.5);
    Melody(clip, steps, 0.085, [key](double step, bool last) {
        return Voiced{{.Frequency = Pitch(key + step),
                       .Length = last ? 1.1 : 0.5,
                       .Attack = 0.003,
                       .Decay = last ? 0.38 : 0.16,
                       .Vibrato = last ? 0.003 : 0,
                       .Partials = Timbre::Chime()},
                      0.75};
    });
    // Glints on the key's pentatonic notes two octaves up, at fixed, uneven times.
    const std::array glints{24.0, 28.0, 31.0, 33.0, 36.0, 31.0, 28.0, 36.0, 33.0};
    for (std::size_t i = 0; i < glints.size(); ++i) {
        clip.Mix(Play({.Frequency = Pitch(key + glints[i]),
                       .Length = 0.16,
                       .Attack = 0.002,
                       .Decay = 0.04}),
                 0.42 + i * 0.085 + (i % 3) * 0.017, 0.12);
    }
    return clip;
}

// A gentle two-note "blip" for a chat message.
Signal MakeNewMessage(int variant)
{
    const auto notes = ForVariant(std::array{std::array{12.0, 19.0}, std::array{10.0, 17.0}}, variant);
    Signal clip(0.28);
    Melody(clip, notes, 0.075, [](double note, bool) {
        return Voiced{{.Frequency = Pitch(note), .Length = 0.2, .Attack = 0.003, .Decay = 0.055, .Partials = Timbre::Mallet()}};
    });
    return clip;
}

// A quick pop: a sine whose pitch drops as it dies.
Signal MakeNewLetter(int variant)
{
    const double f = ForVariant(std::array{880.0, 990.0, 790.0}, variant);
    Signal clip(0.08);
    clip.Mix(Play({.Frequency = f,
                   .Length = 0.08,
                   .Attack = 0.0012,
                   .Decay = 0.02,
                   .GlideTo = f * 0.5,
                   .GlideTime = 0.035,
                   .Partials = {{1, 1, 1}, {2, 0.15, 2}}}));
    clip.Mix(NoiseBurst(0.01, 0.0004, 0.002, 2000, 6000, 31 + variant), 0, 0.12);
    return clip;
}

// "Three, two, one, go": the match start plays it once, when its display reads 3.
Signal MakeCountdown(int variant)
{
    const double f = ForVariant(std::array{880.0, 783.99}, variant);
    Signal clip(3.6);
    for (int i = 0; i < 3; ++i) {
        clip.Mix(Play({.Frequency = f,
                       .Length = 0.18,
                       .Attack = 0.004,
                       .Decay = 0.03,
                       .Sustain = 0.08,
                       .Partials = Timbre::Beep()}),
                 i * 1.0, 0.8);
    }
    clip.Mix(Play({.Frequency = f * 2,
                   .Length = 0.55,
                   .Attack = 0.004,
                   .Decay = 0.12,
                   .Sustain = 0.18,
                   .Partials = Timbre::Beep()}),
             3.0);
    return clip;
}

// Beeps coming faster and faster, and rising a little, over the last two seconds of a turn.
Signal MakeBombTimerNearEnd(int variant)
{
    const double f = ForVariant(std::array{1046.5, 987.77}, variant);
    Signal clip(2.0);
    double interval = 0.26;
    double pitch = f;
    for (double t = 0; t < 1.9; t += interval) {
        clip.Mix(Play({.Frequency = pitch,
                       .Length = 0.07,
                       .Attack = 0.003,
                       .Decay = 0.015,
                       .Sustain = 0.025,
                       .Partials = Timbre::Beep()}),
                 t);
        interval = std::max(interval * 0.88, 0.085);
        pitch *= 1.01;
    }
    return clip;
}

// A round, rising water-drop "blup". The letter wheel plays it from half speed upwards, so it
// is voiced to sound good an octave lower and two octaves higher too.
Signal MakeBlup(int variant)
{
    const double f = ForVariant(std::array{330.0, 300.0}, variant);
    Signal clip(0.15);
    clip.Mix(Play({.Frequency = f,
                   .Length = 0.15,
                   .Attack = 0.003,
                   .Decay = 0.045,
                   .GlideTo = f * 2.6,
                   .GlideTime = 0.07,
                   .Partials = {{1, 1, 1}, {2, 0.12, 1.5}}}));
    return clip;
}

// One second of tick and tock for the bomb, silent at both ends so it repeats seamlessly.
Signal MakeBombTicking(int /*variant*/)
{
    Signal clip(1.0);
    for (const auto& [at, f] : {std::pair{0.0, 1250.0}, std::pair{0.5, 900.0}}) {
        clip.Mix(Play({.Frequency = f,
                       .Length = 0.06,
                       .Attack = 0.001,
                       .Decay = 0.011,
                       .Partials = Timbre::Mallet()}),
                 at);
        clip.Mix(NoiseBurst(0.02, 0.0005, 0.003, 1000, 5000, 41 + static_cast<int>(at * 2)), at,
                 0.25);
    }
    return clip;
}

// The bomb going off: a low thump that sinks, a burst of rumbling noise, and a bright crack on
// top that fades first.
Signal MakeBombExplode(int variant)
{
    const double f = ForVariant(std::array{82.0, 73.0}, variant);
    Signal clip(1.2);
    clip.Mix(Play({.Frequency = f,
                   .Length = 0.9,
                   .Attack = 0.002,
                   .Decay = 0.22,
                   .GlideTo = f * 0.45,
                   .GlideTime = 0.6,
                   .Partials = {{1, 1, 1}, {2, 0.35, 1.6}}}));
    clip.Mix(NoiseBurst(1.1, 0.003, 0.28, 40, 900, 7 + static_cast<std::uint32_t>(variant)), 0, 0.9);
    clip.Mix(NoiseBurst(0.25, 0.001, 0.04, 1200, 7000, 19 + static_cast<std::uint32_t>(variant)), 0, 0.45);
    clip.LowPass(2600);
    return clip;
}

// A player out of the match: three notes falling down a minor chord, ending low and soft.
Signal MakeEliminated(int variant)
{
    const auto notes = ForVariant(std::array{std::array{3.0, -2.0, -9.0}, std::array{5.0, 0.0, -7.0}}, variant);
    Signal clip(1.0);
    Melody(clip, notes, 0.14, [](double note, bool last) {
        return Voiced{{.Frequency = Pitch(note),
                       .Length = last ? 0.6 : 0.2,
                       .Attack = 0.005,
                       .Decay = last ? 0.22 : 0.07,
                       .GlideTo = last ? Pitch(note - 1) : 0,
                       .GlideTime = last ? 0.4 : 0,
                       .Partials = Timbre::Mallet()},
                      last ? 0.9 : 0.7};
    });
    clip.LowPass(3000);
    return clip;
}

// The match begins: a quick rising fanfare of four chime notes with the last one held.
Signal MakeGameStarting(int variant)
{
    const double key = ForVariant(std::array{0.0, 2.0}, variant);
    const std::array steps{0.0, 4.0, 7.0, 12.0};
    Signal clip(1.0);
    Melody(clip, steps, 0.09, [key](double step, bool last) {
        return Voiced{{.Frequency = Pitch(key + step),
                       .Length = last ? 0.6 : 0.15,
                       .Attack = 0.004,
                       .Decay = last ? 0.25 : 0.06,
                       .Sustain = last ? 0.08 : 0,
                       .Partials = Timbre::Chime()},
                      last ? 1.0 : 0.75};
    });
    return clip;
}

const std::array kSounds{
    SoundEntry{"Click", 0, {{"click_1.wav", MakeClick, 0}, {"click_2.wav", MakeClick, 1}}},
    SoundEntry{"BombExplode", 1,
               {{"bomb_explode_1.wav", MakeBombExplode, 0}, {"bomb_explode_2.wav", MakeBombExplode, 1}}},
    SoundEntry{"Eliminated", 2,
               {{"eliminated_1.wav", MakeEliminated, 0}, {"eliminated_2.wav", MakeEliminated, 1}}},
    SoundEntry{"ChangedPlayer", 3,
               {{"changed_player_1.wav", MakeChangedPlayer, 0},
                {"changed_player_2.wav", MakeChangedPlayer, 1}}},
    SoundEntry{"YourTurn", 4,
               {{"your_turn_1.wav", MakeYourTurn, 0}, {"your_turn_2.wav", MakeYourTurn, 1}}},
    SoundEntry{"Wrong", 5, {{"wrong_1.wav", MakeWrong, 0}, {"wrong_2.wav", MakeWrong, 1}}},
    SoundEntry{"GameStarting", 6,
               {{"game_starting_1.wav", MakeGameStarting, 0}, {"game_starting_2.wav", MakeGameStarting, 1}}},
    SoundEntry{"TensionRising", 7,
               {{"tension_rising_1.wav", MakeTensionRising, 0, true},
                {"tension_rising_2.wav", MakeTensionRising, 1, true}}},
    SoundEntry{"Typing", 8,
               {{"typing_1.wav", MakeTyping, 0},
                {"typing_2.wav", MakeTyping, 1},
                {"typing_3.wav", MakeTyping, 2}}},
    SoundEntry{"Correct", 9, {{"correct_1.wav", MakeCorrect, 0}, {"correct_2.wav", MakeCorrect, 1}}},
    SoundEntry{"NewAvatarUnlocked", 10,
               {{"new_avatar_unlocked_1.wav", MakeNewAvatarUnlocked, 0},
                {"new_avatar_unlocked_2.wav", MakeNewAvatarUnlocked, 1}}},
    SoundEntry{"NewMessage", 11,
               {{"new_message_1.wav", MakeNewMessage, 0}, {"new_message_2.wav", MakeNewMessage, 1}}},
    SoundEntry{"NewLetter", 12,
               {{"new_letter_1.wav", MakeNewLetter, 0},
                {"new_letter_2.wav", MakeNewLetter, 1},
                {"new_letter_3.wav", MakeNewLetter, 2}}},
    SoundEntry{"Countdown", 13,
               {{"countdown_1.wav", MakeCountdown, 0}, {"countdown_2.wav", MakeCountdown, 1}}},
    SoundEntry{"BombTimerNearEnd", 14,
               {{"bomb_timer_near_end_1.wav", MakeBombTimerNearEnd, 0},
                {"bomb_timer_near_end_2.wav", MakeBombTimerNearEnd, 1}}},
    SoundEntry{"BLUP", 15, {{"blup_1.wav", MakeBlup, 0}, {"blup_2.wav", MakeBlup, 1}}},
};

const std::array kExtras{
    ExtraClip{"BombTicking", {"bomb_ticking.wav", MakeBombTicking, 0, true}},
};

}  // namespace

std::span<const SoundEntry> GameSounds()
{
    return kSounds;
}

std::span<const ExtraClip> ExtraClips()
{
    return kExtras;
}

}  // namespace Tazmerin::Tools
