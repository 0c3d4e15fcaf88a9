/*
 * Runs one word game from loading to its winner, reporting to the room through the channel.
 * Start() opens the loading phase, which ends when everyone still in has loaded or Tick() finds
 * the time up; BeginCountdown() then fixes the order of players, and Tick() starts play. From
 * there an accepted word, an expired turn or the departure of the player on turn leads to
 * NextTurn(), until EndIfDecided() finds at most one player left. Time limits take effect only in
 * Tick(), so it has to be called by the time NextDeadline() gives.
 */
#include "server/match/match.h"

#include <algorithm>

#include "protocol/utf8.h"
#include "server/match/turn_timer.h"
#include "words/word_folding.h"

namespace Tazmerin::Server {

namespace {

constexpr int kMaxCoins = 255;
constexpr int kMaxExperience = 32767;

} // namespace

Match::Match(MatchSettings settings, std::vector<MatchPlayer> players, Dependencies dependencies, std::uint32_t seed)
    : _settings(std::move(settings)), _dictionary(dependencies.Dictionary), _clock(dependencies.Clock),
      _channel(dependencies.Channel), _awards(dependencies.Awards), _log(std::move(dependencies.Log)), _random(seed),
      _picker(_dictionary, _settings.Thresholds), _judge(_dictionary)
{
    for (MatchPlayer& player : players) {
        Seat seat;
        seat.Player = std::move(player);
        seat.Loaded = seat.Player.Bot; // bots have no scene to load
        _seats.push_back(std::move(seat));
    }
}

int Match::TurnSeconds() const
{
    // A positive setting fixes the length for the whole match; otherwise it depends on the speed
    // and the current round, so _round must be up to date before this is called.
    return _settings.TurnSeconds > 0 ? _settings.TurnSeconds : TurnTimer::Seconds(_settings.Speed, _round);
}

void Match::Log(const std::string& line) const
{
    if (_log) {
        _log(line);
    }
}

Match::Seat* Match::Find(std::int32_t player)
{
    const auto found = std::find_if(_seats.begin(), _seats.end(), [&](const Seat& s) { return s.Player.Id == player; });
    return found == _seats.end() ? nullptr : &*found;
}

const Match::Seat* Match::Find(std::int32_t player) const { return const_cast<Match*>(this)->Find(player); }

std::size_t Match::AliveCount() const
{
    return static_cast<std::size_t>(std::count_if(_seats.begin(), _seats.end(), [](const Seat& s) { return !s.Out; }));
}

bool Match::IsAlive(std::int32_t player) const
{
    const Seat* seat = Find(player);
    return seat != nullptr && !seat->Out;
}

bool Match::OnTurn(std::int32_t player) const
{
    // The phase is checked because during the countdown _turn already points at the first player,
    // who must not yet count as on turn.
    return _phase == Phase::Playing && _turn < _order.size() && _order[_turn] == player;
}

void Match::Start()
{
    if (_phase != Phase::Created) {
        return;
    }
    _phase = Phase::Loading;
    _phaseEnds = _clock.Steady() + kLoadingLimit;
    Log("match started room=" + _settings.RoomCode + " players=" + std::to_string(_seats.size()) + " type="
        + std::to_string(_settings.GameType) + " language=" + std::string(Words::LanguageCode(_dictionary.Language())));
    _channel.Send(Audience::Everyone(), MatchPackets::GameStartResponse{});
    if (EndIfDecided()) {
        return;
    }
    if (std::all_of(_seats.begin(), _seats.end(), [](const Seat& s) { return s.Loaded || s.Out; })) {
        BeginCountdown();
    }
}

void Match::SendLoaded()
{
    int loaded = 0;
    int total = 0;
    // Players who are out count on neither side, so a departure can complete the loading: with 2
    // of 3 loaded, the third one leaving makes it 2 of 2 and starts the countdown.
    for (const Seat& seat : _seats) {
        if (!seat.Out) {
            ++total;
            loaded += seat.Loaded ? 1 : 0;
        }
    }
    _channel.Send(Audience::Everyone(), MatchPackets::PlayerLoadedResponse{.LoadedPlayerCount = static_cast<std::uint8_t>(loaded),
                                                                          .TotalPlayer = static_cast<std::uint8_t>(total)});
    if (loaded == total) {
        BeginCountdown();
    }
}

void Match::OnLoadingComplete(std::int32_t player)
{
    Seat* seat = Find(player);
    if (_phase != Phase::Loading || seat == nullptr || seat->Out || seat->Loaded) {
        return;
    }
    seat->Loaded = true;
    SendLoaded();
}

void Match::BeginCountdown()
{
    _order.clear();
    for (const Seat& seat : _seats) {
        if (!seat.Out) {
            _order.push_back(seat.Player.Id);
        }
    }
    std::shuffle(_order.begin(), _order.end(), _random);
    _turn = 0;
    _round = 1;
    // Passing true makes mode 1 draw a group instead of counting an unsolved turn. The round is
    // set first because both the draw and the turn length depend on it.
    DrawPart(true);
    _seconds = TurnSeconds();
    _phase = Phase::Countdown;
    _phaseEnds = _clock.Steady() + std::chrono::seconds(_settings.CountdownSeconds);
    MatchPackets::StartCountdownResponse countdown;
    countdown.Countdown = _settings.CountdownSeconds;
    countdown.FirstWordPart = _rule.Part;
    countdown.TargetLength = static_cast<std::uint8_t>(_rule.TargetLength);
    countdown.Timer = _seconds;
    countdown.OrderOfPlayers.assign(_order.begin(), _order.end());
    _channel.Send(Audience::Everyone(), countdown);
}

void Match::DrawPart(bool solved)
{
    if (_settings.GameType == 1) {
        _rule = {true, _picker.PickWheelLetters(_random), 0};
        return;
    }
    if (_settings.Mode == 2) {
        const GroupWithLength drawn = _picker.PickGroupWithLength(_round, _random);
        _rule = {false, drawn.Group, drawn.Length};
        return;
    }
    // The counter rises only in mode 1 after an unsolved turn: the first makes it 1 and keeps the
    // group, the second makes it 2 and falls through to the reset and a new draw.
    if (_settings.Mode == 1 && !solved && ++_unsolvedTurns < 2) {
        return; // the group stands until it is solved, or has stood unsolved for two turns
    }
    _unsolvedTurns = 0;
    _rule = {false, _picker.PickGroup(_round, _random), 0};
}

void Match::StartTurn(std::chrono::steady_clock::time_point now)
{
    _turnStarted = now;
    for (Seat& seat : _seats) {
        // Text held back in the previous turn must not be relayed in this one. LastWordChange
        // stays, so the interval still applies across turns.
        seat.PendingWordChange.reset();
    }
}

void Match::NextTurn(bool solved)
{
    const std::size_t count = _order.size();
    std::size_t next = _turn;
    // Players who are out keep their place in the order and are skipped here. With four in the
    // order and _turn at 2, the candidates are 3, 0, 1, 2: if 3 is out, 0 is taken, and 0 <= 2
    // raises the round. That must happen before the draw and the turn length, which both read the
    // round.
    for (std::size_t step = 1; step <= count; ++step) {
        const std::size_t candidate = (_turn + step) % count;
        if (IsAlive(_order[candidate])) {
            next = candidate;
            break;
        }
    }
    if (next <= _turn) {
        ++_round; // the turn wrapped past the end of the order
    }
    _turn = next;
    DrawPart(solved);
    _seconds = TurnSeconds();
    StartTurn(_clock.Steady());
    MatchPackets::TurnChangedResponse turn;
    turn.Id = _order[_turn];
    turn.Index = static_cast<std::int32_t>(_turn);
    turn.NewWordPart = _rule.Part;
    turn.TargetLength = static_cast<std::uint8_t>(_rule.TargetLength);
    turn.Timer = _seconds;
    turn.Round = static_cast<std::int16_t>(std::min(_round, 32767));
    _channel.Send(Audience::Everyone(), turn);
}

void Match::ExpireTurn()
{
    Seat& seat = *Find(_order[_turn]);
    seat.Hearts = std::max(seat.Hearts - 1, 0);
    seat.WordsInRow = 0;
    _channel.Send(Audience::Everyone(), MatchPackets::PlayerDecreaseHealthResponse{
                                            .Id = seat.Player.Id, .NewHealth = static_cast<std::uint8_t>(seat.Hearts)});
    if (seat.Hearts == 0) {
        Eliminate(seat, 0);
        if (EndIfDecided()) {
            return;
        }
    }
    NextTurn(false);
}

// Only marks and announces; the caller must then check EndIfDecided() and, if the match goes on,
// move the turn where needed. Reason 0 is passed for running out of hearts, 1 for leaving.
void Match::Eliminate(Seat& seat, std::uint8_t reason)
{
    seat.Out = true;
    _channel.Send(Audience::Everyone(), MatchPackets::EliminatePlayerResponse{.Id = seat.Player.Id, .Reason = reason});
}

bool Match::EndIfDecided()
{
    // A finished match returns false, so the winner is not awarded twice. With nobody left alive
    // the match still finishes, but without a winner, an award or a packet.
    if (_phase == Phase::Finished || AliveCount() > 1) {
        return false;
    }
    _phase = Phase::Finished;
    const auto alive = std::find_if(_seats.begin(), _seats.end(), [](const Seat& s) { return !s.Out; });
    if (alive != _seats.end()) {
        _winner = alive->Player.Id;
        MatchAward award;
        award.Experience = kWinnerExperience;
        award.Wins = 1;
        award.Crowns = _round >= kCrownRound ? 1 : 0;
        Award(*alive, award);
        _channel.Send(Audience::Everyone(),
                      MatchPackets::MatchWinnerResponse{.Id = *_winner, .Countdown = kWinnerCountdownSeconds});
    }
    LogEnd();
    return true;
}

void Match::Abandon()
{
    // A match still in Created has logged no start and a finished one has already logged its end.
    // Any other ends here with no winner, award or packet, just the log line.
    if (_phase == Phase::Created || _phase == Phase::Finished) {
        return;
    }
    _phase = Phase::Finished;
    LogEnd();
}

// Every match that logged its start logs its end, so that the log pairs them.
void Match::LogEnd() const
{
    const std::string winner = _winner ? std::to_string(*_winner) : std::string("none");
    Log("match ended room=" + _settings.RoomCode + " winner=" + winner + " rounds=" + std::to_string(_round));
}

// Clamping affects just the packet shown to players, whose fields are narrower; the award goes to
// the store as it was given. The callback holds a copy of the packet and no reference to the
// match.
void Match::Award(const Seat& seat, const MatchAward& award)
{
    MatchPackets::UpdateUserData update;
    update.Id = seat.Player.Id;
    update.Coin = static_cast<std::uint8_t>(std::clamp(award.Coins, 0, kMaxCoins));
    update.Emerald = static_cast<std::uint8_t>(std::clamp(award.Emeralds, 0, kMaxCoins));
    update.XP = static_cast<std::int16_t>(std::clamp(award.Experience, 0, kMaxExperience));
    // Shown once stored: an award the account could not take yet is kept for later and not
    // shown. The channel (the room) outlives the match, which may be over by then.
    _awards.Store(seat.Player.Id, seat.Player.Account, award,
                  [channel = &_channel, update] { channel->Send(Audience::Everyone(), update); });
}

void Match::OnSubmitWord(std::int32_t player, std::string_view word)
{
    if (!OnTurn(player)) {
        return;
    }
    Seat& seat = *Find(player);
    std::string folded;
    const Verdict verdict = _judge.Judge(word, _rule, _used, folded);
    MatchPackets::SubmitWordResponse response;
    response.FailType = static_cast<std::uint8_t>(verdict);
    response.Id = player;
    response.SenderId = player;
    // When judging leaves the folded form empty, the word is shown as it was typed, cut to the
    // byte limit. Everyone sees the attempt, whatever the verdict.
    response.Word = folded.empty() ? std::string(TazmerinServer::Common::TruncateToUtf8Bytes(word, WordJudge::kMaxWordBytes))
                                   : folded;
    _channel.Send(Audience::Everyone(), response);
    if (verdict == Verdict::Wrong) {
        seat.WordsInRow = 0;
    }
    if (verdict != Verdict::Accepted) {
        return; // the player keeps the turn and the timer runs on
    }
    _used.insert(folded);
    ++seat.WordsInRow;
    // Letters are counted, not bytes: a 7-letter word gives 7 coins and 14 experience. WordsInRow
    // was raised just before, so the emerald comes with the word that completes a multiple of
    // kWordsPerEmerald.
    const int letters = static_cast<int>(Words::LetterCount(folded));
    MatchAward award;
    award.Coins = std::min(letters, kMaxCoins);
    award.Experience = 2 * letters;
    award.Emeralds = seat.WordsInRow % kWordsPerEmerald == 0 ? 1 : 0;
    Award(seat, award);
    NextTurn(true);
}

void Match::OnWordChange(std::int32_t player, std::string_view word)
{
    if (!OnTurn(player)) {
        return;
    }
    Seat& seat = *Find(player);
    std::string text(TazmerinServer::Common::TruncateToUtf8Bytes(word, WordJudge::kMaxWordBytes));
    const auto now = _clock.Steady();
    // A newer text overwrites the held one, so fast typing costs at most one relay per interval
    // and only the latest state goes out.
    if (seat.LastWordChange && now - *seat.LastWordChange < kWordChangeInterval) {
        seat.PendingWordChange = std::move(text); // relayed by Tick() once the interval has passed
        return;
    }
    seat.LastWordChange = now;
    seat.PendingWordChange.reset();
    _channel.Send(Audience::AllBut(player), MatchPackets::WordUpdateResponse{.Word = std::move(text)});
}

void Match::OnPlayerLeft(std::int32_t player)
{
    Seat* seat = Find(player);
    if (seat == nullptr || seat->Out || _phase == Phase::Finished) {
        return;
    }
    if (_phase == Phase::Created || _phase == Phase::Loading) {
        // Before the countdown there is no order of players yet, so leaving just marks the seat,
        // with no elimination packet.
        seat->Out = true;
        if (!EndIfDecided() && _phase == Phase::Loading) {
            SendLoaded();
        }
        return;
    }
    // False during the countdown even for the first player, whose turn Tick() then passes on when
    // play starts.
    const bool wasOnTurn = OnTurn(player);
    Eliminate(*seat, 1);
    if (EndIfDecided()) {
        return;
    }
    if (wasOnTurn) {
        NextTurn(false);
    }
}

void Match::Tick()
{
    const auto now = _clock.Steady();
    // Players who have not loaded by the limit are not dropped; they get a place in the order like
    // the rest.
    if (_phase == Phase::Loading && now >= _phaseEnds) {
        BeginCountdown();
    }
    if (_phase == Phase::Countdown && now >= _phaseEnds) {
        _phase = Phase::Playing;
        // Timed from the planned end of the countdown, not from this tick: a tick 300 ms late
        // leaves the first turn 300 ms shorter.
        StartTurn(_phaseEnds);
        if (!IsAlive(_order[_turn])) {
            NextTurn(false); // the first player left during the countdown
        }
    }
    // A clock that jumped far may owe several expired turns; each expiry starts the next turn.
    for (int guard = 0; _phase == Phase::Playing && guard < 64; ++guard) {
        if (now < _turnStarted + std::chrono::seconds(_seconds)) {
            break;
        }
        ExpireTurn();
    }
    if (_phase != Phase::Playing) {
        return;
    }
    Seat& onTurn = *Find(_order[_turn]);
    if (onTurn.PendingWordChange && onTurn.LastWordChange && now - *onTurn.LastWordChange >= kWordChangeInterval) {
        onTurn.LastWordChange = now;
        _channel.Send(Audience::AllBut(onTurn.Player.Id),
                      MatchPackets::WordUpdateResponse{.Word = std::move(*onTurn.PendingWordChange)});
        // Moving the text out leaves the optional engaged, so without the reset a leftover text
        // would be relayed after the next interval.
        onTurn.PendingWordChange.reset();
    }
}

std::optional<TurnView> Match::CurrentTurn() const
{
    if (_phase != Phase::Playing) {
        return std::nullopt;
    }
    return TurnView{_order[_turn], _rule, _round, _seconds, _turnStarted,
                    _turnStarted + std::chrono::seconds(_seconds)};
}

std::optional<std::chrono::steady_clock::time_point> Match::NextDeadline() const
{
    // These times mirror the checks in Tick(), which count a limit as reached at the exact moment,
    // so a call at the returned time finds something to do. Before the start and after the end
    // nothing is due.
    switch (_phase) {
    case Phase::Loading:
    case Phase::Countdown:
        return _phaseEnds;
    case Phase::Playing: {
        auto next = _turnStarted + std::chrono::seconds(_seconds);
        const Seat* onTurn = Find(_order[_turn]);
        if (onTurn != nullptr && onTurn->PendingWordChange && onTurn->LastWordChange) {
            next = std::min(next, *onTurn->LastWordChange + kWordChangeInterval); // typing held back
        }
        return next;
    }
    default:
        return std::nullopt;
    }
}

} // namespace Tazmerin::Server
