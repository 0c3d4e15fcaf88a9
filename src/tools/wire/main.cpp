// tazmerin-wire: the protocol dissector. Prints type identifiers, encodes packets from JSON and
// decodes messages into JSON lines, with the same codec the client and the server use.
#include <iostream>
#include <iterator>
#include <string>

#include <CLI/CLI.hpp>

#include "protocol/type_identifier.h"
#include "tools/wire/hex.h"
#include "tools/wire/json_line.h"
#include "tools/wire/message_dissector.h"
#include "tools/wire/packet_types.h"

namespace Tazmerin::Tools {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitUndecodable = 1;
constexpr int kExitBadInput = 2;

// Hands the code back so that a caller can report and return in one statement. Errors go to
// standard error, which leaves standard output to results that another program may read.
int Fail(int code, const std::string& message)
{
    std::cerr << "tazmerin-wire: " << message << '\n';
    return code;
}

int RunId(const std::string& fullName)
{
    std::cout << TazmerinServer::Common::TypeIdentifier(fullName) << '\n';
    return kExitOk;
}

int RunEncode(const std::string& typeName, const std::string& jsonText)
{
    try {
        // A PacketJsonError from the parsing leaves before any hex is written, so bad input yields
        // no partial output.
        std::cout << ToHex(EncodePacketJson(typeName, ParseJson(jsonText))) << '\n';
        return kExitOk;
    } catch (const PacketJsonError& error) {
        return Fail(kExitBadInput, error.what());
    }
}

int RunDecode(const std::string& hexArgument)
{
    std::string hex = hexArgument;
    if (hexArgument == "-") {
        // Reads to the end of input, whitespace included; ParseHex skips the newline that echo
        // adds.
        hex.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    }
    std::vector<std::uint8_t> message;
    try {
        message = ParseHex(hex);
    } catch (const HexError& error) {
        return Fail(kExitBadInput, error.what());
    }
    MessageDissector dissector;
    const DissectedMessage dissected = dissector.Dissect(message);
    // Packets are printed before the status is checked, so a message that breaks off midway still
    // shows those decoded ahead of the failure.
    for (const Json& packet : dissected.Packets) {
        std::cout << ToJsonLine(packet) << '\n';
    }
    // Puts the packets out ahead of the error line when both streams share a terminal.
    std::cout.flush();
    if (dissected.Status != TazmerinServer::Common::DecodeStatus::Ok) {
        return Fail(kExitUndecodable, dissected.Error);
    }
    return kExitOk;
}

std::string TypeList()
{
    std::string list = "Types:";
    std::size_t lineLength = list.size();
    for (const PacketType& type : PacketTypes()) {
        // The 1 is the space before the name. At length 80, a name of 16 characters would reach 97
        // and moves to a new line, whose indent already counts as 1.
        if (lineLength + type.Name.size() + 1 > 96) {
            list += "\n ";
            lineLength = 1;
        }
        list += ' ';
        list += type.Name;
        lineLength += type.Name.size() + 1;
    }
    return list;
}

int Run(int argc, char** argv)
{
    CLI::App app{"Identifies, encodes and decodes packets of the game's wire protocol.", "tazmerin-wire"};
    app.set_version_flag("--version", "tazmerin-wire " TAZMERIN_VERSION);
    app.name("tazmerin-wire");
    app.require_subcommand(1);
    app.footer("Examples:\n"
               "  tazmerin-wire id TazmerinServer.Common.Packets.Request.LoginRequest\n"
               "  tazmerin-wire encode KickPlayerRequest '{\"Id\": 5}'\n"
               "  tazmerin-wire decode e975d21f867757c905000000\n"
               "  echo e975d21f867757c905000000 | tazmerin-wire decode -\n\n"
               "Exit status: 0 done, 1 a message that cannot be decoded whole, 2 bad input or usage.");

    std::string fullName;
    CLI::App* id = app.add_subcommand("id", "Print the type identifier of a full type name as a decimal number");
    id->add_option("FULLNAME", fullName, "Namespace and class, e.g. TazmerinServer.Common.Packets.Request.LoginRequest")
        ->required();

    std::string typeName;
    std::string json;
    CLI::App* encode = app.add_subcommand("encode", "Print the bytes of a packet as lowercase hex");
    encode->add_option("TYPE", typeName, "Class name of a request or response, e.g. KickPlayerRequest")->required();
    encode->add_option("JSON", json,
                       "Object of its properties by name, e.g. '{\"Id\": 5}'; a property left out is zero; "
                       "records are objects, arrays and lists are arrays")
        ->required();
    encode->footer(TypeList());

    std::string hex;
    CLI::App* decode = app.add_subcommand("decode", "Print each packet of a message as one line of JSON");
    decode->add_option("HEX", hex, "The message in hex (whitespace allowed), or - to read it from standard input")
        ->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? kExitOk : kExitBadInput;
    }
    if (id->parsed()) {
        return RunId(fullName);
    }
    if (encode->parsed()) {
        return RunEncode(typeName, json);
    }
    return RunDecode(hex);
}

} // namespace
} // namespace Tazmerin::Tools

int main(int argc, char** argv)
{
    return Tazmerin::Tools::Run(argc, argv);
}
