// The account requests as the server handles them, with the answers recorded instead of sent,
// password work run when the test says, and a manual clock: sessions and take-over, the daily
// bonus over a week, boxes, codes, and the limit on failed sign-ins.
#include <gtest/gtest.h>

#include <deque>
#include <algorithm>
#include <map>
#include <set>
#include <variant>

#include "protocol/packet_codec.h"
#include "server/accounts/account_service.h"
#include "server/accounts/sqlite_account_store.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"
#include "unit/server/server_fixture.h"

namespace {

using namespace Tazmerin::Testing::ServerTests;

using RecordingOutbox =
    Tazmerin::Testing::RecordingOutbox<Response::LoginResponse, Response::LogoutResponse, Response::FailedOperationResponse,
                                       Request::UpdateDisplayNameResponse, Response::UpdateUserData,
                                       Response::UnlockAvatarResponse, Response::LeaderboardResponse>;
using Answer = RecordingOutbox::Answer;

using Tazmerin::Testing::InlineWork;

// Workers that finish only `perRound` jobs (oldest first) each time the test calls RunCompleted().
class ThrottledWork final : public BackgroundWork {
public:
    explicit ThrottledWork(std::size_t perRound) : _perRound(perRound) {}
    void Post(Job job) override { _queued.push_back(std::move(job)); }
    std::size_t Backlog() const override { return _queued.size(); }
    std::size_t RunCompleted() override
    {
        std::size_t ran = 0;
        for (; ran < _perRound && !_queued.empty(); ++ran) {
            Job job = std::move(_queued.front());
            _queued.pop_front();
            if (Continuation then = job()) {
                then();
            }
        }
        return ran;
    }

private:
    std::size_t _perRound;
    std::deque<Job> _queued;
};

// Both have the shape of a valid digest, so a sign-in with the other one fails on the password
// check and not on the format.
const std::string kDigest = "5f4dcc3b5aa765d61d8327deb882cf99";
const std::string kOtherDigest = "0cc175b9c0f1b6a831c399e269772661";

// The limits are small so that a few requests reach them. The numbers in a code are coins,
// emeralds and experience, in that order: "Welcome" gives 25, 1 and 120.
ServerSettings TestSettings()
{
    ServerSettings settings;
    settings.LoginFailuresPerName = 2;
    settings.LoginFailuresPerConnection = 4;
    settings.LoginFailureWindowSeconds = 60;
    settings.Codes = {{"Gems40", 0, 40, 0}, {"Welcome", 25, 1, 120}};
    return settings;
}

class AccountServiceTest : public ServerFixture<RecordingOutbox> {
protected:
    AccountServiceTest()
    {
        for (ConnectionId connection : {1u, 2u, 3u}) {
            // The player id is the connection number plus 10, so an answer that confuses the two
            // is noticed. Connection 1 plays as 11.
            service.OnConnected(connection, static_cast<std::int32_t>(connection) + 10);
        }
    }

    // Sends a request and runs the password work it started; returns what came back.
    template <class R>
    std::vector<Answer> Ask(ConnectionId connection, const R& request)
    {
        // RunCompleted runs the waiting continuations of every connection, but only this
        // connection's answers are taken. What the request sent to others stays in the outbox,
        // which is how the take-over test later reads the notice to the first player.
        service.Handle(connection, request);
        work.RunCompleted();
        return out.Take(connection);
    }

    template <class R>
    std::string FailureOf(ConnectionId connection, const R& request)
    {
        return Only<Response::FailedOperationResponse>(connection, Ask(connection, request)).Error;
    }

    // The default digest is the one Register uses, so a call without a digest is a sign-in with
    // the right password.
    Response::LoginResponse Login(ConnectionId connection, const std::string& name, const std::string& digest = kDigest)
    {
        return Only<Response::LoginResponse>(connection, Ask(connection, Request::LoginRequest{name, digest}));
    }

    Response::LoginResponse Register(ConnectionId connection, const std::string& name, std::int16_t avatar = 0)
    {
        return Only<Response::LoginResponse>(connection, Ask(connection, Request::RegisterRequest{name, kDigest, avatar}));
    }

    Tazmerin::Testing::TempDir folder;
    SqliteAccountStore store{folder / "accounts.db"};
    AvatarCatalog catalog{{"a0", "a1", "a2", "a3", "a4", "a5", "panda", "owl", "yeti"},
                          {{1, "Small", 15, {"panda", "owl"}}}};
    PasswordHasher hasher{std::vector<unsigned char>(32, 7)};
    InlineWork work;
    // The account statements run on the same inline work as the password checks.
    AccountWork statements{store, work};
    // What the rooms hear of sessions: "in 1", "out 1", "taken 1".
    class Sessions final : public SessionListener {
    public:
        void OnSignedIn(ConnectionId connection) override { heard.push_back("in " + std::to_string(connection)); }
        void OnSignedOut(ConnectionId connection, bool takenOver) override
        {
            heard.push_back((takenOver ? "taken " : "out ") + std::to_string(connection));
        }
        std::vector<std::string> heard;
    } sessions;
    AccountService service{{statements, catalog, hasher, work, out, log, clock, &sessions}, TestSettings(), 1234};
};

TEST_F(AccountServiceTest, TheSessionListenerHearsSignInsSignOutsAndTakeOvers)
{
    Register(1, "Kaan");
    Login(2, "Kaan");
    Ask(2, Request::LogoutRequest{});
    Login(3, "Kaan");
    // A dropped connection with a session is reported as an ordinary sign-out, not as a take-over.
    service.OnDisconnected(3);
    // Registering counts as signing in. In a take-over the old connection is reported before the
    // new one, so the listener never sees one account signed in twice.
    EXPECT_EQ(sessions.heard, (std::vector<std::string>{"in 1", "taken 1", "in 2", "out 2", "in 3", "out 3"}));
}

TEST_F(AccountServiceTest, RegistrationSignsInWithAFreeAvatarAndTheFirstBonusDay)
{
    // 9 lies beyond the catalogue, whose last position is 8. The request is accepted and the
    // avatar lowered to 5, the last free one.
    const Response::LoginResponse profile = Register(1, "Kaan", 9);
    EXPECT_EQ(profile.UserName, "Kaan");
    EXPECT_EQ(profile.DisplayName, "Kaan");
    EXPECT_EQ(profile.AvatarId, 5); // clamped to the free ones
    EXPECT_EQ(profile.ClaimDay, 1);
    // The first day's bonus is already in the balance that the sign-in answer shows.
    EXPECT_EQ(profile.CoinCount, RewardOfDay(1).Coins);
    EXPECT_TRUE(service.SessionOf(1));
    // The name is compared by its key, so capitals do not make it a new one. The next two requests
    // fail for their form: a name of two letters, then a password that is not a digest.
    EXPECT_EQ(FailureOf(2, Request::RegisterRequest{"KAAN", kDigest, 0}), Keys::UsernameTaken);
    EXPECT_EQ(FailureOf(2, Request::RegisterRequest{"Ka", kDigest, 0}), Keys::InvalidUsername);
    EXPECT_EQ(FailureOf(2, Request::RegisterRequest{"Kaan2", "password", 0}), Keys::InvalidRequest);
}

TEST_F(AccountServiceTest, ASecondSignInTakesTheAccountOverAndTheFirstIsToldWhy)
{
    Register(1, "Kaan");
    const Response::LoginResponse second = Login(2, "kaan");
    EXPECT_EQ(second.UserName, "Kaan");
    EXPECT_EQ(second.ClaimDay, 0); // counted today already

    // These answers were sent during the sign-in on connection 2 and stayed in the outbox. The
    // logout comes first and the reason after it.
    const std::vector<Answer> toFirst = out.Take(1);
    ASSERT_EQ(toFirst.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<Response::LogoutResponse>(toFirst[0]));
    EXPECT_EQ(std::get<Response::FailedOperationResponse>(toFirst[1]).Error, Keys::AccountInUse);
    EXPECT_FALSE(service.SessionOf(1));
    ASSERT_TRUE(service.SessionOf(2));
    // The two lookups must agree: connection 2 leads to the account, and the account leads back to
    // connection 2.
    EXPECT_EQ(service.ConnectionOf(*service.SessionOf(2)), 2u);
    // The first connection is still open and only its session has ended, so it gets an answer, and
    // the answer is a refusal.
    EXPECT_EQ(FailureOf(1, Request::LeaderboardRequest{}), Keys::NotLoggedIn);

    // Leaving ends the session; the account can sign in anew.
    service.OnDisconnected(2);
    EXPECT_FALSE(service.ConnectionOf(store.FindByName("kaan")->Id));
    Login(3, "Kaan");
    // Connection 2 had no session any more, so the sign-in on connection 3 takes nothing over and
    // sends it no notice.
    EXPECT_TRUE(out.Take(2).empty());
}

TEST_F(AccountServiceTest, RequestsThatNeedASessionAreRefusedWithoutOne)
{
    // The connection is known but has never signed in. Several of these requests would be good
    // otherwise, such as a real code and an existing box, so the missing session is what refuses
    // them.
    EXPECT_EQ(FailureOf(1, Request::LogoutRequest{}), Keys::NotLoggedIn);
    EXPECT_EQ(FailureOf(1, Request::RemoveAccountRequest{kDigest}), Keys::NotLoggedIn);
    EXPECT_EQ(FailureOf(1, Request::UpdateDisplayNameRequest{"Someone"}), Keys::NotLoggedIn);
    EXPECT_EQ(FailureOf(1, Request::UpdatePlayerInfoRequest{1}), Keys::NotLoggedIn);
    EXPECT_EQ(FailureOf(1, Request::UnlockAvatarRequest{1}), Keys::NotLoggedIn);
    EXPECT_EQ(FailureOf(1, Request::CheatCodeRequest{"Gems40"}), Keys::NotLoggedIn);
    EXPECT_EQ(FailureOf(1, Request::SuggestWordRequest{1, "KİTAP"}), Keys::NotLoggedIn);
    EXPECT_EQ(FailureOf(1, Request::LeaderboardRequest{}), Keys::NotLoggedIn);
}

TEST_F(AccountServiceTest, TheDailyBonusCountsAWeekUnlocksAnAvatarOnTheSeventhDayAndStartsAgain)
{
    // The running total starts with the first day's coins and grows by each day's reward, so a
    // bonus paid twice or left out shows on the day it happens.
    int coins = Register(1, "Kaan").CoinCount;
    std::string unlockedOnDaySeven;
    for (int day = 2; day <= kBonusDays; ++day) {
        clock.Advance(24h);
        // The same connection signs in again while it still has its session. That is allowed, and
        // it is the sign-in that counts the new day.
        const Response::LoginResponse profile = Login(1, "Kaan");
        EXPECT_EQ(profile.ClaimDay, day);
        coins += RewardOfDay(day).Coins;
        EXPECT_EQ(profile.CoinCount, coins);
        if (day < kBonusDays) {
            EXPECT_EQ(profile.UnlockAvatar, "") << day;
        } else {
            unlockedOnDaySeven = profile.UnlockAvatar;
            EXPECT_EQ(profile.UnlockedAvatars, ""); // the client adds it when the bonus is claimed
        }
    }
    // The test does not know which avatar was picked, so it only requires that the name is one of
    // the locked ones.
    const std::vector<std::string> locked = catalog.LockedNames();
    EXPECT_NE(std::find(locked.begin(), locked.end(), unlockedOnDaySeven), locked.end()) << unlockedOnDaySeven;

    // A claim day of 0 means that this sign-in brought no bonus.
    EXPECT_EQ(Login(1, "Kaan").ClaimDay, 0); // same day again
    clock.Advance(24h);
    const Response::LoginResponse eighth = Login(1, "Kaan");
    EXPECT_EQ(eighth.ClaimDay, 1);
    // The avatar won the day before now appears among the owned ones, so it had been stored on day
    // seven although that answer did not list it.
    EXPECT_EQ(eighth.UnlockedAvatars, unlockedOnDaySeven);
    // Two days pass with no sign-in on the first of them. An unbroken series would have reached
    // day 2 here; the gap sends it back to 1.
    clock.Advance(48h);
    EXPECT_EQ(Login(1, "Kaan").ClaimDay, 1); // a day missed
}

TEST_F(AccountServiceTest, CodesRewardOnceAsAwardsForThatPlayer)
{
    Register(1, "Kaan");
    // The code is set up as "Welcome" and accepted in capitals. The retry in small letters counts
    // as the same code, so changing the case does not earn the reward again.
    const auto award = Only<Response::UpdateUserData>(1, Ask(1, Request::CheatCodeRequest{"WELCOME"}));
    EXPECT_EQ(award.Id, 11); // the player id of connection 1
    EXPECT_EQ(award.Coin, 25);
    EXPECT_EQ(award.Emerald, 1);
    EXPECT_EQ(award.XP, 120);
    EXPECT_EQ(FailureOf(1, Request::CheatCodeRequest{"welcome"}), Keys::CodeAlreadyUsed);
    EXPECT_EQ(FailureOf(1, Request::CheatCodeRequest{"NOPE"}), Keys::InvalidCode);
    EXPECT_EQ(FailureOf(1, Request::CheatCodeRequest{""}), Keys::InvalidCode);

    // Signing in on another connection takes the account over and reads its stored totals. The day
    // is already counted, so the balance is one day's bonus plus the code's reward.
    const Response::LoginResponse profile = Login(2, "Kaan");
    EXPECT_EQ(profile.CoinCount, RewardOfDay(1).Coins + 25);
    EXPECT_EQ(profile.EmeraldCount, RewardOfDay(1).Emeralds + 1);
    EXPECT_FLOAT_EQ(profile.Experience, 120.0f);
}

TEST_F(AccountServiceTest, BoxesChargeAndGiveAvatarsNotOwnedYetWhichCanThenBeShown)
{
    Register(1, "Kaan");
    EXPECT_EQ(FailureOf(1, Request::UnlockAvatarRequest{1}), Keys::NotEnoughEmeralds);
    EXPECT_EQ(FailureOf(1, Request::UnlockAvatarRequest{2}), Keys::BoxNotFound);
    EXPECT_EQ(FailureOf(1, Request::UpdatePlayerInfoRequest{6}), Keys::InvalidRequest);
    EXPECT_TRUE(Ask(1, Request::UpdatePlayerInfoRequest{3}).empty());
    Ask(1, Request::CheatCodeRequest{"Gems40"});

    const auto first = Only<Response::UnlockAvatarResponse>(1, Ask(1, Request::UnlockAvatarRequest{1}));
    const auto second = Only<Response::UnlockAvatarResponse>(1, Ask(1, Request::UnlockAvatarRequest{1}));
    EXPECT_EQ(first.EmeraldCount, 25);
    EXPECT_EQ(second.EmeraldCount, 10);
    EXPECT_EQ((std::set<std::string>{first.UnlockedAvatar, second.UnlockedAvatar}), (std::set<std::string>{"panda", "owl"}));
    EXPECT_EQ(FailureOf(1, Request::UnlockAvatarRequest{1}), Keys::BoxComplete);

    EXPECT_TRUE(Ask(1, Request::UpdatePlayerInfoRequest{6}).empty());
    EXPECT_EQ(FailureOf(1, Request::UpdatePlayerInfoRequest{8}), Keys::InvalidRequest); // yeti, not in the box
    EXPECT_EQ(FailureOf(1, Request::UpdatePlayerInfoRequest{9}), Keys::InvalidRequest); // beyond the catalogue
    EXPECT_EQ(store.FindByName("Kaan")->AvatarId, 6);
}

TEST_F(AccountServiceTest, ACompletedBoxIsRefusedWithoutChargingEvenWithEmeraldsToSpare)
{
    Register(1, "Kaan");
    Ask(1, Request::CheatCodeRequest{"Gems40"});
    Ask(1, Request::UnlockAvatarRequest{1});
    Ask(1, Request::UnlockAvatarRequest{1});
    store.AddMatchAward(store.FindByName("Kaan")->Id, {.Emeralds = 50});
    const std::int64_t before = store.FindByName("Kaan")->Emeralds;
    ASSERT_GE(before, 15);

    EXPECT_EQ(FailureOf(1, Request::UnlockAvatarRequest{1}), Keys::BoxComplete);
    EXPECT_EQ(store.FindByName("Kaan")->Emeralds, before);
    const std::vector<std::string> owned = store.UnlockedAvatars(store.FindByName("Kaan")->Id);
    EXPECT_EQ(std::set<std::string>(owned.begin(), owned.end()), (std::set<std::string>{"panda", "owl"}));
    EXPECT_EQ(owned.size(), 2u);
}

TEST_F(AccountServiceTest, FailedSignInsFromSeveralSourcesMakeTheNameWait)
{
    Register(1, "Kaan");
    // The limit is two failures for a name. They come from two connections and two spellings and
    // still add up, so even the right password is refused next. Connection 2 has failed only once
    // by then, below its own limit of four.
    EXPECT_EQ(FailureOf(2, Request::LoginRequest{"Kaan", kOtherDigest}), Keys::LoginFailed);
    EXPECT_EQ(FailureOf(3, Request::LoginRequest{"KAAN", kOtherDigest}), Keys::LoginFailed);
    EXPECT_EQ(FailureOf(2, Request::LoginRequest{"Kaan", kDigest}), Keys::TooManyLoginAttempts);
    // An unknown name is refused just like a wrong password.
    EXPECT_EQ(FailureOf(2, Request::LoginRequest{"Nobody", kDigest}), Keys::LoginFailed);

    // The window is 60 seconds, so after 61 both failures have dropped out of it.
    clock.Advance(61s);
    EXPECT_EQ(Login(2, "Kaan").UserName, "Kaan");
}

// A device that keeps trying a name with the wrong password (a name it failed to register, say)
// only makes itself wait; the owner, elsewhere, still signs in.
TEST_F(AccountServiceTest, OneDevicesFailuresDoNotLockTheOwnerOut)
{
    ServerSettings settings = TestSettings();
    settings.LoginFailuresPerName = 100;
    settings.LoginFailuresPerNameAndSource = 2;
    AccountService lenient{{statements, catalog, hasher, work, out, log, clock}, settings, 7};
    lenient.OnConnected(1, 11, "10.0.0.1");
    lenient.Handle(1, Request::RegisterRequest{"Kaan", kDigest, 0});
    work.RunCompleted();
    out.Take(1);
    lenient.Handle(1, Request::LogoutRequest{});
    out.Take(1);
    for (ConnectionId device = 20; device < 32; ++device) {
        lenient.OnConnected(device, static_cast<std::int32_t>(device), "10.0.0.9"); // a restart
        lenient.Handle(device, Request::LoginRequest{"Kaan", kOtherDigest});
        work.RunCompleted();
        out.Take(device);
        lenient.OnDisconnected(device);
        clock.Advance(1s);
    }
    // The trying device waits, even with the right password ...
    lenient.OnConnected(40, 40, "10.0.0.9");
    lenient.Handle(40, Request::LoginRequest{"Kaan", kDigest});
    work.RunCompleted();
    EXPECT_EQ(Only<Response::FailedOperationResponse>(40, out.Take(40)).Error, Keys::TooManyLoginAttempts);
    // ... and the owner on its own address gets in.
    lenient.OnConnected(41, 41, "10.0.0.1");
    lenient.Handle(41, Request::LoginRequest{"Kaan", kDigest});
    work.RunCompleted();
    const auto answers = out.Take(41);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Response::LoginResponse>(answers.front()));
}

// The attack that once locked a name: 105 wrong passwords from 21 addresses within a second.
// The owner's address still signs in, the attempts refused unheard are counted, and the log
// gets one line for them rather than one each.
TEST_F(AccountServiceTest, ManyAddressesFailingOnANameDoNotLockItsOwnerOut)
{
    ServerSettings settings = TestSettings();
    settings.LoginFailuresPerName = 100;
    settings.LoginFailuresPerNameAndSource = 5;
    AccountService guarded{{statements, catalog, hasher, work, out, log, clock}, settings, 7};
    guarded.OnConnected(1, 11, "10.0.0.1");
    guarded.Handle(1, Request::RegisterRequest{"Kaan", kDigest, 0});
    work.RunCompleted();
    out.Take(1);
    guarded.Handle(1, Request::LogoutRequest{});
    out.Take(1);
    guarded.OnDisconnected(1);
    ConnectionId next = 100;
    for (int address = 0; address < 21; ++address) {
        for (int attempt = 0; attempt < 6; ++attempt) {
            const ConnectionId device = next++;
            guarded.OnConnected(device, static_cast<std::int32_t>(device), "10.9.0." + std::to_string(address));
            guarded.Handle(device, Request::LoginRequest{"Kaan", kOtherDigest});
            work.RunCompleted();
            out.Take(device);
            guarded.OnDisconnected(device);
        }
    }
    // Each address's sixth attempt; and once the name itself waits (after its hundredth failure),
    // the last address's second to sixth, which come within the wait after its own first.
    EXPECT_EQ(guarded.BlockedSignIns(), 25u);
    guarded.OnConnected(2, 12, "10.0.0.1");
    guarded.Handle(2, Request::LoginRequest{"Kaan", kDigest});
    work.RunCompleted();
    const auto answers = out.Take(2);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Response::LoginResponse>(answers.front()));
    const auto refusalLines = [&] {
        return std::count_if(logLines.begin(), logLines.end(),
                             [](const std::string& line) { return line.find("refused: waiting") != std::string::npos; });
    };
    EXPECT_EQ(refusalLines(), 1);
    clock.Advance(11s);
    guarded.FlushLog(clock.Steady());
    ASSERT_EQ(refusalLines(), 2);
    EXPECT_EQ(std::count_if(logLines.begin(), logLines.end(),
                            [](const std::string& line) { return line.find("24 more like it") != std::string::npos; }),
              1);
}

// On a full disk an account still signs in (its data can be read); the day's bonus, which
// could not be stored, is neither given nor shown.
TEST_F(AccountServiceTest, AnAccountSignsInOnAFullDisk)
{
    Tazmerin::Testing::SmallDisk disk(folder / "disk", 2 * 1024 * 1024);
    if (disk.Unavailable) {
        GTEST_SKIP() << *disk.Unavailable;
    }
    SqliteAccountStore small((folder / "disk" / "accounts.db").string());
    AccountWork onSmallStatements{small, work};
    AccountService onSmall{{onSmallStatements, catalog, hasher, work, out, log, clock}, TestSettings(), 3};
    onSmall.OnConnected(1, 11, "10.0.0.1");
    onSmall.Handle(1, Request::RegisterRequest{"Kaan", kDigest, 0});
    work.RunCompleted();
    out.Take(1);
    onSmall.OnDisconnected(1);
    const auto coins = small.FindByName("Kaan")->Coins;

    clock.Advance(std::chrono::hours(24));
    disk.Fill();
    onSmall.OnConnected(2, 12, "10.0.0.1");
    onSmall.Handle(2, Request::LoginRequest{"Kaan", kDigest});
    work.RunCompleted();
    const auto login = Only<Response::LoginResponse>(2, out.Take(2));
    EXPECT_EQ(login.UserName, "Kaan");
    EXPECT_EQ(login.ClaimDay, 0);
    EXPECT_EQ(login.CoinCount, coins);
    EXPECT_TRUE(onSmall.SessionOf(2).has_value());
}

// "Оwner" with a Cyrillic О beside "Owner", or "Рара" all in Cyrillic beside "Papa", would show
// as the same player: the first mixes scripts, the second looks like a taken name.
TEST_F(AccountServiceTest, NamesThatLookLikeTakenOnesAreRefused)
{
    Register(1, "Owner");
    EXPECT_EQ(FailureOf(2, Request::RegisterRequest{"\u041Ewner", kDigest, 0}), Keys::NameMixesScripts);
    Register(1, "Papa");
    EXPECT_EQ(FailureOf(2, Request::RegisterRequest{"\u0420\u0430\u0440\u0430", kDigest, 0}), Keys::NameLooksTaken);
    EXPECT_EQ(FailureOf(2, Request::RegisterRequest{"PAPA", kDigest, 0}), Keys::UsernameTaken);
    EXPECT_EQ(FailureOf(1, Request::UpdateDisplayNameRequest{.DisplayName = "\u041Ewner"}), Keys::NameMixesScripts);
    // A name in one other script of its own is welcome.
    EXPECT_EQ(Register(2, "\u0418\u0432\u0430\u043D").UserName, "\u0418\u0432\u0430\u043D");
}

// A log watcher (fail2ban) bans by the address at the end of the failed sign-in line; the name
// tried is never in it (people type passwords into name fields). Both ways of failing count.
TEST_F(AccountServiceTest, AFailedSignInIsLoggedWithItsSourceAddressAndNotTheName)
{
    struct CountingSessions : SessionListener {
        void OnSignedIn(ConnectionId) override {}
        void OnSignedOut(ConnectionId, bool) override {}
        void OnSignInFailed(ConnectionId) override { ++failures; }
        int failures = 0;
    } sessions;
    AccountService service{{statements, catalog, hasher, work, out, log, clock, &sessions}, TestSettings(), 7};
    service.OnConnected(1, 11, "10.0.0.1");
    service.Handle(1, Request::RegisterRequest{"Kaan", kDigest, 0});
    work.RunCompleted();
    service.OnConnected(2, 12, "203.0.113.5");
    service.Handle(2, Request::LoginRequest{"Kaan", kOtherDigest});
    work.RunCompleted();
    service.Handle(2, Request::LoginRequest{"no such name!", kDigest}); // malformed: refused at once
    work.RunCompleted();

    const std::string expected = "connection 2 (player 12): sign-in failed from 203.0.113.5";
    const auto failed = std::count_if(logLines.begin(), logLines.end(), [&](const std::string& line) {
        return line.size() >= expected.size() && line.compare(line.size() - expected.size(), expected.size(), expected) == 0;
    });
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(sessions.failures, 2);
    for (const std::string& line : logLines) {
        if (line.find("sign-in failed") != std::string::npos) {
            EXPECT_EQ(line.find("Kaan"), std::string::npos) << line;
            EXPECT_EQ(line.find("no such name"), std::string::npos) << line;
        }
    }
}

// A look-alike of a taken name, made with a zero-width space or a direction mark, is refused
// for what it holds (not as taken), and so is such a display name.
TEST_F(AccountServiceTest, NamesWithInvisibleCharactersAreRefusedWithTheirOwnKey)
{
    Register(1, "Kaan");
    // Without the hidden character this would be "Kaan", which is taken. Getting the other key
    // shows that the characters are looked at before the name's availability. The next name reads
    // as "Kaan" on screen because its mark reverses the direction of the text.
    EXPECT_EQ(FailureOf(2, Request::RegisterRequest{"Ka\u200Ban", kDigest, 0}), Keys::InvisibleCharacters);
    EXPECT_EQ(FailureOf(2, Request::RegisterRequest{"\u202EnaaK", kDigest, 0}), Keys::InvisibleCharacters);
    EXPECT_EQ(store.FindByName("Kaan")->UserName, "Kaan");
    EXPECT_EQ(FailureOf(1, Request::UpdateDisplayNameRequest{.DisplayName = "Kaan\u2060"}), Keys::InvisibleCharacters);
    EXPECT_EQ(store.FindByName("Kaan")->DisplayName, "Kaan");
}

TEST_F(AccountServiceTest, AnAnswerForAConnectionThatLeftIsDropped)
{
    // Handle is called directly, since Ask would run the continuation before the player could
    // leave.
    service.Handle(1, Request::RegisterRequest{"Kaan", kDigest, 0});
    service.OnDisconnected(1);
    work.RunCompleted();
    EXPECT_TRUE(out.Take(1).empty());
    // The account is not created either: the name stays free, instead of belonging to someone who
    // never got an answer.
    EXPECT_FALSE(store.FindByName("Kaan"));
}

TEST_F(AccountServiceTest, OnePasswordCheckAtATimePerConnection)
{
    Register(1, "Kaan");
    // No completed work is run between the two requests, so the second meets the first still
    // pending. It is refused at once, and the first goes on to sign the player in.
    service.Handle(2, Request::LoginRequest{"Kaan", kDigest});
    service.Handle(2, Request::LoginRequest{"Kaan", kDigest});
    EXPECT_EQ(Only<Response::FailedOperationResponse>(2, out.Take(2)).Error, Keys::TooManyRequests);
    work.RunCompleted();
    EXPECT_EQ(Only<Response::LoginResponse>(2, out.Take(2)).UserName, "Kaan");
}

// A full account queue answers busy, and the refused sign-in leaves no password check pending:
// it is taken once the queue has room again.
TEST_F(AccountServiceTest, AFullAccountQueueAnswersBusyAndTheSignInCanBeTriedAgain)
{
    Register(1, "Kaan");
    Ask(1, Request::LogoutRequest{});
    ThrottledWork held(1);
    AccountWork tight{store, held, 1};
    AccountService queued{{tight, catalog, hasher, work, out, log, clock}, TestSettings(), 9};
    queued.OnConnected(5, 15, "10.0.0.5");
    queued.OnConnected(6, 16, "10.0.0.6");
    queued.Handle(5, Request::LoginRequest{"Kaan", kDigest}); // its look-up holds the one place
    queued.Handle(6, Request::LoginRequest{"Kaan", kDigest});
    EXPECT_EQ(Only<Response::FailedOperationResponse>(6, out.Take(6)).Error, Keys::ServerBusy);
    const auto settle = [&] {
        for (int round = 0; round < 8; ++round) {
            held.RunCompleted();
            work.RunCompleted();
        }
    };
    settle();
    EXPECT_EQ(Only<Response::LoginResponse>(5, out.Take(5)).UserName, "Kaan");
    queued.Handle(6, Request::LoginRequest{"Kaan", kDigest});
    settle();
    EXPECT_EQ(Only<Response::LoginResponse>(6, out.Take(6)).UserName, "Kaan");
}

// Password work is shared out by address: one address with many connections gets a few jobs in
// the queue at a time and is told to try again shortly; another address still gets its turn.
TEST_F(AccountServiceTest, OneAddressGetsOnlyItsShareOfThePasswordWork)
{
    for (ConnectionId connection = 100; connection < 110; ++connection) {
        service.OnConnected(connection, static_cast<std::int32_t>(connection), "10.0.0.1");
    }
    service.OnConnected(200, 200, "10.0.0.2");
    // The jobs are held (not run) so that they stay queued.
    for (ConnectionId connection = 100; connection < 110; ++connection) {
        // Each connection sends one request with a name of its own, so the limits per connection
        // and per name stay out of the way and only the address is shared. The service counts a
        // job until its continuation has run.
        service.Handle(connection, Request::LoginRequest{"Flooder" + std::to_string(connection), kDigest});
    }
    std::size_t busy = 0;
    for (ConnectionId connection = 100; connection < 110; ++connection) {
        for (const Answer& answer : out.Take(connection)) {
            const auto* failure = std::get_if<Response::FailedOperationResponse>(&answer);
            busy += failure != nullptr && failure->Error == Keys::ServerBusy ? 1 : 0;
        }
    }
    // The test settings leave the share alone, so four is its default.
    EXPECT_EQ(busy, 6u); // four queued, six told to come back
    service.Handle(200, Request::RegisterRequest{"Sabirli", kDigest, 0});
    EXPECT_TRUE(out.Take(200).empty()); // queued, not refused

    // Finished work frees the address's share.
    work.RunCompleted();
    out.Take(200);
    for (ConnectionId connection = 100; connection < 110; ++connection) {
        out.Take(connection);
    }
    // The account does not exist and the sign-in still fails. What matters is that the reason is
    // no longer a full share.
    EXPECT_NE(FailureOf(105, Request::LoginRequest{"Flooder105", kDigest}), Keys::ServerBusy);
}

// 64 addresses each keep their share of sign-ins with made-up names queued; a real player's
// sign-in is queued too, not refused as busy, and its turn comes after one job per address,
// not after the whole queue.
TEST_F(AccountServiceTest, ARealPlayerGetsATurnDuringASignInFloodFromManyAddresses)
{
    Register(1, "Kaan");
    ThrottledWork slow(2);
    AccountService fair{{statements, catalog, hasher, slow, out, log, clock}, TestSettings(), 5};
    ConnectionId next = 1000;
    for (int address = 0; address < 64; ++address) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            const ConnectionId flooder = next++;
            fair.OnConnected(flooder, static_cast<std::int32_t>(flooder), "10.8." + std::to_string(address) + ".1");
            fair.Handle(flooder, Request::LoginRequest{"Flood" + std::to_string(flooder), kOtherDigest});
        }
    }
    fair.OnConnected(500, 500, "10.0.0.99");
    fair.Handle(500, Request::LoginRequest{"Kaan", kDigest});
    EXPECT_TRUE(out.Take(500).empty()); // queued, not busy
    work.RunCompleted(); // the names are looked up before the password work is queued
    int rounds = 0;
    std::vector<Answer> answers;
    while (answers.empty() && rounds < 300) {
        slow.RunCompleted();
        work.RunCompleted(); // the sign-in's statements after its password check
        ++rounds;
        answers = out.Take(500);
    }
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Response::LoginResponse>(answers.front()));
    // Two jobs a round: at most one job of each of the 64 addresses went before it, and the four
    // handed to the workers first.
    EXPECT_LE(rounds, 35);
}

// The share is a setting: a server that serves many players behind one address raises it.
TEST_F(AccountServiceTest, TheShareOfOneAddressIsASetting)
{
    ServerSettings settings = TestSettings();
    settings.PasswordWorkPerAddress = 7;
    AccountService shared{{statements, catalog, hasher, work, out, log, clock, nullptr}, settings, 1};
    std::size_t busy = 0;
    for (ConnectionId connection = 400; connection < 410; ++connection) {
        shared.OnConnected(connection, static_cast<std::int32_t>(connection), "10.0.0.3");
        shared.Handle(connection, Request::LoginRequest{"Crowd" + std::to_string(connection), kDigest});
        for (const Answer& answer : out.Take(connection)) {
            const auto* failure = std::get_if<Response::FailedOperationResponse>(&answer);
            busy += failure != nullptr && failure->Error == Keys::ServerBusy ? 1 : 0;
        }
    }
    EXPECT_EQ(busy, 3u); // seven queued, three told to come back
    work.RunCompleted();
}

TEST_F(AccountServiceTest, RegistrationsFromOneAddressAreLimitedPerHour)
{
    ServerSettings settings = TestSettings();
    settings.RegistrationsPerAddressPerHour = 2;
    AccountService limited{{statements, catalog, hasher, work, out, log, clock, nullptr}, settings, 1};
    for (ConnectionId connection = 300; connection < 304; ++connection) {
        limited.OnConnected(connection, static_cast<std::int32_t>(connection), connection < 303 ? "10.0.0.7" : "10.0.0.8");
    }
    const auto registerAs = [&](ConnectionId connection, const std::string& name) {
        limited.Handle(connection, Request::RegisterRequest{name, kDigest, 0});
        work.RunCompleted();
        const std::vector<Answer> answers = out.Take(connection);
        EXPECT_EQ(answers.size(), 1u);
        const auto* failure = answers.empty() ? nullptr : std::get_if<Response::FailedOperationResponse>(&answers.front());
        return failure != nullptr ? failure->Error : std::string("ok");
    };
    EXPECT_EQ(registerAs(300, "Birinci"), "ok");
    EXPECT_EQ(registerAs(301, "Ikinci"), "ok");
    EXPECT_EQ(registerAs(302, "Ucuncu"), Keys::TooManyRegistrations);
    EXPECT_EQ(registerAs(303, "Baskasi"), "ok"); // another address
    clock.Advance(std::chrono::hours(1));
    EXPECT_EQ(registerAs(302, "Ucuncu"), "ok");
}

} // namespace
