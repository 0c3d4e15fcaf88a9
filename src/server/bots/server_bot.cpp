#include "server/bots/server_bot.h"

#include <algorithm>
#include <cmath>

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

} // namespace

BotStyle BotStyle::For(BotDifficulty difficulty)
{
    switch (difficulty) {
    case BotDifficulty::Easy:
        return {milliseconds(2000), milliseconds(1800), milliseconds(260), 0.15, 0.22, 0.25};
    case BotDifficulty::Hard:
        return {milliseconds(900), milliseconds(700), milliseconds(140), 0.04, 0.04, 0.10};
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
    if (!turn || turn->Player != _id) {
        _steps.clear();
        _turnStarted.reset();
        return {};
    }
    if (_turnStarted != turn->Started) {
        _turnStarted = turn->Started;
        _attempts = 0;
        Plan(now, *turn, used, vocabulary, false);
    } else if (_submitted && _steps.empty() && _attempts < kMaxAttempts) {
        // Still on turn after submitting: the word was refused, so try another.
        Plan(now, *turn, used, vocabulary, true);
    }
    std::vector<Action> due;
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
        return; // no word comes to mind; the timer runs out
    }
    const std::string word = vocabulary.Pick(turn.Rule, used, _random);
    if (word.empty()) {
        return;
    }
    double hardness = 0.5;
    if (!turn.Rule.Wheel) {
        const double count = std::max<double>(1.0, vocabulary.Dictionary().Groups().WordsContaining(turn.Rule.Part));
        hardness = std::clamp(std::log10(kEasyGroupWords / count), 0.0, 1.0);
    }
    const milliseconds think =
        retry ? Jitter(kRetryThink, 0.3)
              : Jitter(_style.Think + milliseconds(static_cast<long long>(hardness * _style.HardGroupThink.count())),
                       0.35);
    TimePoint at = now + think;
    const std::vector<std::string_view> letters = Words::SplitLetters(word);
    const std::size_t mistypeAt = Chance(_style.Mistypes)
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

} // namespace Tazmerin::Server
