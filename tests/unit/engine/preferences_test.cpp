/*
 * Checks a key-value store that reads a JSON file when constructed and writes it back on Save. The
 * tests use a real file in a temporary folder and judge a save by opening another store on the
 * same path, since the first could answer from memory. Saving and loading are made to fail in
 * several ways, and either the values in memory or the old file must survive. The folder listing
 * is compared as well, to show that no temporary file stays behind.
 */
#include "engine/services/log.h"
#include "engine/services/preferences.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cmath>
#include <sys/resource.h>

namespace Tazmerin::Engine {
namespace {

using Tazmerin::Testing::TempDir;

class PreferencesTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return _directory / "config" / "tazmerin" / "preferences.json"; }
    std::filesystem::path Folder() const { return File().parent_path(); }
    std::vector<std::string> FolderEntries() const { return TempDir::Entries(Folder()); }

    static void Fill(Preferences& preferences)
    {
        preferences.SetInt("UILanguage", 1);
        // This is the smallest int, written as a subtraction because the literal 2147483648 does
        // not fit in an int and the minus sign applies only after it is read.
        preferences.SetInt("Negative", -2147483647 - 1);
        // 0.1 has no exact binary form, so the file must carry enough digits to give back the same
        // float.
        preferences.SetFloat("SFXVolume", 0.1f);
        preferences.SetString("Username", "Çağrı ğüşöçıİ");
    }

    static void ExpectFilled(const Preferences& preferences)
    {
        EXPECT_EQ(preferences.GetInt("UILanguage"), 1);
        EXPECT_EQ(preferences.GetInt("Negative"), -2147483647 - 1);
        EXPECT_EQ(preferences.GetFloat("SFXVolume"), 0.1f); // exact, not merely close
        EXPECT_EQ(preferences.GetString("Username"), "Çağrı ğüşöçıİ");
    }

    TempDir _directory;
};

TEST_F(PreferencesTest, ValuesSurviveARestart)
{
    {
        // The scope ends this store before the next one opens, as a restart would.
        Preferences preferences(File());
        Fill(preferences);
        EXPECT_TRUE(preferences.Save());
        EXPECT_FALSE(preferences.HasUnsavedChanges());
    }
    Preferences restarted(File());
    ExpectFilled(restarted);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"preferences.json"});
    EXPECT_EQ(std::filesystem::status(File()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(PreferencesTest, AbsentKeysAndOtherTypesReadAsTheDefault)
{
    Preferences preferences(File());
    preferences.SetFloat("SFXVolume", 0.5f);
    preferences.SetString("Username", "ada");
    EXPECT_FALSE(preferences.HasKey("GameMode"));
    EXPECT_EQ(preferences.GetInt("GameMode", 7), 7);
    // A value of another type is not converted: 0.5 read as an int gives the default 3, not 0.
    EXPECT_EQ(preferences.GetInt("SFXVolume", 3), 3);
    EXPECT_EQ(preferences.GetFloat("Username", 0.25f), 0.25f);
    EXPECT_EQ(preferences.GetString("SFXVolume", "none"), "none");
    preferences.SetInt("SFXVolume", 2); // a key takes the type of its last value
    EXPECT_EQ(preferences.GetInt("SFXVolume"), 2);
    EXPECT_EQ(preferences.GetFloat("SFXVolume", -1.0f), -1.0f);
}

TEST_F(PreferencesTest, DeletionsAreSavedToo)
{
    {
        Preferences preferences(File());
        Fill(preferences);
        // This save puts the key on disk. Without it the deletion would have nothing to remove
        // there, and the test would prove less.
        preferences.Save();
        preferences.DeleteKey("UILanguage");
        EXPECT_FALSE(preferences.HasKey("UILanguage"));
        preferences.Save();
    }
    {
        Preferences preferences(File());
        EXPECT_FALSE(preferences.HasKey("UILanguage"));
        EXPECT_TRUE(preferences.HasKey("Username"));
        preferences.DeleteAll();
        preferences.Save();
    }
    EXPECT_FALSE(Preferences(File()).HasKey("Username"));
}

TEST_F(PreferencesTest, UnstorableValuesAreRefusedAndKeepTheOldOne)
{
    ScopedLogCapture log;
    Preferences preferences(File());
    preferences.SetFloat("SFXVolume", 0.5f);
    preferences.SetString("Username", "ada");
    // NaN and infinity have no JSON number form, and the byte strings below are not valid UTF-8.
    // Refusing them when they are set keeps them from spoiling a later Save.
    preferences.SetFloat("SFXVolume", std::nanf(""));
    preferences.SetFloat("SFXVolume", INFINITY);
    preferences.SetString("Username", "\xff\xfe");
    preferences.SetInt("\xc3", 1);
    EXPECT_EQ(preferences.GetFloat("SFXVolume"), 0.5f);
    EXPECT_EQ(preferences.GetString("Username"), "ada");
    EXPECT_FALSE(preferences.HasKey("\xc3"));
    EXPECT_TRUE(log.HasError("not stored"));
    EXPECT_TRUE(preferences.Save());
}

// A crash between writing the temporary file and renaming it leaves the temporary behind.
TEST_F(PreferencesTest, ATemporaryLeftByAnInterruptedWriteIsIgnoredAndCleared)
{
    {
        Preferences preferences(File());
        Fill(preferences);
        preferences.Save();
    }
    TempDir::Write(Folder() / ".preferences.json.tmp-Ab12Cd", "{\"format\": 1, \"values\": {\"UILa");
    // Opening the store is what clears the leftover; no Save follows.
    Preferences restarted(File());
    ExpectFilled(restarted);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"preferences.json"});
}

TEST_F(PreferencesTest, AFailedRenameKeepsTheValuesForTheNextSave)
{
    ScopedLogCapture log;
    Preferences preferences(File());
    Fill(preferences);
    // A non-empty directory where the file should go: the final rename fails.
    std::filesystem::create_directories(File() / "obstacle");
    EXPECT_FALSE(preferences.Save());
    EXPECT_TRUE(log.HasError("Preferences not saved"));
    // Changes count as unsaved until a Save succeeds, so the retry below still has something to
    // write.
    EXPECT_TRUE(preferences.HasUnsavedChanges());
    ExpectFilled(preferences);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"preferences.json"}); // no temporary left

    std::filesystem::remove_all(File());
    EXPECT_TRUE(preferences.Save());
    ExpectFilled(Preferences(File()));
}

TEST_F(PreferencesTest, AnUnwritableDirectoryKeepsTheValuesInMemory)
{
    ScopedLogCapture log;
    // A plain file in the folder's place blocks its creation even for root, which permission bits
    // would not.
    TempDir::Write(_directory / "config", "a file where the config folder should be");
    Preferences preferences(File());
    Fill(preferences);
    EXPECT_FALSE(preferences.Save());
    EXPECT_TRUE(log.HasError("cannot create"));
    ExpectFilled(preferences);
}

// The process's file-size limit stands in for a full disk: writes past it fail like ENOSPC.
TEST_F(PreferencesTest, AFullDiskLeavesTheSavedFileIntact)
{
    Preferences preferences(File());
    Fill(preferences);
    ASSERT_TRUE(preferences.Save());
    const std::string saved = TempDir::Read(File());

    preferences.SetString("Username", std::string(4096, 'x'));
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignoring it turns
    // the write into an error that Save can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // The new text adds 4096 bytes in place of a short name, far more than the 16 spare bytes
    // allowed here. Only the soft limit is lowered, so it can be raised again without privileges.
    small.rlim_cur = saved.size() + 16;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool savedWhileFull = preferences.Save();
    // Limit and handler apply to the whole process, so they are put back before the checks, whose
    // own output could otherwise hit the limit.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(savedWhileFull);
    EXPECT_EQ(TempDir::Read(File()), saved);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"preferences.json"});
    EXPECT_EQ(Preferences(File()).GetString("Username"), "Çağrı ğüşöçıİ");
    EXPECT_TRUE(preferences.Save());
    EXPECT_EQ(Preferences(File()).GetString("Username"), std::string(4096, 'x'));
}

class DamagedPreferencesFile : public PreferencesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedPreferencesFile, IsKeptAsideAndTheStoreStartsEmpty)
{
    TempDir::Write(File(), GetParam());
    // The capture has to start before the store, because the constructor reads the file and logs
    // the problem.
    ScopedLogCapture log;
    Preferences preferences(File());
    EXPECT_FALSE(preferences.HasKey("UILanguage"));
    EXPECT_TRUE(log.HasError("unusable"));
    const auto entries = FolderEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].starts_with("preferences.json.corrupt-")) << entries[0];
    EXPECT_EQ(TempDir::Read(Folder() / entries[0]), GetParam());

    preferences.SetInt("UILanguage", 0);
    EXPECT_TRUE(preferences.Save());
    // The default 5 differs from the stored 0, so a lost value would show.
    EXPECT_EQ(Preferences(File()).GetInt("UILanguage", 5), 0);
}

// One bad entry rejects the whole file. The rows include cut-off JSON, a format other than the
// number 1, and values that do not fit their type: 4294967296 is 2^32, beyond int, and would
// become 0 if cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Contents, DamagedPreferencesFile,
    ::testing::Values("", "{\"format\": 1, \"values\": {\"UILanguage\": {\"type\": \"int\", \"val",
                      "[1, 2, 3]", "{\"format\": \"1\", \"values\": {}}", "{\"format\": 2, \"values\": {}}",
                      "{\"format\": 1, \"values\": {\"UILanguage\": {\"type\": \"int\", \"value\": \"1\"}}}",
                      "{\"format\": 1, \"values\": {\"UILanguage\": {\"type\": \"int\", \"value\": 4294967296}}}",
                      "{\"format\": 1, \"values\": {\"UILanguage\": {\"type\": \"byte\", \"value\": 1}}}",
                      "{\"format\": 1, \"values\": {\"UILanguage\": 1}}"));

} // namespace
} // namespace Tazmerin::Engine
