#include "server/bots/server_bot.h"

#include <algorithm>
#include <cmath>

#include "words/word_fit.h"
#include "words/word_folding.h"

namespace Tazmerin::Server {

namespace {

using std::chrono::milliseconds;

// A group with this many words or more is easy; ten times fewer is hard.
constexpr double kEasyGroupWords = 2000.0;
constexpr int kMaxAttempts = 3;
constexpr milliseconds kNoticeMistype{350};
constexpr milliseconds kBeforeSubmit{200};
constexpr milliseconds kRetryThink{700};
constexpr milliseconds kFalseStartLook{600};
// A false start is over this long before the timer runs out.
constexpr milliseconds kFalseStartMargin{800};

} // namespace

BotStyle BotStyle::For(BotDifficulty difficulty)
{
    switch (difficulty) {
    case BotDifficulty::Easy:
        return {milliseconds(2000), milliseconds(1800), milliseconds(260), 0.15, 0.22, 0.25, 0.18, 0.75};
    case BotDifficulty::Hard:
        return {milliseconds(900), milliseconds(700), milliseconds(140), 0.04, 0.04, 0.10, 0.04, 0.45};
    case BotDifficulty::Normal:
        break;
    }
    return {};
}

ServerBot::ServerBot(std::int32_t id, BotStyle style, std::uint32_t seed) : _id(id), _style(style), _random(seed)
{
    _style.PerLetter = std::max(_style.PerLetter, kFastestLetter);
}

bool ServerBot::Chance(double probability)
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(_random) < probability;
}

milliseconds ServerBot::Jitter(milliseconds base, double spread)
{
    // A base of 350 ms with spread 0.3 gives about 245 to 455 ms.
    std::uniform_real_distribution<double> factor(1.0 - spread, 1.0 + spread);
    return milliseconds(static_cast<long long>(static_cast<double>(base.count()) * factor(_random)));
}

std::optional<ServerBot::TimePoint> ServerBot::NextAction() const
{
    return _steps.empty() ? std::nullopt : std::optional<TimePoint>(_steps.front().At);
}

std::optional<ServerBot::TimePoint> ServerBot::NextUpdate(const std::optional<TurnView>& turn) const
{
    if (!turn || turn->Player != _id) {
        return std::nullopt;
    }
    if (_turnStarted != turn->Started || (_submitted && _steps.empty() && _attempts < kMaxAttempts)) {
        return turn->Started; // a turn to plan for, or a refused word to follow: at once
    }
    return NextAction();
}

std::vector<ServerBot::Action> ServerBot::Update(TimePoint now, const std::optional<TurnView>& turn,
                                                 const std::set<std::string>& used, const BotVocabulary& vocabulary)
{
    // Losing the turn drops the unplayed steps, so a slow plan cannot leak into a later turn.
    if (!turn || turn->Player != _id) {
        _steps.clear();
        _turnStarted.reset();
        return {};
    }
    // The start time identifies the turn. If it is unchanged after a submit, the word is taken as
    // refused, so the caller must apply a submit before calling Update again.
    if (_turnStarted != turn->Started) {
        _turnStarted = turn->Started;
        _attempts = 0;
        Plan(now, *turn, used, vocabulary, false);
    } else if (_submitted && _steps.empty() && _attempts < kMaxAttempts) {
        // Still on turn after submitting: the word was refused, so try another.
        Plan(now, *turn, used, vocabulary, true);
    }
    std::vector<Action> due;
    // Steps are queued in time order, so checking the front is enough; a late call returns several
    // at once.
    while (!_steps.empty() && _steps.front().At <= now) {
        _submitted = _steps.front().Do.What == Action::Kind::Submit;
        due.push_back(std::move(_steps.front().Do));
        _steps.pop_front();
    }
    return due;
}

void ServerBot::Plan(TimePoint now, const TurnView& turn, const std::set<std::string>& used,
                     const BotVocabulary& vocabulary, bool retry)
{
    ++_attempts;
    _submitted = false;
    _steps.clear();
    // Short timers make people freeze.
    const double pressure =
        std::clamp(1.0 - static_cast<double>(turn.Seconds) / kRelaxedSeconds, 0.0, 1.0);
    if (!retry && Chance(_style.Blank + pressure * _style.PressureBlank)) {
        return PlanFalseStart(now, turn); // no word comes to mind; the timer runs out
    }
    const std::string word = vocabulary.Pick(turn.Rule, used, _random);
    if (word.empty()) {
        return retry ? void() : PlanFalseStart(now, turn);
    }
    const TimePoint at = now + (retry ? Jitter(kRetryThink, 0.3) : ThinkTime(turn, vocabulary));
    if (!retry && Chance(_style.RefusedTries)) {
        // Sent in a hurry and refused; the bot is still on turn and tries again (Update).
        if (const std::string refused = RefusedTry(turn, used, word, vocabulary.Dictionary());
            !refused.empty()) {
            return PlanTyping(at, refused, false);
        }
    }
    PlanTyping(at, word, true);
}

milliseconds ServerBot::ThinkTime(const TurnView& turn, const BotVocabulary& vocabulary)
{
    double hardness = 0.5;
    if (!turn.Rule.Wheel) {
        const double count = std::max<double>(1.0, vocabulary.Dictionary().Groups().WordsContaining(turn.Rule.Part));
        hardness = std::clamp(std::log10(kEasyGroupWords / count), 0.0, 1.0);
    }
    return Jitter(_style.Think + milliseconds(static_cast<long long>(hardness * _style.HardGroupThink.count())), 0.35);
}

void ServerBot::PlanTyping(TimePoint at, const std::string& word, bool mayMistype)
{
    const std::vector<std::string_view> letters = Words::SplitLetters(word);
    const std::size_t mistypeAt = mayMistype && Chance(_style.Mistypes)
                                      ? std::uniform_int_distribution<std::size_t>(0, letters.size() - 1)(_random)
                                      : letters.size();
    std::string typed;
    for (std::size_t index = 0; index < letters.size(); ++index) {
        if (index == mistypeAt) {
            // A neighbouring key: the next letter of the word, or its first one.
            const std::string_view wrong = letters[(index + 1) % letters.size()];
            at += std::max(Jitter(_style.PerLetter, 0.3), kFastestLetter);
            _steps.push_back({at, {Action::Kind::Type, typed + std::string(wrong)}});
            at += Jitter(kNoticeMistype, 0.3);
            _steps.push_back({at, {Action::Kind::Type, typed}});
        }
        typed += letters[index];
        at += std::max(Jitter(_style.PerLetter, 0.3), kFastestLetter);
        _steps.push_back({at, {Action::Kind::Type, typed}});
    }
    at += Jitter(kBeforeSubmit, 0.3);
    _steps.push_back({at, {Action::Kind::Submit, word}});
}

void ServerBot::PlanFalseStart(TimePoint now, const TurnView& turn)
{
    if (!Chance(_style.FalseStarts)) {
        return;
    }
    // What a person types before the word is there: the group itself, or two wheel letters.
    std::vector<std::string_view> letters = Words::SplitLetters(turn.Rule.Part);
    if (turn.Rule.Wheel && letters.size() > 2) {
        letters.resize(2);
    }
    if (letters.empty()) {
        return;
    }
    std::vector<milliseconds> gaps;
    milliseconds length{0};
    for (std::size_t step = 0; step < 2 * letters.size(); ++step) {
        // Typed at the bot's pace, a pause to look at it, and taken back a little quicker.
        const milliseconds gap = step == letters.size() ? Jitter(kFalseStartLook, 0.3)
                                 : std::max(Jitter(_style.PerLetter, 0.3), kFastestLetter);
        gaps.push_back(gap);
        length += gap;
    }
    // Somewhere in the turn after some thought, and over before the bomb goes off.
    const TimePoint latest = turn.Deadline - kFalseStartMargin - length;
    const TimePoint earliest = now + Jitter(_style.Think, 0.35);
    if (latest < now) {
        return;
    }
    const auto room = std::max<long long>(0, std::chrono::duration_cast<milliseconds>(latest - earliest).count());
    TimePoint at = std::min(earliest, latest) + milliseconds(std::uniform_int_distribution<long long>(0, room)(_random));
    std::string typed;
    for (std::size_t step = 0; step < gaps.size(); ++step) {
        at += gaps[step];
        if (step < letters.size()) {
            typed += letters[step];
        } else {
            typed.resize(typed.size() - letters[2 * letters.size() - 1 - step].size());
        }
        _steps.push_back({at, {Action::Kind::Type, typed}});
    }
}

std::string ServerBot::RefusedTry(const TurnView& turn, const std::set<std::string>& used, const std::string& meant,
                                  const Words::Dictionary& dictionary)
{
    const Words::TurnAsk ask{turn.Rule.Wheel, turn.Rule.Part, turn.Rule.TargetLength};
    std::vector<const std::string*> usedFits;
    for (const std::string& word : used) {
        if (Words::Fits(word, Words::LetterCount(word), ask)) {
            usedFits.push_back(&word);
        }
    }
    if (!usedFits.empty() && Chance(0.5)) {
        return *usedFits[std::uniform_int_distribution<std::size_t>(0, usedFits.size() - 1)(_random)];
    }
    // The letters of the group (or, on the wheel, the word's) in the wrong order: two
    // neighbours swapped where the word holds them.
    const std::vector<std::string_view> letters = Words::SplitLetters(meant);
    const std::size_t found = turn.Rule.Wheel ? 0 : meant.find(turn.Rule.Part);
    if (found == std::string::npos) {
        return {};
    }
    const std::size_t groupLetters = turn.Rule.Wheel ? letters.size() : Words::LetterCount(turn.Rule.Part);
    const std::size_t groupAt = Words::LetterCount(meant.substr(0, found));
    if (groupLetters < 2) {
        return {};
    }
    for (std::size_t offset = 0; offset + 1 < groupLetters; ++offset) {
        std::vector<std::string_view> swapped = letters;
        std::swap(swapped[groupAt + offset], swapped[groupAt + offset + 1]);
        std::string tried;
        for (std::string_view letter : swapped) {
            tried += letter;
        }
        // Refused for certain: it no longer answers the turn, or it is no word.
        if (tried != meant && (!Words::Fits(tried, swapped.size(), ask) || !dictionary.IsFoldedWord(tried))) {
            return tried;
        }
    }
    return {};
}

} // namespace Tazmerin::Server
