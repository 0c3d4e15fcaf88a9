// The built tazmerin-wire program end to end: what it prints on each stream and its exit status.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

// Starts the built program as a child process and compares its output streams and exit status with
// a table. RunWire writes the input to a file, redirects the three standard streams, waits for the
// child and only then reads the outputs back. The help test uses the same path but looks for
// single words, so the wording around them may change. The environment is declared here because
// POSIX leaves that to the program, and it is handed on to the child unchanged.
extern char** environ;

namespace Tazmerin::Tools {
namespace {

struct Outcome {
    // Stays -1 if the program could not be started or did not exit by itself; an exit status read
    // from the system lies between 0 and 255.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the program with `input` as its standard input; its output streams go to files, so that
// neither can block the other.
Outcome RunWire(const std::vector<std::string>& arguments, const std::string& input = "")
{
    // The directory is needed until both outputs have been read, so it lives as long as the
    // function.
    const Tazmerin::Testing::TempDir dir;
    const auto in = dir / "in", out = dir / "out", err = dir / "err";
    Tazmerin::Testing::TempDir::Write(in, input);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // These actions run in the child before the program starts and leave the test's own streams
    // alone.
    posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> argv{TAZMERIN_WIRE_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // The pointers refer to the characters inside argv, so argv must not change once they are
    // taken: growing it could move the strings.
    std::vector<char*> pointers;
    for (auto& argument : argv) {
        pointers.push_back(argument.data());
    }
    // The argument list of a new process has to end with a null pointer.
    pointers.push_back(nullptr);

    Outcome outcome;
    pid_t child = 0;
    // posix_spawn returns an error number directly, zero meaning success, and takes the program as
    // a path without searching PATH.
    const int spawned = posix_spawn(&child, argv[0].c_str(), &files, nullptr, pointers.data(), environ);
    // Released before the result is examined, so that the early return below needs no cleanup of
    // its own.
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        return outcome;
    }
    int status = 0;
    // The output files are complete only once the child has ended, so waiting comes before
    // reading.
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit status and is reported as -1, which matches no row of
    // the table.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = Tazmerin::Testing::TempDir::Read(out);
    outcome.err = Tazmerin::Testing::TempDir::Read(err);
    return outcome;
}

// Twelve bytes: eight for the packet identifier and four for the Id, low byte first, so 05000000
// is 5.
constexpr std::string_view kKickHex = "e975d21f867757c905000000";
constexpr std::string_view kKickLine = "{\"type\": \"KickPlayerRequest\", \"Id\": 5}\n";

struct CliCase {
    std::string label;
    std::vector<std::string> arguments;
    std::string input;
    int exitCode;
    std::string out;         // all of standard output
    std::string errContains; // a part of standard error; empty means it stays empty
};

void PrintTo(const CliCase& value, std::ostream* out) { *out << value.label; }

class WireProgram : public ::testing::TestWithParam<CliCase> {};

// Standard output is compared in full, since other programs may read it; for an error message a
// telling part is enough.
TEST_P(WireProgram, PrintsAndExitsAsDocumented)
{
    const CliCase& c = GetParam();
    const Outcome outcome = RunWire(c.arguments, c.input);
    EXPECT_EQ(outcome.exitCode, c.exitCode);
    EXPECT_EQ(outcome.out, c.out);
    if (c.errContains.empty()) {
        EXPECT_EQ(outcome.err, "");
    } else {
        EXPECT_THAT(outcome.err, ::testing::HasSubstr(c.errContains));
    }
}

// Status 1 means that the message itself could not be decoded to its end, and 2 that the arguments
// or their text were unusable. Packets before the fault are still printed: the unknown identifier
// at byte 12 follows a complete 12-byte packet, whose line appears. Offsets in hex text count the
// spaces, so the "g" in "e9 7g" is at 4. A byte property ends at 255, which is why 300 is refused.
INSTANTIATE_TEST_SUITE_P(Commands, WireProgram, ::testing::Values(
    CliCase{"id", {"id", "TazmerinServer.Common.Packets.Request.LoginRequest"}, "", 0, "3617445737311897997\n", ""},
    CliCase{"encode", {"encode", "KickPlayerRequest", R"({"Id": 5})"}, "", 0, std::string(kKickHex) + "\n", ""},
    CliCase{"decode", {"decode", std::string(kKickHex)}, "", 0, std::string(kKickLine), ""},
    CliCase{"decode from standard input", {"decode", "-"}, "E975D21F 867757C9\n05 00 00 00\n", 0,
            std::string(kKickLine), ""},
    CliCase{"decode empty message", {"decode", ""}, "", 0, "", ""},
    CliCase{"unknown identifier after a packet", {"decode", std::string(kKickHex) + "0102030405060708"}, "", 1,
            std::string(kKickLine), "undefined packet 578437695752307201 at byte 12"},
    CliCase{"truncated", {"decode", "e975d21f867757c90500"}, "", 1, "", "KickPlayerRequest at byte 0 runs past the end"},
    CliCase{"odd hex", {"decode", "e97"}, "", 2, "", "tazmerin-wire: bad hex: an odd number of digits"},
    CliCase{"non-hex", {"decode", "e9 7g"}, "", 2, "", "'g' at offset 4 is not a hex digit"},
    CliCase{"unknown type", {"encode", "NoSuchRequest", "{}"}, "", 2, "", "unknown packet type \"NoSuchRequest\""},
    CliCase{"out of range", {"encode", "CreateRoomRequest", R"({"GameMode": 300})"}, "", 2, "",
            "CreateRoomRequest.GameMode: 300 is out of range for a byte"},
    CliCase{"malformed JSON", {"encode", "KickPlayerRequest", "{Id: 5}"}, "", 2, "", "malformed JSON"},
    CliCase{"no command", {}, "", 2, "", "subcommand"},
    CliCase{"missing argument", {"encode", "KickPlayerRequest"}, "", 2, "", "JSON"}));

TEST(WireProgramHelp, ListsTheCommandsAndExitsZero)
{
    const Outcome outcome = RunWire({"--help"});
    EXPECT_EQ(outcome.exitCode, 0);
    for (const char* word : {"id", "encode", "decode", "Exit status"}) {
        EXPECT_THAT(outcome.out, ::testing::HasSubstr(word));
    }
    // The help of the encode command also lists packet type names; one of them stands for the
    // list.
    EXPECT_THAT(RunWire({"encode", "--help"}).out, ::testing::HasSubstr("UpdateDisplayNameResponse"));
}

} // namespace
} // namespace Tazmerin::Tools
