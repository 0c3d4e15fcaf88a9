// Matches on the server. First the word data: load time and memory of each language, the length
// mode's draw against one full scan of every form (the old draw scanned for each group and length
// it tried, stopping at the 20th word found), and the five languages' load against reading the
// same files in the same run, with when Turkish's word check (read in the background) is ready. Then
// simulated time: bots-only matches at normal speed (one person who starts and then lets the
// timer run out, three normal bots), for how long a match lasts and how often a bot's turn ends
// in an accepted word. Then real time on this one thread: many rooms of bots playing at once in
// the server's rooms with the server's loop (sleep until the next deadline, then tick), for
// matches per second, the lateness of turn messages (from when they were due to when they were
// sent) at p50/p99 against the 20 ms bound, the CPU the loop used, and the memory the allocator
// holds per room. Run it from the release preset:
//   build/release/bench/bench_matches [--words DIR] [--rooms 200] [--seconds 20] [--turn-seconds 2]
//       [--countdown 1] [--start-within 0] [--matches 100 (0: only the real-time part)]
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "protocol/packet_codec.h"
#include "server/bots/bot_vocabulary.h"
#include "server/match/letter_group_picker.h"
#include "server/rooms/room_registry.h"
#include "server/server_clock.h"
#include "server/server_log.h"
#include "support/figures.h"
#include "words/word_folding.h"
#include "words/word_image.h"
#include "words/word_library.h"

namespace {

using namespace std::chrono_literals;
using namespace Tazmerin;
using Clock = std::chrono::steady_clock;
namespace Request = TazmerinServer::Common::Packets::Request;
namespace Response = TazmerinServer::Common::Packets::Response;

// Simulated time: the steady clock stands still until the caller moves `now`, so waits in a match
// cost no real time. It starts at one hour, away from the zero time point. The wall clock stays
// the real one.
class ManualClock final : public Server::ServerClock {
public:
    Clock::time_point Steady() const override { return now; }
    std::chrono::system_clock::time_point Wall() const override { return std::chrono::system_clock::now(); }
    Clock::time_point now{std::chrono::hours(1)};
};

// Every room's host: signed in on connection n as account n, player id n.
class Hosts final : public Server::PlayerDirectory {
public:
    // Succeeds for every connection, without any sign-in. The player id equals the connection
    // number, and CountingOutbox relies on that to tell the host from the bots.
    std::optional<Server::RoomProfile> SignedIn(Net::ConnectionId connection) const override
    {
        return Server::RoomProfile{.Account = static_cast<Server::AccountId>(connection),
                                   .PlayerId = static_cast<std::int32_t>(connection),
                                   .DisplayName = "Host " + std::to_string(connection),
                                   .AvatarId = 0,
                                   .Crowns = 0,
                                   .Experience = 0.0f};
    }
    // Nobody drops out here, so nobody comes back.
    void Renumber(Net::ConnectionId, std::int32_t) override {}
};

// What reaches the hosts: every packet is encoded as for a connection; the match events are
// decoded and counted, and each message sent is timed against when it was due.
class CountingOutbox final : public Server::Outbox {
public:
    // The handlers get only the packet, not its receiver; they read that from _to, which Deliver
    // sets before it decodes.
    CountingOutbox()
    {
        _codec.Subscribe<Response::CreateRoomResponse>([this](const auto& created) { codes[_to] = created.RoomCode; });
        _codec.Subscribe<Response::StartCountdownResponse>([this](const auto& countdown) {
            turns += 1;
            // The countdown announces who plays first, so it counts as a turn. On connection 7 an
            // order starting with 7 is the host's turn and any other first id is a bot's; an empty
            // order adds no bot turn.
            botTurns += countdown.OrderOfPlayers.empty() || countdown.OrderOfPlayers.front() == static_cast<std::int32_t>(_to) ? 0 : 1;
            // A match is timed from its countdown, by the replaceable clock, so simulated matches
            // give simulated durations.
            started[_to] = now();
        });
        _codec.Subscribe<Response::TurnChangedResponse>([this](const auto& turn) {
            turns += 1;
            // Each room has one person, its host, so any other id on turn belongs to a bot.
            botTurns += turn.Id == static_cast<std::int32_t>(_to) ? 0 : 1;
            // Measured on the real clock against `due`, which only RealTime sets; only RealTime
            // prints these figures.
            lateness.push_back(std::chrono::duration<double, std::milli>(Clock::now() - due).count());
        });
        _codec.Subscribe<Response::SubmitWordResponse>([this](const auto& verdict) {
            // Verdicts on the host's own words are left out. A FailType of 0 means the word was
            // accepted.
            if (verdict.SenderId != static_cast<std::int32_t>(_to)) {
                (verdict.FailType == 0 ? botAccepted : botRefused) += 1;
            }
        });
        _codec.Subscribe<Response::MatchWinnerResponse>([this](const auto&) {
            // Arena::Restart empties this list to start the next matches, and RealTime counts
            // finished matches from it.
            finished.push_back(_to);
            durations.push_back(std::chrono::duration<double>(now() - started[_to]).count());
        });
    }

    // The real clock by default; NormalMatches puts its manual clock here.
    std::function<Clock::time_point()> now = [] { return Clock::now(); };
    Clock::time_point due{};
    std::map<Net::ConnectionId, std::string> codes;
    std::map<Net::ConnectionId, Clock::time_point> started;
    std::vector<Net::ConnectionId> finished;
    std::vector<double> durations;
    std::vector<double> lateness;
    long turns = 0;
    long botTurns = 0;
    long botAccepted = 0;
    long botRefused = 0;
    long messages = 0;

private:
    void Deliver(Net::ConnectionId connection, std::span<const std::uint8_t> message) override
    {
        ++messages;
        // Must precede the decoding, because the handlers run inside Decode and file their results
        // under this connection.
        _to = connection;
        _codec.Decode(message);
    }

    // The packets not counted here are of no interest.
    TazmerinServer::Common::PacketCodec _codec{[](const std::string&) {}};
    Net::ConnectionId _to = 0;
};

// One set of rooms with everything they need. `rooms` is declared last and so destroyed first,
// while the outbox, log and hosts it was given still exist. The words and the clock belong to the
// caller and must outlive it.
struct Arena {
    Arena(const Words::WordLibrary& words, const Server::ServerClock& clock, Server::MatchOptions matches)
    {
        Server::RoomRegistry::Limits limits;
        limits.Matches = matches;
        limits.Bots.Enabled = true;
        limits.Bots.Count = 3;
        // The id callback captures this object, so an Arena must not be moved or copied once
        // built.
        rooms = std::make_unique<Server::RoomRegistry>(
            Server::RoomRegistry::Dependencies{.Out = out, .Log = log, .Clock = clock, .Players = hosts,
                                               .Words = &words, .Awards = nullptr,
                                               .NextPlayerId = [this] { return nextId++; }},
            limits, 5u);
    }

    // Room n is hosted on connection n; the host starts, loads and never answers.
    void Open(Net::ConnectionId host, std::uint8_t language, std::uint8_t speed)
    {
        // The room must exist before Start can act on it. Later matches go through Start alone and
        // reuse the same room.
        rooms->Handle(host, Request::CreateRoomRequest{.GameMode = 0, .GameType = 0, .GameLanguage = language,
                                                       .GameSpeed = speed, .IsPrivate = true});
        Start(host);
    }
    void Start(Net::ConnectionId host)
    {
        rooms->Handle(host, Request::GameStartRequest{});
        // The host reports loading as complete straight away, so the match does not wait for a
        // client.
        rooms->Handle(host, Request::LoadingCompleteRequest{});
    }
    // Hosts whose match ended start the next one.
    void Restart()
    {
        std::vector<Net::ConnectionId> again;
        // The list is taken over before any match starts, because starting sends messages through
        // the same outbox. It also leaves `finished` empty, so that RealTime counts each match
        // once.
        again.swap(out.finished);
        for (Net::ConnectionId host : again) {
            Start(host);
        }
    }

    CountingOutbox out;
    Server::ServerLog log{[](std::string_view) {}};
    Hosts hosts;
    // Starts far above the connection numbers, so that ids handed out here do not collide with the
    // hosts' ids, which begin at 1.
    std::int32_t nextId = 1'000'000;
    std::unique_ptr<Server::RoomRegistry> rooms;
};

// What the loader reads: each language's image and Turkish's Hunspell files.
std::vector<std::string> LoadedFiles(const std::string& folder)
{
    std::vector<std::string> files;
    for (Words::WordLanguage language : Words::kAllLanguages) {
        files.push_back(folder + "/" + Words::ImageFileName(language));
    }
    const std::string turkish(Words::HunspellName(Words::WordLanguage::Turkish));
    files.push_back(folder + "/" + turkish + ".aff");
    files.push_back(folder + "/" + turkish + ".dic");
    return files;
}

// Reads every byte of the files as cat does: the floor of any loader.
double ReadMs(const std::vector<std::string>& files)
{
    const auto begun = Clock::now();
    std::vector<char> buffer(1 << 17);
    std::size_t total = 0;
    for (const std::string& path : files) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            std::exit(1);
        }
        for (std::size_t got = 0; (got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;) {
            total += got;
        }
        std::fclose(file);
    }
    if (total == 0) {
        std::fprintf(stderr, "the word data is empty\n");
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - begun).count();
}

double Median(std::vector<double> values) { return Bench::Percentile(std::move(values), 0.5); }

// The length mode's draw of a group and a target length, in microseconds (a median of draws),
// against one scan of every form for the words of a length with a group, which the draw once made
// for each length and group it tried.
struct LengthDraw {
    double DrawUs = 0;
    double ScanUs = 0;
};

LengthDraw TimeLengthDraw(const Words::Dictionary& dictionary)
{
    constexpr int kDraws = 200;
    const Server::LetterGroupPicker picker(dictionary, {});
    Server::MatchRandom random(7);
    std::vector<double> draws;
    for (int draw = 0; draw < kDraws; ++draw) {
        const auto begun = Clock::now();
        const Server::GroupWithLength drawn = picker.PickGroupWithLength(1 + draw % 12, random);
        draws.push_back(std::chrono::duration<double, std::micro>(Clock::now() - begun).count());
        if (drawn.Group.empty()) {
            std::fprintf(stderr, "the length mode drew nothing\n");
            std::exit(1);
        }
    }
    const std::string group = dictionary.Groups().Groups()[dictionary.Groups().ByCount().front()].Letters;
    const auto begun = Clock::now();
    std::size_t found = 0;
    const Words::WordList& words = dictionary.Words();
    for (std::size_t i = 0; i < words.Size(); ++i) {
        const std::string_view word = words.At(i);
        found += Words::LetterCount(word) == 9 && word.find(group) != std::string_view::npos ? 1 : 0;
    }
    const double scan = std::chrono::duration<double, std::micro>(Clock::now() - begun).count();
    if (found != dictionary.Groups().WordsOfLengthContaining(group, 9)) {
        std::fprintf(stderr, "the scan and the index disagree on %s\n", group.c_str());
        std::exit(1);
    }
    return {Median(draws), scan};
}

void LoadTimes(const std::string& folder)
{
    std::printf("word data (%s)\n  %-10s %10s %12s %10s %10s %14s %18s\n", folder.c_str(), "language", "load ms",
                "memory MiB", "words", "groups", "bots' words ms", "length draw us");
    for (Words::WordLanguage language : Words::kAllLanguages) {
        const auto begun = Clock::now();
        const auto dictionary = Words::Dictionary::Load(language, folder);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begun).count();
        const auto vocabularyBegun = Clock::now();
        const Server::BotVocabulary vocabulary(*dictionary);
        const double vocabularyMs = std::chrono::duration<double, std::milli>(Clock::now() - vocabularyBegun).count();
        const LengthDraw length = TimeLengthDraw(*dictionary);
        std::printf("  %-10s %10.1f %12.1f %10zu %10zu %14.1f %8.1f (one scan of every form %.0f: %.0fx)\n",
                    std::string(Words::LanguageCode(language)).c_str(), ms,
                    static_cast<double>(dictionary->MemoryBytes()) / (1024.0 * 1024.0), dictionary->Words().Size(),
                    dictionary->Groups().Groups().size(), vocabularyMs, length.DrawUs, length.ScanUs,
                    length.ScanUs / length.DrawUs);
    }
    // Interleaved rounds, medians: the reading and the loading see the same machine.
    constexpr int kRounds = 7;
    const std::vector<std::string> files = LoadedFiles(folder);
    std::vector<double> reads;
    std::vector<double> loads;
    std::vector<double> checkReady;
    for (int round = 0; round < kRounds; ++round) {
        reads.push_back(ReadMs(files));
        const auto begun = Clock::now();
        const Words::WordLibrary all = Words::WordLibrary::Load(folder);
        loads.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begun).count());
        all.Find(Words::WordLanguage::Turkish)->AwaitWordCheck();
        checkReady.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begun).count());
    }
    const double read = Median(reads);
    const double load = Median(loads);
    std::printf("  all five, median of %d  %.1f ms to load (target <= 100: %.2f of it), reading the same %zu files %.1f ms: "
                "%.1fx\n",
                kRounds, load, load / 100.0, files.size(), read, load / read);
    std::printf("  Turkish's word check   ready %.1f ms after the load began (read in the background)\n\n",
                Median(checkReady));
}

// Bots-only matches at normal speed on simulated time, per language.
void NormalMatches(const Words::WordLibrary& words, int matches)
{
    std::printf("normal matches, simulated (normal speed, normal bots; the host lets its turns run out)\n");
    std::printf("  %-10s %8s %12s %12s %14s\n", "language", "matches", "median s", "p90 s", "bot accepts");
    for (Words::WordLanguage language : Words::kAllLanguages) {
        ManualClock clock;
        Arena arena(words, clock, {});
        arena.out.now = [&clock] { return clock.now; };
        for (int room = 1; room <= matches; ++room) {
            arena.Open(static_cast<Net::ConnectionId>(room), static_cast<std::uint8_t>(language), 1);
        }
        for (int step = 0; step < 400000 && arena.out.durations.size() < static_cast<std::size_t>(matches); ++step) {
            clock.now += 20ms;
            arena.rooms->Tick();
        }
        std::printf("  %-10s %8zu %12.1f %12.1f %7.0f%% turns (%ld of %ld; %ld refused)\n",
                    std::string(Words::LanguageCode(language)).c_str(), arena.out.durations.size(),
                    Bench::Percentile(arena.out.durations, 0.5), Bench::Percentile(arena.out.durations, 0.9),
                    arena.out.botTurns == 0 ? 0.0 : 100.0 * static_cast<double>(arena.out.botAccepted) /
                                                        static_cast<double>(arena.out.botTurns),
                    arena.out.botAccepted, arena.out.botTurns, arena.out.botRefused);
    }
    std::printf("\n");
}

// Bytes the allocator has handed out and not had back: what the rooms hold, whatever the
// process's resident size (which the allocator's reuse of freed pages hides or inflates).
double AllocatedKiB()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / 1024.0;
}

struct RealTimeOptions {
    int Rooms = 200;
    double Seconds = 20;
    // 0: the room speed's own turn times (fast: 10 s, a second less each round, at least 4 s).
    int TurnSeconds = 2;
    int CountdownSeconds = 1;
    // The rooms start spread over this long; 0: all at once, so that their timers fire together.
    double StartWithin = 0;
};

void RealTime(const Words::WordLibrary& words, const RealTimeOptions& options)
{
    constexpr double kLatenessBoundMs = 20.0;
    Server::SystemClock clock;
    const double allocatedBefore = AllocatedKiB();
    Arena arena(words, clock, {.CountdownSeconds = options.CountdownSeconds, .TurnSeconds = options.TurnSeconds});
    const auto begun = Clock::now();
    const auto span = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.StartWithin));
    int opened = 0;
    const auto openDue = [&](Clock::time_point now) {
        while (opened < options.Rooms &&
               (options.StartWithin <= 0 || begun + span * opened / options.Rooms <= now)) {
            ++opened;
            arena.Open(static_cast<Net::ConnectionId>(opened), static_cast<std::uint8_t>(opened % 5), 2);
        }
    };
    openDue(begun);
    double allocatedOpen = AllocatedKiB();
    arena.out.lateness.clear();
    const double cpuBefore = Bench::OwnCpuSeconds();
    const auto end = begun + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.Seconds));
    std::vector<double> ticks;
    std::vector<double> samplings;
    // A deadline older than the previous pass's start is no deadline that pass missed (it handled
    // everything due by then) but a room's "at once" (a bot's refused word to follow is due since
    // its turn began): it became due during that pass, which is the earliest it could be served.
    Clock::time_point previousTick = begun;
    double allocatedPeak = allocatedOpen;
    while (Clock::now() < end) {
        auto next = arena.rooms->NextDeadline().value_or(Clock::now() + 100ms);
        if (opened < options.Rooms) {
            next = std::min(next, begun + span * opened / options.Rooms);
        }
        std::this_thread::sleep_until(std::min(next, end));
        arena.out.due = std::max(next, previousTick);
        const auto tickBegun = Clock::now();
        previousTick = tickBegun;
        if (opened < options.Rooms) {
            openDue(tickBegun);
            if (opened == options.Rooms) {
                allocatedOpen = AllocatedKiB();
            }
        }
        arena.rooms->Tick();
        ticks.push_back(std::chrono::duration<double, std::milli>(Clock::now() - tickBegun).count());
        arena.Restart();
        if (ticks.size() % 256 == 0) {
            const auto sampled = Clock::now();
            allocatedPeak = std::max(allocatedPeak, AllocatedKiB());
            samplings.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sampled).count());
        }
    }
    const double wall = std::chrono::duration<double>(Clock::now() - begun).count();
    const double cpu = Bench::OwnCpuSeconds() - cpuBefore;
    const double p99 = Bench::Percentile(arena.out.lateness, 0.99);
    std::printf("real time, one thread: %d rooms (host + 3 bots, %d s countdown, %s turns, languages in turn), "
                "started %s, %.0f s\n",
                options.Rooms, options.CountdownSeconds,
                options.TurnSeconds > 0 ? (std::to_string(options.TurnSeconds) + " s").c_str() : "fast-speed",
                options.StartWithin > 0 ? ("within " + std::to_string(options.StartWithin) + " s").c_str() : "all at once",
                wall);
    const double medianMatch = Bench::Percentile(arena.out.durations, 0.5);
    std::printf("  matches finished      %zu in the window (median length %.1f s)", arena.out.durations.size(), medianMatch);
    if (medianMatch > 0 && wall >= 3 * medianMatch) {
        std::printf(", %.2f per second\n", static_cast<double>(arena.out.durations.size()) / wall);
    } else {
        std::printf("; the window is too short for a rate (under three match lengths)\n");
    }
    std::printf("  turn messages         %zu, late by p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", arena.out.lateness.size(),
                Bench::Percentile(arena.out.lateness, 0.5), p99, Bench::Percentile(arena.out.lateness, 1.0));
    std::printf("  p99 lateness / %.0f ms  %.2f (target <= 1)\n", kLatenessBoundMs, p99 / kLatenessBoundMs);
    std::printf("  tick                  p50 %.3f ms, p99 %.3f ms, max %.3f ms, %zu ticks\n", Bench::Percentile(ticks, 0.5),
                Bench::Percentile(ticks, 0.99), Bench::Percentile(ticks, 1.0), ticks.size());
    std::printf("  memory sampling       %zu times, p50 %.3f ms, max %.3f ms\n", samplings.size(), Bench::Percentile(samplings, 0.5),
                Bench::Percentile(samplings, 1.0));
    std::printf("  loop CPU              %.1f%% of one core (%.2f s)\n", 100.0 * cpu / wall, cpu);
    std::printf("  messages encoded      %ld\n", arena.out.messages);
    std::printf("  memory per room       %.1f KiB allocated once all were open, %.1f KiB at the peak (target <= 32; the bots' "
                "word lists are shared)\n",
                (allocatedOpen - allocatedBefore) / options.Rooms, (allocatedPeak - allocatedBefore) / options.Rooms);
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder = Words::DefaultWordsDirectory();
    RealTimeOptions options;
    int simulated = 100;
    for (int index = 1; index + 1 < argc; index += 2) {
        if (std::strcmp(argv[index], "--words") == 0) {
            folder = argv[index + 1];
        } else if (std::strcmp(argv[index], "--rooms") == 0) {
            options.Rooms = std::max(1, std::atoi(argv[index + 1]));
        } else if (std::strcmp(argv[index], "--seconds") == 0) {
            options.Seconds = std::max(1.0, std::atof(argv[index + 1]));
        } else if (std::strcmp(argv[index], "--turn-seconds") == 0) {
            options.TurnSeconds = std::max(0, std::atoi(argv[index + 1]));
        } else if (std::strcmp(argv[index], "--countdown") == 0) {
            options.CountdownSeconds = std::max(1, std::atoi(argv[index + 1]));
        } else if (std::strcmp(argv[index], "--start-within") == 0) {
            options.StartWithin = std::max(0.0, std::atof(argv[index + 1]));
        } else if (std::strcmp(argv[index], "--matches") == 0) {
            simulated = std::max(0, std::atoi(argv[index + 1]));
        }
    }
    if (simulated > 0) {
        LoadTimes(folder);
    }
    const Words::WordLibrary words = Words::WordLibrary::Load(folder);
    if (simulated > 0) {
        NormalMatches(words, simulated);
    }
    RealTime(words, options);
    return 0;
}
