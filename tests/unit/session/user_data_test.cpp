// The stored settings: culture defaults, how bytes and flags are stored and read back, the
// passwords in the protected store (and moved out of the plain preferences of an older
// installation), the device password, and the award operations with their events.
#include "session/user_data.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "support/session_state.h"

namespace {

using Tazmerin::Testing::SessionStateTest;

// Tests write through UserData and the shared `preferences`, then look again through a second
// Preferences object on the same path, so a value that was set but never saved does not pass.
class UserDataTest : public SessionStateTest {
protected:
    // What another run would read from the file.
    std::unique_ptr<Tazmerin::Engine::Preferences> Reopened() const
    {
        return std::make_unique<Tazmerin::Engine::Preferences>(PreferencesFile());
    }
};

// `language` is the stored byte: 1 is Turkish, and the other cultures in the table read 0.
struct CultureCase {
    const char* culture;
    std::uint8_t language;
};

class UserDataCulture : public UserDataTest, public ::testing::WithParamInterface<CultureCase> {};

TEST_P(UserDataCulture, LanguagesDefaultToTurkishOnlyWhenTheCultureNameContainsTr)
{
    // The culture goes in before the first read, because the default language is worked out from
    // it.
    UseStores(GetParam().culture);
    EXPECT_EQ(UserData::UILanguage(), GetParam().language);
    EXPECT_EQ(UserData::GameLanguage(), GetParam().language);
    // Reading a default must not write it: a stored key would pin the language to the culture of
    // the first read.
    EXPECT_FALSE(preferences->HasKey("UILanguage"));
}

INSTANTIATE_TEST_SUITE_P(Cultures, UserDataCulture,
                         ::testing::Values(CultureCase{"tr-TR", 1}, CultureCase{"en-US", 0}, CultureCase{"de-DE", 0},
                                           // Case-sensitive: "TR" alone is not Turkish.
                                           CultureCase{"az-TR", 0}, CultureCase{"tr", 1}));

// The password value is not checked here, only that none is stored, because reading an absent one
// gives a random number.
TEST_F(UserDataTest, DefaultsWhenNothingIsStored)
{
    EXPECT_EQ(UserData::GameMode(), 0);
    EXPECT_EQ(UserData::GameSpeed(), 1);
    EXPECT_FALSE(UserData::GamePrivate());
    EXPECT_FALSE(UserData::IsLobbyPrivate());
    EXPECT_FLOAT_EQ(UserData::SFXVolume(), 0.5f);
    EXPECT_FLOAT_EQ(UserData::BombTickingVolume(), 0.25f);
    EXPECT_EQ(UserData::Username(), "");
    EXPECT_FALSE(UserData::HasPassword());
}

// No Save() is called between the setters and Reopened(), so each setter has to write the file
// itself.
TEST_F(UserDataTest, EverySetIsOnDiskAtOnce)
{
    UserData::SetGameMode(2);
    UserData::SetUILanguage(1);
    UserData::SetGamePrivate(true);
    UserData::SetSFXVolume(0.75f);
    UserData::SetUsername("Çağrı");

    EXPECT_EQ(UserData::GameMode(), 2);
    const auto stored = Reopened();
    // The fallback of -1 is a value no setter here stored, so an absent key fails instead of
    // passing as a default.
    EXPECT_EQ(stored->GetInt("GameMode", -1), 2);
    EXPECT_EQ(stored->GetInt("UILanguage", -1), 1);
    EXPECT_EQ(stored->GetInt("GamePrivate", -1), 1);
    EXPECT_FLOAT_EQ(stored->GetFloat("SFXVolume", -1.0f), 0.75f);
    EXPECT_EQ(stored->GetString("Username", ""), "Çağrı");
}

// 258 is 0x102, whose low byte is 2. -255 is 0xFFFFFF01 in 32 bits, whose low byte is 1. Nothing
// is clamped or replaced by the default.
TEST_F(UserDataTest, BytesReadTheLowEightBitsOfTheStoredInteger)
{
    preferences->SetInt("GameSpeed", 258);
    preferences->SetInt("UILanguage", -255);
    EXPECT_EQ(UserData::GameSpeed(), 2);
    EXPECT_EQ(UserData::UILanguage(), 1);
}

struct PrivateCase {
    int stored;
    bool gamePrivate;
    bool lobbyPrivate;
};

// The two flags differ in how much of the integer they look at. 257 has the low byte 1, so
// GamePrivate reads true, while IsLobbyPrivate reads false because the whole number is not 1. 2 is
// false for both, so non-zero alone does not mean private.
class UserDataPrivateFlags : public UserDataTest, public ::testing::WithParamInterface<PrivateCase> {};

TEST_P(UserDataPrivateFlags, ReadTheirOwnRules)
{
    preferences->SetInt("GamePrivate", GetParam().stored);
    preferences->SetInt("IsLobbyPrivate", GetParam().stored);
    EXPECT_EQ(UserData::GamePrivate(), GetParam().gamePrivate);
    EXPECT_EQ(UserData::IsLobbyPrivate(), GetParam().lobbyPrivate);
}

INSTANTIATE_TEST_SUITE_P(Stored, UserDataPrivateFlags,
                         ::testing::Values(PrivateCase{0, false, false}, PrivateCase{1, true, true},
                                           PrivateCase{2, false, false}, PrivateCase{257, true, false}));

TEST_F(UserDataTest, AnAbsentPasswordIsAFreshRandomNumberOnEveryRead)
{
    // Twenty reads draw from 89,999 possible numbers. A repeat is possible, so the test asks only
    // for more than one distinct value, not for twenty.
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const std::string password = UserData::Password();
        const int value = std::stoi(password);
        EXPECT_GE(value, 10000);
        EXPECT_LE(value, 99998);
        // Converting the number back must give the same text, which rules out padding or trailing
        // characters that std::stoi would ignore.
        EXPECT_EQ(password, std::to_string(value));
        seen.insert(password);
    }
    EXPECT_GT(seen.size(), 1u);
    // The reads above must leave no trace: a number stored in either place would come back on the
    // next read and count as a real password.
    EXPECT_FALSE(UserData::HasPassword());
    EXPECT_FALSE(credentials->Has("Password"));
    EXPECT_FALSE(preferences->HasKey("Password"));
}

TEST_F(UserDataTest, PasswordsLiveInTheProtectedStoreOnly)
{
    UserData::SetPassword("gizli-parola");
    EXPECT_EQ(UserData::Password(), "gizli-parola");
    EXPECT_TRUE(UserData::HasPassword());
    EXPECT_EQ(credentials->Get("Password"), "gizli-parola");
    // The whole file is searched for a part of the password, so a plain copy under another key
    // would be found too.
    EXPECT_EQ(Tazmerin::Testing::TempDir::Read(PreferencesFile()).find("gizli"), std::string::npos);
}

TEST_F(UserDataTest, APlainPasswordOfAnOlderInstallationMovesToTheProtectedStore)
{
    preferences->SetString("Password", "eski-parola");
    // The plain password has to be on disk first. Otherwise the Reopened() check below would pass
    // even if the move removed the key from memory only.
    preferences->Save();

    EXPECT_TRUE(UserData::HasPassword());
    EXPECT_EQ(UserData::Password(), "eski-parola");
    EXPECT_EQ(credentials->Get("Password"), "eski-parola");
    EXPECT_FALSE(Reopened()->HasKey("Password"));
}

// A protected store that refuses every write.
class RefusingStore final : public Tazmerin::Engine::CredentialStore {
public:
    // Get finds nothing, so a password read while this store is configured can only have come from
    // the plain preferences.
    std::optional<std::string> Get(std::string_view) override { return std::nullopt; }
    bool Set(std::string_view, std::string_view) override { return false; }
    bool Delete(std::string_view) override { return true; }
    std::string_view Kind() const override { return "refusing"; }
};

TEST_F(UserDataTest, APlainPasswordStaysWhereItIsWhenTheProtectedStoreRefusesIt)
{
    preferences->SetString("Password", "eski-parola");
    // The same preferences object stays in use and only the protected store is swapped. The plain
    // copy may be removed only after the protected store has taken the password; removing it on a
    // refused Set would lose it for good.
    UserData::Configure(preferences, std::make_shared<RefusingStore>(), "en-US");
    EXPECT_EQ(UserData::Password(), "eski-parola");
    EXPECT_TRUE(preferences->HasKey("Password"));
}

TEST_F(UserDataTest, TheDevicePasswordIsMadeOnceFromAGuid)
{
    const std::string first = UserData::DevicePassword();
    // A GUID is written in groups of 8-4-4-4-12, so its first 16 characters are 8 digits, a dash,
    // 4 digits, a dash and 2 digits. That puts the dashes at indexes 8 and 13.
    ASSERT_EQ(first.size(), 16u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (i == 8 || i == 13) {
            EXPECT_EQ(first[i], '-');
        } else {
            // The casts matter because the character functions are undefined for negative values,
            // which a plain char can hold.
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(first[i])) && !std::isupper(static_cast<unsigned char>(first[i])))
                << first;
        }
    }
    EXPECT_EQ(UserData::DevicePassword(), first);
    EXPECT_EQ(credentials->Get("DevicePassword"), first);
    EXPECT_FALSE(preferences->HasKey("DevicePassword"));
}

TEST_F(UserDataTest, TheDevicePasswordFollowsTheStoredAccountPassword)
{
    // A device password is made first, so the test shows that a later account password replaces
    // one already stored, not only that it fills an empty place.
    const std::string made = UserData::DevicePassword();
    UserData::SetPassword("hesap-parolasi");
    EXPECT_EQ(UserData::DevicePassword(), "hesap-parolasi");
    EXPECT_EQ(credentials->Get("DevicePassword"), "hesap-parolasi");
    EXPECT_NE(made, "hesap-parolasi");
}

// Every EventBus event of the profile, as "Name(value)" in the order raised.
class ProfileEvents {
public:
    // The callbacks capture `this`, so the object has to stay where it was built. Tests create it
    // after setting up the profile, and Seen then holds only what the tested calls raise.
    ProfileEvents()
    {
        // Experience is a float; the cast keeps std::to_string from writing "230.000000".
        _subscriptions += EventBus::OnExperienceChanged.Subscribe(
            [this](float value) { Seen.push_back("Experience(" + std::to_string(static_cast<int>(value)) + ")"); });
        _subscriptions += EventBus::OnLevelChanged.Subscribe([this](int value) { Record("Level", value); });
        _subscriptions += EventBus::OnCoinChanged.Subscribe([this](int value) { Record("Coin", value); });
        _subscriptions += EventBus::OnEmeraldChanged.Subscribe([this](int value) { Record("Emerald", value); });
        _subscriptions += EventBus::OnCrownCountChanged.Subscribe([this](int value) { Record("Crown", value); });
    }
    std::vector<std::string> Seen;

private:
    void Record(const char* name, int value) { Seen.push_back(std::string(name) + "(" + std::to_string(value) + ")"); }
    // Declared after Seen, so it is destroyed first, while the list the callbacks write to still
    // exists.
    Tazmerin::Engine::SubscriptionSet _subscriptions;
};

struct ExperienceCase {
    float before;
    float gained;
    std::vector<std::string> events;
};

class UserDataExperience : public UserDataTest, public ::testing::WithParamInterface<ExperienceCase> {};

TEST_P(UserDataExperience, RaisesExperienceThenALevelThatMoved)
{
    // Set directly on the profile, before anyone listens, so GiveExperience is the only source of
    // events.
    UserData::User().Experience = GetParam().before;
    ProfileEvents events;
    UserData::GiveExperience(GetParam().gained);
    EXPECT_EQ(events.Seen, GetParam().events);
}

// 80 + 150 = 230 raises the new total and then one Level event with the level reached. 80 + 5
// stays within its level and raises the total alone. A gain of zero or less raises nothing, unlike
// a gift of zero emeralds.
INSTANTIATE_TEST_SUITE_P(Gains, UserDataExperience,
                         ::testing::Values(ExperienceCase{80, 150, {"Experience(230)", "Level(3)"}},
                                           ExperienceCase{80, 5, {"Experience(85)"}}, ExperienceCase{80, 0, {}},
                                           ExperienceCase{80, -10, {}}));

TEST_F(UserDataTest, AmountsAreAnnouncedEvenWhenNothingIsAdded)
{
    UserData::User().EmeraldCount = 4;
    // The coin total lives in TotalLetters: 10 here and a gift of 5 give "Coin(15)".
    UserData::User().TotalLetters = 10;
    ProfileEvents events;
    UserData::GiveEmerald(0);
    UserData::GiveCoin(5);
    UserData::GiveCrown();
    UserData::GiveCrown();
    // Events carry the new total, not the amount given, which is why the second crown reads 2.
    EXPECT_EQ(events.Seen, (std::vector<std::string>{"Emerald(4)", "Coin(15)", "Crown(1)", "Crown(2)"}));
}

TEST(PlayerData, LevelsAtTheBoundaryOfTwoHundred)
{
    // The rule itself is the room players' (tested with the records); the profile shares it.
    PlayerData data;
    // Just below the boundary still counts as level 2, so the level must be cut down and not
    // rounded.
    data.Experience = 199.99f;
    EXPECT_EQ(data.Level(), 2);
    data.Experience = 200.0f;
    EXPECT_EQ(data.Level(), 3);
}

} // namespace

namespace {

struct ScaleCase {
    int stored;
    int read;
};

class UIScaleSetting : public UserDataTest, public ::testing::WithParamInterface<ScaleCase> {};

// A value a hand-edited (or future) file holds out of range or between steps reads as the nearest
// allowed one, so the window never opens at a size the settings cannot show.
TEST_P(UIScaleSetting, ReadsAsTheNearestAllowedStep)
{
    // Written past SetUIScale, which would already have moved the value to an allowed step.
    preferences->SetInt("UIScale", GetParam().stored);
    EXPECT_EQ(UserData::UIScale(), GetParam().read);
}

// The steps are tens from 80 to 150. 114 goes down to 110, 115 lies halfway and goes up to 120,
// and anything outside the range goes to the nearer end.
INSTANTIATE_TEST_SUITE_P(Stored, UIScaleSetting,
                         ::testing::Values(ScaleCase{100, 100}, ScaleCase{80, 80}, ScaleCase{150, 150},
                                           ScaleCase{10, 80}, ScaleCase{-5, 80}, ScaleCase{1000, 150},
                                           ScaleCase{114, 110}, ScaleCase{115, 120}, ScaleCase{149, 150}));

TEST_F(UserDataTest, TheWindowSettingsDefaultToAWindowAtFullSizeAndAreOnDiskAtOnce)
{
    EXPECT_FALSE(UserData::Fullscreen());
    EXPECT_EQ(UserData::UIScale(), 100);
    UserData::SetFullscreen(true);
    UserData::SetUIScale(134);
    const auto stored = Reopened();
    EXPECT_EQ(stored->GetInt("Fullscreen", -1), 1);
    // 134 is stored as 130: the setter rounds before it writes, so the file itself holds an
    // allowed step.
    EXPECT_EQ(stored->GetInt("UIScale", -1), 130);
    EXPECT_TRUE(UserData::Fullscreen());
}

} // namespace
