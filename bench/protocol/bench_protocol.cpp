// Times the packet codec against protobuf on the same server responses: a turn, a word verdict,
// a typing update, a room joined with 8 players and a 50-row leaderboard, one by one and as a
// mix. Like is compared with like: both sides encode into an output buffer they reuse (our
// codec's own, which the send paths hand to the transport; protobuf's string), and both decode
// into objects they reuse, ours through subscribed handlers as the client does. `per_msg` gives
// the time per message, and the table at the end the ratio protobuf / codec for each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bench_messages.pb.h"
#include "protocol/packet_catalog.h"
#include "support/run_benchmarks.h"
#include "protocol/packet_codec.h"
#include "protocol/responses.h"

namespace Tazmerin::Bench {
namespace {

namespace Common = TazmerinServer::Common;
namespace Pb = tazmerin::bench;
using Common::Player;
using Common::Packets::Response::JoinRoomResponse;
using Common::Packets::Response::LeaderboardData;
using Common::Packets::Response::LeaderboardResponse;
using Common::Packets::Response::SubmitWordResponse;
using Common::Packets::Response::TurnChangedResponse;
using Common::Packets::Response::WordUpdateResponse;

using Bytes = std::vector<std::uint8_t>;

// Indexed by seat 0 to 7 and by `row % 8` in MakeSample, so it must keep at least eight entries.
// Letters such as ş and Ü take two bytes each in UTF-8: "Ümit" is four letters but five bytes.
const char* const kNames[] = {"Ayşe Yılmaz", "Gökhan", "Özlem_34", "Çağla", "İbrahim Şen", "Şükrü", "Ümit",
                              "DeryaK"};

// The three small responses carry their values here; Join and Board stay empty until MakeSample
// fills them. Turn's Id 1043 and Index 3 name the same player that MakeSample puts at seat 3.
struct Sample {
    TurnChangedResponse Turn{.Id = 1043, .Index = 3, .NewWordPart = "çı", .TargetLength = 0, .Timer = 9, .Round = 4};
    SubmitWordResponse Verdict{.FailType = 0, .Id = 1043, .SenderId = 1043, .Word = "çıkıntı"};
    WordUpdateResponse Typing{.Word = "çıkın"};
    JoinRoomResponse Join;
    LeaderboardResponse Board;
};

// Every value is computed from the seat or row number, with nothing random, so both codecs get the
// same data in every run and the results of separate runs can be compared.
Sample MakeSample()
{
    Sample sample;
    sample.Join = {.RoomCode = "K7QZ", .RoomTitle = "Gülşen'in odası", .GameMode = 1, .GameType = 0,
                   .GameLanguage = 1, .GameSpeed = 1, .IsPrivate = false, .HostId = 1040, .Players = {}};
    for (int seat = 0; seat < 8; ++seat) {
        Player player;
        // Ids run from 1040 to 1047, which makes seat 0 the host named by HostId and seat 3 the
        // player of the turn and the verdict.
        player.Id = 1040 + seat;
        player.UserName = kNames[seat];
        player.AvatarId = static_cast<std::int16_t>(seat * 3);
        // False for seats 0, 3 and 6 and true for the other five, so both values of the flag are
        // encoded.
        player.GameLoaded = seat % 3 != 0;
        player.CrownCount = seat * 7;
        player.Experience = 120.5f * static_cast<float>(seat + 1);
        sample.Join.Players.push_back(std::move(player));
    }
    for (int row = 0; row < 50; ++row) {
        // Row 9 becomes "Gökhan9": the names repeat every eight rows and the row number keeps them
        // distinct. The last row, 49, has 500 - 441 = 59 wins and 90000 - 60466 = 29534 coins, so
        // all counts stay positive and the wins fit in 16 bits. More than 55 rows would turn the
        // wins negative.
        sample.Board.LeaderboardData.push_back({.DisplayName = kNames[row % 8] + std::to_string(row),
                                                .WinCount = static_cast<std::int16_t>(500 - row * 9),
                                                .CoinCount = 90000 - row * 1234,
                                                .AvatarID = static_cast<std::int16_t>(row % 24)});
    }
    return sample;
}

const Sample& TheSample()
{
    // Built on the first call and kept until the program ends, so the references that the Mirror
    // specializations return stay valid in every benchmark.
    static const Sample sample = MakeSample();
    return sample;
}

// Each benchmarked response with its protobuf mirror, filled from the same values.
template <class P>
struct Mirror;

template <>
struct Mirror<TurnChangedResponse> {
    using Message = Pb::TurnChanged;
    // Becomes the middle part of the benchmark's name and so part of the key in the ratio table;
    // two mirrors with the same Name would overwrite each other's times there.
    static constexpr const char* Name = "TurnChanged";
    static const TurnChangedResponse& Packet() { return TheSample().Turn; }
    static Message Proto(const TurnChangedResponse& turn)
    {
        Message message;
        message.set_id(turn.Id);
        message.set_index(turn.Index);
        message.set_new_word_part(turn.NewWordPart);
        message.set_target_length(turn.TargetLength);
        message.set_timer(turn.Timer);
        message.set_round(turn.Round);
        return message;
    }
};

template <>
struct Mirror<SubmitWordResponse> {
    using Message = Pb::SubmitWord;
    static constexpr const char* Name = "SubmitWord";
    static const SubmitWordResponse& Packet() { return TheSample().Verdict; }
    static Message Proto(const SubmitWordResponse& verdict)
    {
        Message message;
        message.set_fail_type(verdict.FailType);
        message.set_id(verdict.Id);
        message.set_sender_id(verdict.SenderId);
        message.set_word(verdict.Word);
        return message;
    }
};

template <>
struct Mirror<WordUpdateResponse> {
    using Message = Pb::WordUpdate;
    static constexpr const char* Name = "WordUpdate";
    static const WordUpdateResponse& Packet() { return TheSample().Typing; }
    static Message Proto(const WordUpdateResponse& typing)
    {
        Message message;
        message.set_word(typing.Word);
        return message;
    }
};

template <>
struct Mirror<JoinRoomResponse> {
    using Message = Pb::JoinRoom;
    // The 8 is plain text for the number of seats MakeSample fills; change both together.
    static constexpr const char* Name = "JoinRoom8";
    static const JoinRoomResponse& Packet() { return TheSample().Join; }
    static Message Proto(const JoinRoomResponse& join)
    {
        Message message;
        message.set_room_code(join.RoomCode);
        message.set_room_title(join.RoomTitle);
        message.set_game_mode(join.GameMode);
        message.set_game_type(join.GameType);
        message.set_game_language(join.GameLanguage);
        message.set_game_speed(join.GameSpeed);
        message.set_is_private(join.IsPrivate);
        message.set_host_id(join.HostId);
        for (const Player& player : join.Players) {
            // add_players appends an element that the message owns, and it is filled in place, so
            // no player is built apart and copied in.
            Pb::Player& out = *message.add_players();
            out.set_id(player.Id);
            out.set_user_name(player.UserName);
            out.set_avatar_id(player.AvatarId);
            out.set_game_loaded(player.GameLoaded);
            out.set_crown_count(player.CrownCount);
            out.set_experience(player.Experience);
        }
        return message;
    }
};

template <>
struct Mirror<LeaderboardResponse> {
    using Message = Pb::Leaderboard;
    // The 50 stands for the rows MakeSample adds and does not follow that loop by itself.
    static constexpr const char* Name = "Leaderboard50";
    static const LeaderboardResponse& Packet() { return TheSample().Board; }
    static Message Proto(const LeaderboardResponse& board)
    {
        Message message;
        for (const LeaderboardData& row : board.LeaderboardData) {
            Pb::LeaderboardRow& out = *message.add_rows();
            out.set_display_name(row.DisplayName);
            out.set_win_count(row.WinCount);
            out.set_coin_count(row.CoinCount);
            out.set_avatar_id(row.AvatarID);
        }
        return message;
    }
};

using Benchmarked = Common::PacketList<TurnChangedResponse, SubmitWordResponse, WordUpdateResponse, JoinRoomResponse,
                                       LeaderboardResponse>;

// The protobuf mirror of every benchmarked response, each beside its serialized bytes.
template <class... P>
auto PrepareProtobuf(Common::PacketList<P...>)
{
    // A template lambda, since each response has its own message type; that is also why the result
    // is a tuple and not a vector.
    const auto prepare = []<class Packet>() {
        auto message = Mirror<Packet>::Proto(Mirror<Packet>::Packet());
        std::string bytes = message.SerializeAsString();
        // The bytes come first and the message second, and the mixes rely on that order through
        // `entry.first` and `entry.second`. The bytes are taken before the message is moved from.
        return std::make_pair(std::move(bytes), std::move(message));
    };
    return std::make_tuple(prepare.template operator()<P>()...);
}

// Google Benchmark's time column is per iteration; `per_msg` divides it by the messages each
// iteration handles, so that the mixes read per message too.
void ReportPerMessage(benchmark::State& state, int messagesPerIteration)
{
    // Call this after the timed loop: the iteration count is not there before it has run.
    state.SetItemsProcessed(state.iterations() * messagesPerIteration);
    // The rate is messages times iterations over the time, and kInvert turns it into seconds per
    // message. With 5 messages, 1000 iterations and 2 ms, that is 2.5 million per second, inverted
    // to 0.0000004 s or 400 ns.
    state.counters["per_msg"] = benchmark::Counter(messagesPerIteration, benchmark::Counter::kIsIterationInvariantRate |
                                                                            benchmark::Counter::kInvert);
}

// A codec set up as the client's for these responses: records registered, one handler each.
class ClientCodec {
public:
    ClientCodec() : Codec([](const std::string&) {})
    {
        Codec.RegisterRecord<Player>();
        Codec.RegisterRecord<Common::LobbyInfo>();
        Codec.RegisterRecord<LeaderboardData>();
        Benchmarked::ForEach([&]<class P>() {
            // The handlers hold `this`, so a ClientCodec must stay where it was built; a copy's
            // handlers would still count into the first object.
            Codec.Subscribe<P>([this](const P& packet) {
                benchmark::DoNotOptimize(&packet);
                ++Handled;
            });
        });
    }

    Common::PacketCodec Codec;
    // Counts the packets that reached a handler since construction. Each benchmark call builds a
    // new ClientCodec, so the count starts at zero and can be held against that call's iterations.
    benchmark::IterationCount Handled = 0;
};

template <class P>
void CodecEncode(benchmark::State& state)
{
    // Made once, outside the loop, so that the passes share its output buffer and its construction
    // is not timed.
    Common::PacketCodec codec([](const std::string&) {});
    const P& packet = Mirror<P>::Packet();
    for (auto _ : state) {
        // The view is read before the next EncodeView call, which writes into the same buffer.
        const auto bytes = codec.EncodeView(packet);
        benchmark::DoNotOptimize(bytes.data());
    }
    ReportPerMessage(state, 1);
}

template <class P>
void CodecDecode(benchmark::State& state)
{
    ClientCodec client;
    // Encoded once before the loop, so only decoding is timed.
    const Bytes bytes = client.Codec.Encode(Mirror<P>::Packet());
    for (auto _ : state) {
        benchmark::DoNotOptimize(client.Codec.Decode(bytes));
    }
    // A decode that delivered nothing would look very fast. The mismatch marks the run as failed,
    // and RatioReporter leaves failed runs out of its table.
    if (client.Handled != state.iterations()) {
        state.SkipWithError("a message did not reach its handler");
    }
    ReportPerMessage(state, 1);
}

template <class P>
void ProtobufEncode(benchmark::State& state)
{
    const typename Mirror<P>::Message message = Mirror<P>::Proto(Mirror<P>::Packet());
    // Keeps its capacity between passes, so after the first one the string need not grow again.
    std::string bytes;
    for (auto _ : state) {
        message.SerializeToString(&bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    ReportPerMessage(state, 1);
}

template <class P>
void ProtobufDecode(benchmark::State& state)
{
    using Message = typename Mirror<P>::Message;
    const std::string bytes = Mirror<P>::Proto(Mirror<P>::Packet()).SerializeAsString();
    // Parsing clears this object first but can reuse the memory its strings and repeated fields
    // already hold, which a new object in each pass would have to allocate.
    Message parsed;
    benchmark::IterationCount handled = 0;
    // The call through std::function is part of the timed work, as the handler call is on the
    // codec's side.
    const std::function<void(const Message&)> handler = [&](const Message& message) {
        benchmark::DoNotOptimize(&message);
        ++handled;
    };
    for (auto _ : state) {
        // A failed parse skips the handler, so `handled` falls behind the iterations and the check
        // below reports it.
        if (parsed.ParseFromString(bytes)) {
            handler(parsed);
        }
    }
    if (handled != state.iterations()) {
        state.SkipWithError("a message did not parse");
    }
    ReportPerMessage(state, 1);
}

// One message of each type per iteration, five in all. It follows the type list, so a response
// added to Benchmarked is counted in the mixes too.
constexpr int kMixSize = Benchmarked::Size;

void CodecEncodeMix(benchmark::State& state)
{
    Common::PacketCodec codec([](const std::string&) {});
    for (auto _ : state) {
        Benchmarked::ForEach([&]<class P>() {
            const auto bytes = codec.EncodeView(Mirror<P>::Packet());
            benchmark::DoNotOptimize(bytes.data());
        });
    }
    ReportPerMessage(state, kMixSize);
}

void CodecDecodeMix(benchmark::State& state)
{
    ClientCodec client;
    std::vector<Bytes> messages;
    // Each message is encoded into its own buffer before timing starts, in the order of the type
    // list.
    Benchmarked::ForEach([&]<class P>() { messages.push_back(client.Codec.Encode(Mirror<P>::Packet())); });
    for (auto _ : state) {
        for (const Bytes& message : messages) {
            benchmark::DoNotOptimize(client.Codec.Decode(message));
        }
    }
    // Only the total is checked: 1000 iterations must give 5000 handler calls, whatever their
    // types.
    if (client.Handled != state.iterations() * kMixSize) {
        state.SkipWithError("a message did not reach its handler");
    }
    ReportPerMessage(state, kMixSize);
}

void ProtobufEncodeMix(benchmark::State& state)
{
    auto messages = PrepareProtobuf(Benchmarked{});
    // All the messages are written into this one string in turn, so it settles at the size of the
    // largest.
    std::string bytes;
    for (auto _ : state) {
        std::apply([&](const auto&... entry) {
            ((entry.second.SerializeToString(&bytes), benchmark::DoNotOptimize(bytes.data())), ...);
        }, messages);
    }
    ReportPerMessage(state, kMixSize);
}

void ProtobufDecodeMix(benchmark::State& state)
{
    auto messages = PrepareProtobuf(Benchmarked{});
    benchmark::IterationCount handled = 0;
    // Takes the base class, so one handler serves all the message types in the tuple.
    const std::function<void(const google::protobuf::MessageLite&)> handler =
        [&](const google::protobuf::MessageLite& message) {
            benchmark::DoNotOptimize(&message);
            ++handled;
        };
    for (auto _ : state) {
        // The entries are not const because each parse overwrites `entry.second` with what
        // `entry.first` holds. The fold runs from left to right, and a message that fails to parse
        // is not counted.
        std::apply([&](auto&... entry) {
            ((entry.second.ParseFromString(entry.first) ? handler(entry.second) : void()), ...);
        }, messages);
    }
    if (handled != state.iterations() * kMixSize) {
        state.SkipWithError("a message did not parse");
    }
    ReportPerMessage(state, kMixSize);
}

// Must run before the benchmarks are started. RatioReporter splits these names at the last slash,
// so the side has to come last and be exactly "codec" or "protobuf" to get into the table.
void RegisterAll()
{
    Benchmarked::ForEach([]<class P>() {
        const std::string name = Mirror<P>::Name;
        benchmark::RegisterBenchmark(("Encode/" + name + "/codec").c_str(), CodecEncode<P>);
        benchmark::RegisterBenchmark(("Encode/" + name + "/protobuf").c_str(), ProtobufEncode<P>);
        benchmark::RegisterBenchmark(("Decode/" + name + "/codec").c_str(), CodecDecode<P>);
        benchmark::RegisterBenchmark(("Decode/" + name + "/protobuf").c_str(), ProtobufDecode<P>);
    });
    benchmark::RegisterBenchmark("Encode/Mix/codec", CodecEncodeMix);
    benchmark::RegisterBenchmark("Encode/Mix/protobuf", ProtobufEncodeMix);
    benchmark::RegisterBenchmark("Decode/Mix/codec", CodecDecodeMix);
    benchmark::RegisterBenchmark("Decode/Mix/protobuf", ProtobufDecodeMix);
}

// The console report, and at the end the ratio of protobuf's time per message to ours for every
// message and direction that ran on both sides (above 1: the codec is faster).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Prints the usual console lines first; the rest of the method only collects figures for
        // Finalize.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto perMessage = run.counters.find("per_msg");
            // With --benchmark_repetitions the median of the repetitions stands for them: the
            // machine is shared, and one slow repetition should not decide a ratio.
            const bool median = run.aggregate_name == "median";
            // Leaves out failed runs, aggregates other than the median, such as the mean and the
            // deviation, and runs without the per-message counter.
            if (run.error_occurred || (!run.aggregate_name.empty() && !median) || perMessage == run.counters.end()) {
                continue;
            }
            // Names are Direction/Message/side, and a repetition's or median's name has a suffix.
            const std::string name = run.run_name.function_name;
            // "Encode/Mix/codec" splits into the message "Encode/Mix" and the side "codec", so
            // each direction gets a row of its own.
            const auto side = name.rfind('/');
            const std::string message = name.substr(0, side);
            const std::string sideName = name.substr(side + 1);
            // Until a median arrives, each plain run replaces the one before it; afterwards only
            // another median can. Repetitions of 100, 140 and 110 ns thus end as their median,
            // 110. A missing entry reads as false, so the first run is always stored.
            if (median || !_fromMedian[message][sideName]) {
                _perMessage[message][sideName] = perMessage->second.value;
            }
            _fromMedian[message][sideName] = _fromMedian[message][sideName] || median;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-26s %12s %12s %8s\n", "per message", "codec ns", "protobuf ns", "ratio");
        for (const auto& [message, sides] : _perMessage) {
            const auto codec = sides.find("codec");
            const auto protobuf = sides.find("protobuf");
            // A filter can leave a message with one side only, and it then gets no row. A codec
            // time of zero is skipped because the ratio divides by it.
            if (codec == sides.end() || protobuf == sides.end() || codec->second <= 0) {
                continue;
            }
            // The counters are in seconds, hence the factor 1e9. A codec time of 50 ns against 200
            // ns for protobuf prints as 4.00x.
            std::printf("%-26s %12.1f %12.1f %7.2fx\n", message.c_str(), codec->second * 1e9, protobuf->second * 1e9,
                        protobuf->second / codec->second);
        }
    }

private:
    // Seconds per message, by direction and message and then by side. The map is sorted, so the
    // Decode rows are printed before the Encode rows.
    std::map<std::string, std::map<std::string, double>> _perMessage;
    // Has the same keys as _perMessage and tells whether the figure there is a median; once true,
    // it stays true.
    std::map<std::string, std::map<std::string, bool>> _fromMedian;
};

} // namespace
} // namespace Tazmerin::Bench

int main(int argc, char** argv)
{
    Tazmerin::Bench::RegisterAll();
    Tazmerin::Bench::RatioReporter reporter;
    return Tazmerin::Bench::RunBenchmarks(argc, argv, reporter);
}
