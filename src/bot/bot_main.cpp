// tazmerin-bot: a headless client of the game server.
//   probe     connects, waits for the player id and prints "id N" (exit 0), "rejected" (exit 2)
//             or "unreachable" (exit 3);
//   register  creates the account --user with the password and signs in;
//   login     signs in as --user;
//   room      signs in as --user (registering the account when it does not exist yet), then
//             create / join CODE / quick / list; in a room it prints every room event as a line
//             and can chat (--say), send a gift (--gift) or kick (--kick) before it leaves;
//   play      signs in as --user (registering it if needed), creates a room, starts it and plays
//             whole matches, printing each turn, word, lost heart, elimination and the winner.
// The password comes from --password-file or the environment (TAZMERIN_BOT_PASSWORD), never from
// a flag, which other users could read in the process list. A sign-in prints the profile as
// key=value lines (exit 0); any refusal prints the server's failure key (exit 4).
// Every command that connects refuses a server that does not present the key given with
// --server-key or remembered for its address: it prints "server key mismatch" (exit 5), and
// on stderr which key was expected and where a remembered one is kept.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include <unistd.h>

#include "bot/bot_client.h"
#include "bot/match_player.h"
#include "bot/room_commands.h"
#include "net/transport/connection_key.h"
#include "net/transport/known_servers.h"
#include "net/transport/server_key.h"
#include "words/dictionary.h"
#include "words/word_library.h"

namespace {

namespace Request = TazmerinServer::Common::Packets::Request;
using TazmerinServer::Common::Packets::Response::LoginResponse;

// These values are what a calling script sees, so changing one changes the program's contract.
// Exit code 1 covers a malformed --server or --server-key, a missing --user, an unreadable
// password and word data that fails to load. Errors found while parsing the command line don't use
// it: they return the code that CLI11 picks for them.
constexpr int kExitUsage = 1;
constexpr int kExitRejected = 2;
constexpr int kExitUnreachable = 3;
constexpr int kExitRefused = 4;
constexpr int kExitServerKeyRefused = 5;
// One name serves the lookup, the error message and the help text, so the three cannot drift
// apart.
constexpr const char* kPasswordVariable = "TAZMERIN_BOT_PASSWORD";

// The keys this bot remembered before it shared the client's file: $XDG_STATE_HOME (or
// ~/.local/state)/tazmerin-bot/known_servers.
std::filesystem::path OldKnownServersFile()
{
    // A relative or empty XDG_STATE_HOME is ignored, as if it were unset, and HOME decides. With
    // XDG_STATE_HOME=/var/state the result is /var/state/tazmerin-bot/known_servers.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && std::filesystem::path(state).is_absolute()) {
        return std::filesystem::path(state) / "tazmerin-bot" / "known_servers";
    }
    const char* home = std::getenv("HOME");
    // With HOME unset or empty the path becomes relative to the working directory:
    // ./.local/state/tazmerin-bot/known_servers.
    return std::filesystem::path(home != nullptr && *home != '\0' ? home : ".") / ".local/state/tazmerin-bot/known_servers";
}

// The file the client and the bot share; the first time, it starts with the keys the bot
// remembered in its own file, so that no server it knew becomes a first sight again.
std::string DefaultKnownServersFile()
{
    // The shared path is returned whether or not the copy below works. The error_code overloads
    // report failures without throwing, and the result is not looked at, so a bot that cannot copy
    // its old file still starts.
    const std::filesystem::path shared = Tazmerin::Net::DefaultKnownServersFile();
    std::error_code error;
    // The old file is looked for only while the shared one is absent. Once the shared file exists
    // this block is skipped, so later entries in the old file are not merged in.
    if (!std::filesystem::exists(shared, error) && std::filesystem::exists(OldKnownServersFile(), error)) {
        // The folder has to exist first, since copy_file does not create it. Without overwrite
        // options copy_file also fails rather than replace a file that has appeared in the
        // meantime.
        std::filesystem::create_directories(shared.parent_path(), error);
        std::filesystem::copy_file(OldKnownServersFile(), shared, error);
    }
    return shared.string();
}

std::chrono::milliseconds Milliseconds(double seconds)
{
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

// The transport already said on stderr which key it expected and where a remembered one is kept;
// nothing retries: the same server would be refused again.
int ServerKeyRefused()
{
    // Standard output carries just this fixed line, so a script can compare it; the caller returns
    // the code at once.
    std::printf("server key mismatch\n");
    return kExitServerKeyRefused;
}

// Maps the outcome of a single probe to one line on standard output and an exit code. The reason
// for an unreachable server goes to stderr, which keeps standard output to the fixed words. A new
// ProbeOutcome needs its own case here, or it is reported as unreachable by the final return
// without any text.
int RunProbe(const Tazmerin::Bot::ServerAddress& server, const Tazmerin::Net::ClientOptions& link, double timeoutSeconds)
{
    const auto result = Tazmerin::Bot::Probe(server, link, Milliseconds(timeoutSeconds));
    switch (result.Outcome) {
    case Tazmerin::Bot::ProbeOutcome::Assigned:
        std::printf("id %d\n", result.PlayerId);
        return 0;
    case Tazmerin::Bot::ProbeOutcome::Rejected:
        std::printf("rejected\n");
        return kExitRejected;
    case Tazmerin::Bot::ProbeOutcome::Unreachable:
        std::printf("unreachable\n");
        std::fprintf(stderr, "tazmerin-bot: %s\n", result.Detail.c_str());
        return kExitUnreachable;
    case Tazmerin::Bot::ProbeOutcome::ServerKeyRefused:
        return ServerKeyRefused();
    }
    return kExitUnreachable;
}

// The password from the file (its first line) or the environment; nothing, with a message, when
// neither gives one.
std::optional<std::string> ReadPassword(const std::string& passwordFile)
{
    // A given file takes precedence over the environment, and a failure to read it ends the
    // attempt: there is no fallback to the variable. An empty file fails in getline, while a file
    // whose first line is blank yields an empty password.
    if (!passwordFile.empty()) {
        std::ifstream in(passwordFile, std::ios::binary);
        std::string password;
        if (!in || !std::getline(in, password)) {
            std::fprintf(stderr, "tazmerin-bot: cannot read a password from %s\n", passwordFile.c_str());
            return std::nullopt;
        }
        // getline removes the line feed but leaves the carriage return of a file with Windows line
        // ends: "abc\r\n" arrives as "abc\r" and would give a different digest. A single trailing
        // one is removed; spaces are kept.
        if (!password.empty() && password.back() == '\r') {
            password.pop_back();
        }
        return password;
    }
    // A variable that is set but empty counts as given and yields an empty password; the message
    // below is for an unset one.
    if (const char* variable = std::getenv(kPasswordVariable); variable != nullptr) {
        return std::string(variable);
    }
    std::fprintf(stderr, "tazmerin-bot: give the password with --password-file FILE or in %s\n", kPasswordVariable);
    return std::nullopt;
}

void PrintProfile(const LoginResponse& profile)
{
    std::printf("UserName=%s\n", profile.UserName.c_str());
    std::printf("DisplayName=%s\n", profile.DisplayName.c_str());
    std::printf("CoinCount=%d\n", profile.CoinCount);
    std::printf("EmeraldCount=%d\n", profile.EmeraldCount);
    std::printf("CrownCount=%d\n", profile.CrownCount);
    std::printf("Experience=%g\n", static_cast<double>(profile.Experience));
    std::printf("AvatarId=%d\n", profile.AvatarId);
    std::printf("UnlockedAvatars=%s\n", profile.UnlockedAvatars.c_str());
    std::printf("ClaimDay=%d\n", profile.ClaimDay);
    std::printf("UnlockAvatar=%s\n", profile.UnlockAvatar.c_str());
}

// Copies the shared link options and gives the connection and the handshake the full timeout each.
// With --timeout 5 both limits are 5000 ms, so the two phases together may take 10 seconds;
// AnswerDeadline allows for that by doubling the same number.
Tazmerin::Net::ClientOptions BotOptions(const Tazmerin::Net::ClientOptions& link, double timeoutSeconds)
{
    Tazmerin::Net::ClientOptions options = link;
    options.Timings.ConnectTimeout = Milliseconds(timeoutSeconds);
    options.Timings.HandshakeTimeout = Milliseconds(timeoutSeconds);
    return options;
}

// The deadline is counted from the moment of the call, so it must be computed afresh right before
// each wait. One computed at start-up and reused would shrink with every step. With --timeout 5 it
// lies 10 seconds ahead, for the player id as well as for a sign-in answer.
Tazmerin::Bot::BotClient::Clock::time_point AnswerDeadline(double timeoutSeconds)
{
    return Tazmerin::Bot::BotClient::Clock::now() + 2 * Milliseconds(timeoutSeconds);
}

// Connects and waits for the player id; the exit code, having printed why, when none came.
std::optional<int> Connect(Tazmerin::Bot::BotClient& bot, const Tazmerin::Bot::ServerAddress& server,
                           double timeoutSeconds)
{
    // The result reads the other way round from a success flag: an empty optional means the bot is
    // connected and has its player id, and a value is the exit code to return immediately.
    bot.Connect(server);
    if (bot.WaitForPlayerId(AnswerDeadline(timeoutSeconds))) {
        return std::nullopt;
    }
    // LastDisconnect is empty when the deadline passed without the connection ending. An empty
    // optional equals no reason, so that case falls through both comparisons and is reported as
    // unreachable.
    const bool rejected = bot.LastDisconnect() == Tazmerin::Net::DisconnectReason::Rejected;
    if (bot.LastDisconnect() == Tazmerin::Net::DisconnectReason::ServerKeyMismatch) {
        return ServerKeyRefused();
    }
    std::printf(rejected ? "rejected\n" : "unreachable\n");
    return rejected ? kExitRejected : kExitUnreachable;
}

// Prints why a sign-in did not give a profile; returns the exit code.
int SignInFailed(const Tazmerin::Bot::SignInResult& result)
{
    // Expects a result without a profile. A refusal prints the server's key as it came and gives
    // exit code 4; when neither field is set no answer arrived, which counts as unreachable, exit
    // code 3.
    if (result.Failure) {
        std::printf("%s\n", result.Failure->c_str());
        return kExitRefused;
    }
    std::printf("unreachable\n");
    std::fprintf(stderr, "tazmerin-bot: no answer to the sign-in\n");
    return kExitUnreachable;
}

// Serves both register and login, which differ only in the request they send, since SignIn waits
// for the same two kinds of answer for either. Inside the template, Request is the type parameter
// and hides the namespace alias of the same name.
template <class Request>
int RunSignIn(const Tazmerin::Bot::ServerAddress& server, const Tazmerin::Net::ClientOptions& link, double timeoutSeconds,
              const Request& request)
{
    Tazmerin::Bot::BotClient bot(BotOptions(link, timeoutSeconds));
    if (const std::optional<int> failed = Connect(bot, server, timeoutSeconds)) {
        return *failed;
    }
    const Tazmerin::Bot::SignInResult result = Tazmerin::Bot::SignIn(bot, request, AnswerDeadline(timeoutSeconds));
    // The result holds its own copy of the profile or failure key, so the connection can be closed
    // before anything is printed, on success and refusal alike.
    bot.Disconnect();
    if (!result.Profile) {
        return SignInFailed(result);
    }
    PrintProfile(*result.Profile);
    return 0;
}

// Signs in as `user`, registering the account when there is none of that name; the exit code,
// having printed why, when that fails.
std::optional<int> SignInOrRegister(Tazmerin::Bot::BotClient& bot, double timeoutSeconds, const std::string& user,
                                    const std::string& digest, LoginResponse* profile = nullptr)
{
    // Tries the sign-in first, so an existing account costs one request. Each of the two requests
    // gets its own deadline: with --timeout 5 the pair may take up to 20 seconds.
    Tazmerin::Bot::SignInResult result = Tazmerin::Bot::SignIn(
        bot, Request::LoginRequest{.UserName = user, .Password = digest}, AnswerDeadline(timeoutSeconds));
    // LOGIN_FAILED alone does not tell a missing account from a wrong password, so the
    // registration settles it. If it succeeds the account was missing; if it ends in
    // USERNAME_TAKEN the account was there, and the user is told LOGIN_FAILED. Any other failure,
    // or no answer at all, skips the registration, because an empty Failure does not compare equal
    // to the text.
    if (result.Failure == "LOGIN_FAILED") {
        // The avatar is fixed at 0 here; the --avatar option belongs to the register command
        // alone.
        result = Tazmerin::Bot::SignIn(bot, Request::RegisterRequest{.UserName = user, .Password = digest, .AvatarId = 0},
                                       AnswerDeadline(timeoutSeconds));
        if (result.Failure == "USERNAME_TAKEN") {
            result.Failure = "LOGIN_FAILED"; // the account exists: the password was wrong
        }
    }
    // The caller's profile is written only on success, and callers that do not need it pass
    // nothing.
    if (result.Profile && profile != nullptr) {
        *profile = *result.Profile;
    }
    // The explicit optional<int> is needed because nullopt and int have no common type for the
    // conditional. SignInFailed prints, and it is evaluated only when there is no profile.
    return result.Profile ? std::nullopt : std::optional<int>(SignInFailed(result));
}

// Runs the connect, sign-in and room steps in that order, each depending on the one before. The
// command is taken by value so that the answer limit can be filled in without touching the
// caller's copy.
int RunRoom(const Tazmerin::Bot::ServerAddress& server, const Tazmerin::Net::ClientOptions& link, double timeoutSeconds,
            const std::string& user, const std::string& digest, Tazmerin::Bot::RoomCommand command)
{
    Tazmerin::Bot::BotClient bot(BotOptions(link, timeoutSeconds));
    if (const std::optional<int> failed = Connect(bot, server, timeoutSeconds)) {
        return *failed;
    }
    if (const std::optional<int> failed = SignInOrRegister(bot, timeoutSeconds, user, digest)) {
        return *failed;
    }
    command.AnswerLimit = Milliseconds(timeoutSeconds);
    // With --for the stay has a fixed length and -1 is passed in place of a descriptor; otherwise
    // standard input is handed over, and its closing ends the stay. The exit code is kept while
    // the bot disconnects.
    const int code = Tazmerin::Bot::RunRoomCommand(bot, command, stdout, command.Stay ? -1 : STDIN_FILENO);
    bot.Disconnect();
    return code;
}

int RunPlayCommand(const Tazmerin::Bot::ServerAddress& server, const Tazmerin::Net::ClientOptions& link,
                   double timeoutSeconds, const std::string& user, const std::string& digest,
                   Tazmerin::Bot::PlayCommand command,
                   const std::string& wordsDirectory)
{
    // The word data is loaded before the connection is made, so a wrong folder ends the program
    // without signing in or registering anybody. The pointer is declared outside the try block
    // because the matches below use the dictionary until RunPlay returns.
    std::unique_ptr<Tazmerin::Words::Dictionary> dictionary;
    try {
        // The same language number selects the dictionary and goes into the play command. The cast
        // relies on the 0 to 4 range that the play option enforces.
        dictionary = Tazmerin::Words::Dictionary::Load(static_cast<Tazmerin::Words::WordLanguage>(command.Language),
                                                       wordsDirectory);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tazmerin-bot: cannot load the word data from %s (give it with --words DIR): %s\n",
                     wordsDirectory.c_str(), error.what());
        return kExitUsage;
    }
    Tazmerin::Bot::BotClient bot(BotOptions(link, timeoutSeconds));
    if (const std::optional<int> failed = Connect(bot, server, timeoutSeconds)) {
        return *failed;
    }
    LoginResponse profile;
    if (const std::optional<int> failed = SignInOrRegister(bot, timeoutSeconds, user, digest, &profile)) {
        return *failed;
    }
    // The display name comes from the server's profile, not from --user, as the two are separate
    // fields; hence the profile has to be fetched by the sign-in before the command is complete.
    command.DisplayName = profile.DisplayName;
    command.AnswerLimit = Milliseconds(timeoutSeconds);
    const int code = Tazmerin::Bot::RunPlay(bot, command, *dictionary, stdout);
    bot.Disconnect();
    return code;
}

} // namespace

// Works in three stages: declare the options, parse them, then check the values and run one
// command. The options are bound by reference to the local variables, which therefore must stay
// alive until parsing is over and keep their initial values as defaults. The checks run from cheap
// to costly, so a usage mistake is reported before any connection is opened.
int main(int argc, char** argv)
{
    CLI::App app{"Tazmerin headless client: probes a game server and signs in to it.", "tazmerin-bot"};
    app.set_version_flag("--version", "tazmerin-bot " TAZMERIN_VERSION);
    std::string serverText = "localhost:7777";
    std::string key{Tazmerin::Net::kDefaultConnectionKey};
    double timeoutSeconds = 5.0;
    std::string user;
    std::string passwordFile;
    int avatar = 0;
    app.add_option("--server", serverText, "game server as HOST:PORT")->capture_default_str();
    app.add_option("--key", key, "connection key to present")->capture_default_str();
    std::string serverKey;
    // This runs before parsing, since the help shows the value as the default. The one-time copy
    // of the old key file can thus happen even on a run that only asks for help or names another
    // file with --known-servers.
    std::string knownServers = DefaultKnownServersFile();
    bool unencrypted = false;
    app.add_option("--server-key", serverKey,
                   "the server's public key (64 hexadecimal digits, printed by the server at start); a server "
                   "presenting another one is refused (exit 5)");
    app.add_option("--known-servers", knownServers,
                   "without --server-key: file of the keys first seen for each server address; a changed key is "
                   "refused (exit 5)")
        ->capture_default_str();
    app.add_flag("--unencrypted", unencrypted,
                 "debugging only: connect without encryption (the server must allow it)");
    app.add_option("--timeout", timeoutSeconds, "seconds to wait for the connection, and again for each answer")
        ->check(CLI::Range(0.1, 60.0))
        ->capture_default_str();
    app.add_option("--user", user, "account name for register and login");
    app.add_option("--password-file", passwordFile,
                   std::string("file whose first line is the password (else the environment's ") + kPasswordVariable +
                       ")");
    // Exactly one command must be given, so the dispatch below can test them one after another.
    // Options of the main program go before the command name, as in "--user NAME login", because
    // falling through from a command to its parent is not enabled.
    app.require_subcommand(1);
    auto* probe = app.add_subcommand("probe", "connect, print the assigned player id, and leave");
    auto* registration = app.add_subcommand("register", "create the account --user and sign in; print the profile");
    registration->add_option("--avatar", avatar, "avatar id of the new account")->capture_default_str();
    auto* login = app.add_subcommand("login", "sign in as --user; print the profile");

    // Texts and flags are bound straight to this command, while the small numbers are parsed into
    // ints and narrowed after parsing. Their 0 to 255 checks make the narrowing exact: 300 is
    // refused instead of turning into 44.
    Tazmerin::Bot::RoomCommand room;
    int roomType = 0;
    int roomMode = 0;
    int roomLanguage = 0;
    int roomSpeed = 0;
    // -1 stands for "not given". The option accepts 0 and up, so a user cannot produce it, and 0
    // remains a valid stay.
    double staySeconds = -1;
    std::int32_t giftTarget = 0;
    std::int32_t kickTarget = 0;
    auto* rooms = app.add_subcommand("room", "sign in as --user (registering it if needed) and use rooms");
    rooms->require_subcommand(1);
    auto* create = rooms->add_subcommand("create", "create a room; prints \"code XXXXX\"");
    create->add_option("--type", roomType, "game type: 0 typed words, 1 letter wheel")->check(CLI::Range(0, 255));
    create->add_option("--mode", roomMode, "mode: 0 random groups, 1 continuous, 2 length-limited")
        ->check(CLI::Range(0, 255));
    create->add_option("--language", roomLanguage, "word language: 0 English ... 4 Spanish")->check(CLI::Range(0, 255));
    create->add_option("--speed", roomSpeed, "speed: 0 slow, 1 normal, 2 fast")->check(CLI::Range(0, 255));
    create->add_flag("--private", room.Private, "keep the room out of the room list and quick games");
    auto* join = rooms->add_subcommand("join", "join the room with this code");
    join->add_option("code", room.Code, "the room's code")->required();
    auto* quick = rooms->add_subcommand("quick", "join the fullest open room; prints \"code XXXXX\" or \"none\"");
    quick->add_option("--language", roomLanguage, "word language: 0 English ... 4 Spanish")->check(CLI::Range(0, 255));
    rooms->add_subcommand("list", "print the open rooms: CODE players/8 language mode type");
    // The three commands that enter a room share these options and the variables behind them,
    // which is possible because only one of them can be parsed in a run. The list command enters
    // no room and gets none of them.
    for (auto* entering : {create, join, quick}) {
        entering->add_option("--say", room.Say, "a chat message to send (may repeat; sent 2 seconds apart)");
        entering->add_option("--gift", giftTarget, "send a gift to this player id");
        entering->add_option("--kick", kickTarget, "kick this player id (host only)");
        entering->add_option("--for", staySeconds, "seconds to stay in the room (default: until standard input closes)")
            ->check(CLI::Range(0.0, 86400.0));
    }

    Tazmerin::Bot::PlayCommand play;
    int playType = 0;
    int playMode = 0;
    int playLanguage = 0;
    int playSpeed = 0;
    std::string wordsDirectory = Tazmerin::Words::DefaultWordsDirectory();
    auto* player = app.add_subcommand("play", "sign in as --user (registering it if needed), create a room, start it "
                                              "and play whole matches; prints every match event");
    player->add_option("--type", playType, "game type: 0 typed words, 1 letter wheel")->check(CLI::Range(0, 1));
    player->add_option("--mode", playMode, "mode: 0 random groups, 1 continuous, 2 length-limited")
        ->check(CLI::Range(0, 3));
    player->add_option("--language", playLanguage, "word language: 0 English, 1 Turkish, 2 French, 3 Portuguese, "
                                                   "4 Spanish")
        ->check(CLI::Range(0, 4));
    player->add_option("--speed", playSpeed, "speed: 0 slow, 1 normal, 2 fast")->check(CLI::Range(0, 2));
    // The upper limit follows from the room size: 7 others and this player make 8.
    player->add_option("--bots", play.Opponents,
                       "players to wait for before starting, in a public room (the server's bots join one that "
                       "waits); 0 starts at once in a private room, where the server adds its bots")
        ->check(CLI::Range(0, 7))
        ->capture_default_str();
    player->add_option("--matches", play.Matches, "matches to play")->check(CLI::Range(1, 1000))->capture_default_str();
    // default_str changes only what the help shows; the value used stays the folder computed
    // above.
    player->add_option("--words", wordsDirectory, "folder of the word data")
        ->default_str("share/tazmerin/words above this program's folder");

    // CLI11 also reports --help and --version by throwing from parse. app.exit prints the right
    // text for each case and returns 0 for those two, and a nonzero code for real errors.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error);
    }
    Tazmerin::Net::ClientOptions link;
    link.ConnectionKey = key;
    link.ServerKey = serverKey;
    link.KnownServersFile = knownServers;
    link.Unencrypted = unencrypted;
    // An empty key skips the check, because it means that the remembered keys decide instead.
    if (!serverKey.empty() && !Tazmerin::Net::ParsePublicKey(serverKey)) {
        std::fprintf(stderr, "tazmerin-bot: --server-key must be 64 hexadecimal digits\n");
        return kExitUsage;
    }
    const auto server = Tazmerin::Bot::ParseServerAddress(serverText);
    if (!server) {
        std::fprintf(stderr, "tazmerin-bot: --server must be HOST:PORT with a port from 1 to 65535, not \"%s\"\n",
                     serverText.c_str());
        return kExitUsage;
    }
    // The probe is handled before the account checks because it needs neither a user nor a
    // password.
    if (probe->parsed()) {
        return RunProbe(*server, link, timeoutSeconds);
    }
    if (user.empty()) {
        std::fprintf(stderr, "tazmerin-bot: register, login, room and play need --user NAME\n");
        return kExitUsage;
    }
    const std::optional<std::string> password = ReadPassword(passwordFile);
    if (!password) {
        return kExitUsage;
    }
    // Every account command sends this digest, not the password. It is taken over the bytes
    // exactly as read, so the same password in another text encoding gives a different digest.
    const std::string digest = Tazmerin::Bot::PasswordDigest(*password);
    if (registration->parsed()) {
        return RunSignIn(*server, link, timeoutSeconds,
                         Request::RegisterRequest{.UserName = user, .Password = digest,
                                                  .AvatarId = static_cast<std::int16_t>(avatar)});
    }
    if (login->parsed()) {
        return RunSignIn(*server, link, timeoutSeconds, Request::LoginRequest{.UserName = user, .Password = digest});
    }
    if (player->parsed()) {
        play.Type = static_cast<std::uint8_t>(playType);
        play.Mode = static_cast<std::uint8_t>(playMode);
        play.Language = static_cast<std::uint8_t>(playLanguage);
        play.Speed = static_cast<std::uint8_t>(playSpeed);
        return RunPlayCommand(*server, link, timeoutSeconds, user, digest, play, wordsDirectory);
    }
    if (rooms->parsed()) {
        using Action = Tazmerin::Bot::RoomCommand::Action;
        // One room command is guaranteed by the parser, so when create, join and quick were not
        // parsed it has to be list.
        room.What = create->parsed() ? Action::Create : join->parsed() ? Action::Join : quick->parsed() ? Action::Quick
                                                                                                        : Action::List;
        room.Type = static_cast<std::uint8_t>(roomType);
        room.Mode = static_cast<std::uint8_t>(roomMode);
        room.Language = static_cast<std::uint8_t>(roomLanguage);
        room.Speed = static_cast<std::uint8_t>(roomSpeed);
        // Presence is decided by counting the option, not by its value, so "--gift 0" is a request
        // for player 0 and differs from no gift at all. Commands that were not parsed count 0 and
        // leave the fields alone.
        for (auto* entering : {create, join, quick}) {
            if (entering->count("--gift") > 0) {
                room.Gift = giftTarget;
            }
            if (entering->count("--kick") > 0) {
                room.Kick = kickTarget;
            }
        }
        // Stay is set only when --for was given: 2.5 becomes 2500 ms, and 0 is a stay of no
        // length. Left unset, it makes RunRoom pass standard input along.
        if (staySeconds >= 0) {
            room.Stay = Milliseconds(staySeconds);
        }
        return RunRoom(*server, link, timeoutSeconds, user, digest, room);
    }
    // The branches above cover all five commands and the parser demands one of them, so this
    // return only completes the function.
    return kExitUsage;
}
