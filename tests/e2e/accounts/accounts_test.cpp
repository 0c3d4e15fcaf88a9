// Accounts against the real tazmerin-server process: the bot registers and signs in as the same
// account, a wrong password is refused without ending the connection, a deleted account is gone,
// a display name costs emeralds, and neither a password nor its digest is ever written down.
// Then the accounts in PostgreSQL: sign-ins while the database is down get the usual server
// error, and work again once it is back.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

#include "bot/bot_client.h"
#include "support/postgres_instance.h"
#include "support/running_server.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using namespace Tazmerin;
using Testing::ProgramRun;
using Testing::RunBot;
using Testing::RunningServer;
namespace Request = TazmerinServer::Common::Packets::Request;
namespace Response = TazmerinServer::Common::Packets::Response;

// How long one answer may take; Deadline() starts it afresh for each request.
constexpr auto kAnswerLimit = 15s;

// The bot's key=value lines.
std::map<std::string, std::string> Profile(const std::string& output)
{
    std::map<std::string, std::string> fields;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // Splits at the first equals sign, so a value may hold more of them: "AvatarId=3" gives
        // the key AvatarId and the value 3. Lines without one are passed over, and a repeated key
        // keeps its last value.
        const auto equals = line.find('=');
        if (equals != std::string::npos) {
            fields[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return fields;
}

// Reads the whole file as raw bytes, so that a search sees just what is on the disk. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sets an environment variable for one scope; children started meanwhile inherit it.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : _name(name) { setenv(name, value.c_str(), 1); }
    // Removes the variable outright; a value it had before the scope does not come back.
    ~ScopedVariable() { unsetenv(_name); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Held as a bare pointer, so the name must outlive the object; the tests pass string literals.
    const char* _name;
};

// A bot of our own in this process, connected to the server.
class Player {
public:
    // Returns once the server has given the connection its player id, so a test can send requests
    // at once. It throws when no id comes, since a gtest ASSERT cannot be used in a constructor.
    explicit Player(const RunningServer& server) : bot(Options())
    {
        bot.Connect({"127.0.0.1", server.udpPort});
        if (!bot.WaitForPlayerId(Deadline())) {
            throw std::runtime_error("no player id from the server");
        }
    }

    static Net::ClientOptions Options()
    {
        Net::ClientOptions options;
        options.ConnectionKey = Testing::kServerKey;
        return options;
    }
    static Bot::BotClient::Clock::time_point Deadline() { return Bot::BotClient::Clock::now() + kAnswerLimit; }

    // The request carries the password's digest, not the password; the last field is the avatar.
    Bot::SignInResult Register(const std::string& name, const std::string& password)
    {
        return Bot::SignIn(bot, Request::RegisterRequest{name, Bot::PasswordDigest(password), 0}, Deadline());
    }
    Bot::SignInResult Login(const std::string& name, const std::string& password)
    {
        return Bot::SignIn(bot, Request::LoginRequest{name, Bot::PasswordDigest(password)}, Deadline());
    }

    // Sends a request and returns the next answer, which the test expects to be a T.
    template <class T, class R>
    T Expect(const R& request)
    {
        bot.Send(request);
        const auto answer = bot.NextAnswer(Deadline());
        if (!answer) {
            ADD_FAILURE() << "no answer";
            // A default T lets the caller go on without a null check; the test has already been
            // marked as failed.
            return T{};
        }
        if (const T* typed = std::get_if<T>(&*answer)) {
            return *typed;
        }
        // Puts the server's error code into the failure message when the unexpected answer is a
        // refusal, so that the cause can be read from the test's output.
        const auto* refusal = std::get_if<Response::FailedOperationResponse>(&*answer);
        ADD_FAILURE() << "another answer came" << (refusal != nullptr ? ": refused with " + refusal->Error : "");
        return T{};
    }

    // Sends a request that must be refused and returns the error code. An answer of another kind
    // is recorded as a failure by Expect, whatever the caller then compares.
    template <class R>
    std::string Refusal(const R& request)
    {
        return Expect<Response::FailedOperationResponse>(request).Error;
    }

    Bot::BotClient bot;
};

TEST(AccountsEndToEnd, TheBotRegistersThenSignsInAsTheSameAccountAfterARestart)
{
    Testing::TempDir kept;
    // The database lies in a folder declared before the server, so both server processes of this
    // test find the same files there. The pointer allows the first server to be replaced half-way.
    auto server = std::make_unique<RunningServer>(std::vector<std::string>{}, kept / "accounts.db");
    Testing::TempDir secrets;
    const std::string passwordFile = secrets / "password";
    // The temporary stream is closed at the end of the statement, so the line is on disk before
    // the bot reads the file.
    std::ofstream(passwordFile) << "correct horse battery\n";

    const ProgramRun registered = RunBot({"--server", server->Address(), "--key", Testing::kServerKey, "--user",
                                          "Gökçe", "--password-file", passwordFile, "register", "--avatar", "3"});
    ASSERT_EQ(registered.exitCode, 0) << registered.out << registered.err;
    const auto first = Profile(registered.out);
    EXPECT_EQ(first.at("UserName"), "Gökçe");
    EXPECT_EQ(first.at("DisplayName"), "Gökçe");
    EXPECT_EQ(first.at("AvatarId"), "3");
    EXPECT_EQ(first.at("ClaimDay"), "1");
    EXPECT_EQ(first.count("Password"), 0u);

    // The account and the pepper it was hashed with outlive the server.
    server->process->Signal(SIGTERM);
    // The first process must be gone before the next line: make_unique starts the second server on
    // the same database before the old RunningServer object is destroyed.
    ASSERT_EQ(server->process->Wait(Testing::kProcessExitLimit), 0);
    server = std::make_unique<RunningServer>(std::vector<std::string>{}, kept / "accounts.db");
    ProgramRun signedIn;
    {
        // This time the password comes from the environment and the name is typed in capitals. The
        // server must still find the account and answer with the spelling it was registered under.
        const ScopedVariable password("TAZMERIN_BOT_PASSWORD", "correct horse battery");
        signedIn = RunBot({"--server", server->Address(), "--key", Testing::kServerKey, "--user", "GÖKÇE", "login"});
    }
    ASSERT_EQ(signedIn.exitCode, 0) << signedIn.out << signedIn.err;
    const auto second = Profile(signedIn.out);
    EXPECT_EQ(second.at("UserName"), "Gökçe");
    EXPECT_EQ(second.at("CoinCount"), first.at("CoinCount"));
    EXPECT_EQ(second.at("ClaimDay"), "0"); // counted already today

    // Opening the stream empties the file first, so the wrong password replaces the right one.
    std::ofstream(passwordFile) << "wrong horse\n";
    const ProgramRun wrong = RunBot({"--server", server->Address(), "--key", Testing::kServerKey, "--user", "Gökçe",
                                     "--password-file", passwordFile, "login"});
    // A refused sign-in has its own exit code, 4, with the server's error code alone on standard
    // output; the missing password below gives 1 and a message on standard error.
    EXPECT_EQ(wrong.exitCode, 4);
    EXPECT_EQ(wrong.out, "LOGIN_FAILED\n");

    // ScopedVariable removed the password variable when its block ended, so with no password file
    // either the bot has nowhere to take one from, and must name the option that would supply it.
    const ProgramRun noPassword = RunBot({"--server", server->Address(), "--user", "Gökçe", "login"});
    EXPECT_EQ(noPassword.exitCode, 1);
    EXPECT_NE(noPassword.err.find("--password-file"), std::string::npos) << noPassword.err;
}

TEST(AccountsEndToEnd, AWrongPasswordIsRefusedAndTheConnectionStaysUsable)
{
    RunningServer server;
    {
        // The account is made over a connection of its own, which is gone before the sign-ins
        // below, so they start from a player who has not been signed in.
        Player maker(server);
        ASSERT_TRUE(maker.Register("Yusuf", "first password").Profile);
    }
    Player player(server);
    const Bot::SignInResult wrong = player.Login("Yusuf", "second password");
    EXPECT_FALSE(wrong.Profile);
    EXPECT_EQ(wrong.Failure, "LOGIN_FAILED");
    // An unknown name and a wrong password get one error code, so the answer does not tell whether
    // the account exists.
    EXPECT_EQ(player.Login("Nobody", "first password").Failure, "LOGIN_FAILED"); // same answer
    EXPECT_TRUE(player.bot.IsConnected());

    // The same connection is used after two refusals, and the name in lower case finds the account
    // registered as "Yusuf".
    const Bot::SignInResult right = player.Login("yusuf", "first password");
    ASSERT_TRUE(right.Profile) << right.Failure.value_or("no answer");
    EXPECT_EQ(right.Profile->UserName, "Yusuf");
}

TEST(AccountsEndToEnd, DeletingTheAccountRemovesItFromTheServer)
{
    RunningServer server;
    Player player(server);
    ASSERT_TRUE(player.Register("Elif", "device-pass-1234").Profile);

    // A refused removal must leave the account alone: the next request can still delete it with
    // the right password.
    EXPECT_EQ(player.Refusal(Request::RemoveAccountRequest{Bot::PasswordDigest("not it")}), "WRONG_PASSWORD");
    // Success is answered as a logout. The connection itself stays open, which is why the
    // leaderboard request after it gets a refusal and not silence.
    player.Expect<Response::LogoutResponse>(Request::RemoveAccountRequest{Bot::PasswordDigest("device-pass-1234")});
    EXPECT_EQ(player.Refusal(Request::LeaderboardRequest{}), "NOT_LOGGED_IN");

    Player later(server);
    EXPECT_EQ(later.Login("Elif", "device-pass-1234").Failure, "LOGIN_FAILED");
    EXPECT_TRUE(later.Register("ELIF", "another one").Profile); // the name is free again
}

TEST(AccountsEndToEnd, ADisplayNameCostsTenEmeralds)
{
    Testing::TempDir config;
    // Defines a code worth 12 emeralds, enough for one display name at 10 but not for two.
    std::ofstream(config / "server.json") << R"({"codes": {"GEMS12": {"emeralds": 12}}})";
    RunningServer server(std::vector<std::string>{"--config", config / "server.json"});
    Player player(server);
    const Bot::SignInResult registered = player.Register("Mert", "a good password");
    ASSERT_TRUE(registered.Profile);
    // The first rename below can be refused for its price only if the new account starts with
    // fewer than 10.
    ASSERT_LT(registered.Profile->EmeraldCount, 10);

    EXPECT_EQ(player.Refusal(Request::UpdateDisplayNameRequest{"Mert the Great"}), "NOT_ENOUGH_EMERALDS");
    // The player still has too few emeralds here, so this answer also shows that the name is
    // checked before the price.
    EXPECT_EQ(player.Refusal(Request::UpdateDisplayNameRequest{"No.Dots"}), "INVALID_USERNAME");
    // Typed in lower case although the settings spell it in capitals: codes are matched without
    // regard to case.
    const auto award = player.Expect<Response::UpdateUserData>(Request::CheatCodeRequest{"gems12"});
    EXPECT_EQ(award.Id, player.bot.PlayerId());
    // The answer carries the amount gained, not the new total.
    EXPECT_EQ(award.Emerald, 12);

    const auto renamed = player.Expect<Request::UpdateDisplayNameResponse>(Request::UpdateDisplayNameRequest{"Mert the Great"});
    EXPECT_EQ(renamed.DisplayName, "Mert the Great");
    // A start of 0 gives 0 + 12 - 10 = 2, too little for the second rename.
    EXPECT_EQ(renamed.EmeraldCount, registered.Profile->EmeraldCount + 12 - 10);
    EXPECT_EQ(player.Refusal(Request::UpdateDisplayNameRequest{"Mert the Second"}), "NOT_ENOUGH_EMERALDS");

    const auto leaderboard = player.Expect<Response::LeaderboardResponse>(Request::LeaderboardRequest{});
    ASSERT_EQ(leaderboard.LeaderboardData.size(), 1u);
    EXPECT_EQ(leaderboard.LeaderboardData[0].DisplayName, "Mert the Great");

    // A second connection signs in with the account name, which the rename left as it was, and
    // must see the new display name and the reduced emerald count.
    Player again(server);
    const Bot::SignInResult back = again.Login("Mert", "a good password");
    ASSERT_TRUE(back.Profile);
    EXPECT_EQ(back.Profile->DisplayName, "Mert the Great");
    EXPECT_EQ(back.Profile->EmeraldCount, renamed.EmeraldCount);
}

TEST(AccountsEndToEnd, NeitherThePasswordNorItsDigestIsInTheLogOrTheDatabase)
{
    // Long and unusual, so that finding it in a file cannot be chance.
    const std::string password = "Unforgettable-Password-4711";
    // The digest is what clients send in place of the password, so it would let someone sign in
    // just as well and is searched for too.
    const std::string digest = Bot::PasswordDigest(password);
    RunningServer server;
    std::string botOutput;
    {
        const ScopedVariable variable("TAZMERIN_BOT_PASSWORD", password);
        for (const char* command : {"register", "login"}) {
            const ProgramRun run = RunBot({"--server", server.Address(), "--key", Testing::kServerKey, "--user",
                                           "Secretive", command});
            ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
            botOutput += run.out + run.err;
        }
    }
    {
        Player player(server);
        // The wrong password contains the right one, so a log line that quoted the failed attempt
        // would be caught by the search below.
        EXPECT_EQ(player.Login("Secretive", password + "x").Failure, "LOGIN_FAILED");
        EXPECT_EQ(player.Login("Secretive", password).Failure, std::nullopt);
        EXPECT_EQ(player.Refusal(Request::RemoveAccountRequest{Bot::PasswordDigest("wrong")}), "WRONG_PASSWORD");
    }
    // The server is stopped first, so that its log is complete and its files are no longer
    // changing when they are read.
    server.process->Signal(SIGTERM);
    ASSERT_EQ(server.process->Wait(Testing::kProcessExitLimit), 0);

    std::vector<std::pair<std::string, std::string>> written = {
        {"the server's log", server.process->Stderr()}, {"the server's output", server.process->Stdout()},
        {"the bot's output", botOutput}};
    // Takes in whatever files lie directly in the data folder, so one added later is searched
    // without a change here.
    for (const auto& entry : std::filesystem::directory_iterator(server.data.Path())) {
        written.emplace_back(entry.path().filename().string(), ReadFile(entry.path()));
    }
    ASSERT_GE(written.size(), 4u); // the database and its pepper at least
    EXPECT_NE(server.process->Stderr().find("signed in as \"Secretive\""), std::string::npos); // the log is there
    for (const auto& [where, bytes] : written) {
        EXPECT_EQ(bytes.find(password), std::string::npos) << "the password is in " << where;
        EXPECT_EQ(bytes.find(digest), std::string::npos) << "the digest is in " << where;
    }
}

// Where the server's password hashes are computed: by the worker program beside it, or, with
// none to be had, in its own threads; accounts work the same either way, and the log says which.
struct HashingPlace {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // Arguments added to the server's command line.
    std::vector<std::string> extra;
    // Text the server's log must contain, which tells one place from the other.
    std::string logged;
};

class AccountsHashing : public ::testing::TestWithParam<HashingPlace> {};

TEST_P(AccountsHashing, RegistersAndSaysWhereItHashes)
{
    RunningServer server(GetParam().extra);
    // Set after the server has started, so only the bot processes inherit the password.
    const ScopedVariable password("TAZMERIN_BOT_PASSWORD", "correct horse battery");
    const ProgramRun registered = RunBot(
        {"--server", server.Address(), "--key", Testing::kServerKey, "--user", "Sevda", "register"});
    EXPECT_EQ(registered.exitCode, 0) << registered.out << registered.err;
    // Registering makes a hash and signing in checks a password against it, so both uses run in
    // the chosen place.
    const ProgramRun signedIn =
        RunBot({"--server", server.Address(), "--key", Testing::kServerKey, "--user", "Sevda", "login"});
    EXPECT_EQ(signedIn.exitCode, 0) << signedIn.out << signedIn.err;
    // The log is read after the exit, when nothing more can be added to it.
    server.RequestStop();
    ASSERT_EQ(server.WaitForExit(), 0);
    const std::string log = server.process->Stderr();
    EXPECT_NE(log.find(GetParam().logged), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Places, AccountsHashing,
    ::testing::Values(
        HashingPlace{"TheWorkerBesideTheServer",
                     {},
                     "2 hash worker processes of " +
                         (std::filesystem::path(TAZMERIN_SERVER_PROGRAM).parent_path() / "tazmerin-hash-worker").string()},
        HashingPlace{"NoWorkerProgram",
                     {"--hash-worker-program", "/nonexistent/tazmerin-hash-worker"},
                     "the hashing threads compute password hashes themselves"}),
    [](const ::testing::TestParamInfo<HashingPlace>& info) { return std::string(info.param.name); });

// Signs in until it works, pausing between tries: the server waits a little after a lost
// database before it connects again. The failures seen meanwhile are returned.
std::vector<std::string> SignInOnceBack(Player& player, const std::string& name, const std::string& password)
{
    std::vector<std::string> failures;
    // 40 tries with 250 ms between them make 10 s of pauses; the time the sign-ins themselves take
    // comes on top.
    for (int attempt = 0; attempt < 40; ++attempt) {
        const Bot::SignInResult result = player.Login(name, password);
        if (!result.Failure) {
            return failures;
        }
        failures.push_back(*result.Failure);
        std::this_thread::sleep_for(250ms);
    }
    ADD_FAILURE() << "no sign-in worked within 10 s of the database's return";
    return failures;
}

TEST(AccountsOnPostgres, SignInsFailWithTheServerErrorWhileTheDatabaseIsDownThenWorkAgain)
{
    // Holds the reason when PostgreSQL cannot be run here; the test is then skipped, not failed.
    if (const auto missing = Testing::PostgresInstance::Unavailable()) {
        GTEST_SKIP() << "PostgreSQL tests skipped: " << *missing;
    }
    Testing::PostgresInstance database;
    // Start() returns an error text, empty on success, so a failure shows its cause.
    ASSERT_EQ(database.Start(), "");
    const std::string address = database.NewDatabase("accounts");
    // The pepper and the server key go to the data folder, which is the test's own; the password
    // (which the test cluster does not ask for) comes from the environment.
    Testing::TempDir data;
    // Both variables must be set before the server starts, since a child process gets its
    // environment at that moment.
    const ScopedVariable folder("XDG_DATA_HOME", data.Path().string());
    const std::string secret = "Database-Secret-8812";
    const ScopedVariable password("TAZMERIN_TEST_DB_PASSWORD", secret);
    // The command line names the variable and not the password. The server is declared last, so it
    // is destroyed before the database and the data folder it uses.
    RunningServer server(std::vector<std::string>{"--db-password-env", "TAZMERIN_TEST_DB_PASSWORD"}, address);
    {
        Player first(server);
        ASSERT_EQ(first.Register("Kaan", "kaan-password").Failure, std::nullopt);
    }

    database.Stop();
    // Connecting and getting a player id must work without the database; the sign-in is the first
    // step that needs it.
    Player player(server);
    EXPECT_EQ(player.Login("Kaan", "kaan-password").Failure, "SERVER_ERROR");
    // Asked again once the loss has already been met, because that must give the same error and
    // not a hang or a dropped connection.
    EXPECT_EQ(player.Login("Kaan", "kaan-password").Failure, "SERVER_ERROR");
    EXPECT_EQ(player.Refusal(Request::LeaderboardRequest{}), "NOT_LOGGED_IN"); // still connected

    ASSERT_EQ(database.Start(), "");
    // Tries made before the server has reconnected may fail, but with this error alone; an empty
    // list is fine.
    for (const std::string& failure : SignInOnceBack(player, "Kaan", "kaan-password")) {
        EXPECT_EQ(failure, "SERVER_ERROR");
    }
    // A player who is not signed in is refused the leaderboard, as seen above, so this answer
    // shows that the sign-in took effect.
    EXPECT_NO_THROW(player.Expect<Response::LeaderboardResponse>(Request::LeaderboardRequest{}));

    server.RequestStop();
    ASSERT_EQ(server.WaitForExit(), 0);
    const std::string log = server.process->Stderr();
    EXPECT_NE(log.find("accounts in " + address), std::string::npos) << log;
    EXPECT_EQ(log.find(secret), std::string::npos) << "the database password is in the log";
    // A line break followed by a tab marks the continuation of a database message that spans
    // several lines.
    EXPECT_EQ(log.find("\n\t"), std::string::npos) << "a database error ran over several lines";
    EXPECT_TRUE(std::filesystem::exists(data / "tazmerin-server" / "pepper"));
}

} // namespace
