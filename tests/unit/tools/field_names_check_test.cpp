// The field-name check reports exactly the fields that break the naming rule: public fields
// with a leading underscore or in camelCase, private fields without `_camelCase`, in classes,
// structs and the structs nested in them; constants, methods, parameters with default values and
// the kept fields are never reported.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace {

const char* const kScreen = R"(// A screen.
#pragma once
#include <functional>
#include <vector>

class Screen : public Base {
public:
    int Visible = 0;
    int _wrongPublic = 0;
    int camelPublic;
    static constexpr int kLimit = 3;
    static inline int Shared = 0;
    void Method(int a = {}, int b = 2);
    std::function<void(int)> OnEvent;
    std::vector<int> Numbers{1, 2};
    explicit Screen(int least = 1, std::function<void()> done = {}) : _ok(least) {}
    const char* Text() const { return "not; a field"; }

private:
    int _ok = 0;
    int missing = 0;
    int Pascal = 0;
    struct Inner {
        int lower;
        int Upper;
    };
    enum class Kind { one, two };
    std::vector<int> _list{1, 2};
};

struct Kept {
    int documented;
};
)";

// Status is what pclose returns, not a bare exit code, so only zero and non-zero are told apart.
// It stays -1 when the command could not be started.
struct CheckRun {
    int Status;
    std::string Output;
};

CheckRun CheckFields(const Tazmerin::Testing::TempDir& root)
{
    // Single quotes keep paths with spaces whole. popen reads standard output only, so 2>&1 brings
    // error messages into Output, where a failed check prints them.
    const std::string command = "python3 '" TAZMERIN_SOURCE_DIR "/tools/check-field-names' '" +
                                (root / "src").string() + "' --kept '" + (root / "kept").string() + "' 2>&1";
    CheckRun run{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 512> buffer{};
    // fgets returns at most 511 characters at a time; a longer line comes in pieces that join up
    // again in Output.
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) {
        run.Output += buffer.data();
    }
    // pclose waits for the script to end, and only then is its status known.
    run.Status = pclose(pipe);
    return run;
}

TEST(FieldNamesCheck, ReportsTheFieldsThatBreakTheRuleAndNoOthers)
{
    const Tazmerin::Testing::TempDir root;
    std::filesystem::create_directories(root / "src" / "screen");
    std::ofstream(root / "src" / "screen" / "screen.h") << kScreen;
    // Without this entry Kept::documented would be reported as a public field in camelCase, and
    // the count of five would be wrong.
    std::ofstream(root / "kept") << "# documented\nKept::documented\n";

    const CheckRun run = CheckFields(root);

    EXPECT_NE(run.Status, 0);
    // Inner sits in the private part of Screen, yet its `lower` is reported as public, because
    // members of a struct are public by default.
    for (const char* reported : {"Screen::_wrongPublic (public)", "Screen::camelPublic (public)",
                                 "Screen::missing (private)", "Screen::Pascal (private)", "Inner::lower (public)"}) {
        EXPECT_NE(run.Output.find(reported), std::string::npos) << reported << " missing from:\n" << run.Output;
    }
    EXPECT_NE(run.Output.find("src/screen/screen.h:10: Screen::camelPublic"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("5 field(s) break the naming rule"), std::string::npos) << run.Output;
    for (const char* clean : {"Visible", "kLimit", "Shared", "Method", "OnEvent", "Numbers", "least", "done",
                              "_ok", "Upper", "_list", "documented", "one"}) {
        // The "::" before and the space after match a whole reported name, so a short one such as
        // "one" is not found inside other words.
        EXPECT_EQ(run.Output.find(std::string("::") + clean + " "), std::string::npos) << clean << " reported:\n"
                                                                                         << run.Output;
    }
}

TEST(FieldNamesCheck, PassesATreeThatFollowsTheRule)
{
    const Tazmerin::Testing::TempDir root;
    std::filesystem::create_directories(root / "src" / "a");
    std::ofstream(root / "src" / "a" / "a.h") << "struct A { int Value = 0; };\nclass B { int _value = 0; };\n";
    std::ofstream(root / "kept") << "";

    const CheckRun run = CheckFields(root);

    EXPECT_EQ(run.Status, 0) << run.Output;
    EXPECT_NE(run.Output.find("every field follows the naming rule"), std::string::npos) << run.Output;
}

} // namespace
