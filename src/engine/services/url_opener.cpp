/*
 * Checks an address and hands it to a helper program, or just records it. Both openers run
 * IsOpenableUrl first and answer a bad address through Refuse, with an outcome that is already
 * Failed. The desktop opener returns a Pending outcome at once, and a detached thread sharing that
 * object settles it when the helper ends.
 */
#include "engine/services/url_opener.h"

#include "engine/services/log.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace Tazmerin::Engine {
namespace {

constexpr std::size_t kMaxUrlLength = 8192;

// Only text is lowered, so prefix must be given in lower case. The cast matters because tolower is
// undefined for negative char values.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char expected, char actual) {
               return expected == std::tolower(static_cast<unsigned char>(actual));
           });
}

// The address as a log line may show it: control characters could forge further lines.
std::string Printable(std::string_view url)
{
    // Cutting at 200 bytes keeps a huge address from flooding the log.
    std::string shown(url.substr(0, 200));
    std::replace_if(shown.begin(), shown.end(), [](char character) {
        const auto byte = static_cast<unsigned char>(character);
        return byte < 0x20 || byte == 0x7F;
    }, '?');
    return shown;
}

std::shared_ptr<const UrlOpening> Refuse(std::string_view url, std::string_view why)
{
    Log::Error("Address not opened (" + std::string(why) + "): " + Printable(url));
    return std::make_shared<const UrlOpening>(UrlOpening::Outcome::Failed);
}

} // namespace

bool IsOpenableUrl(std::string_view url)
{
    if (url.empty() || url.size() > kMaxUrlLength) {
        return false;
    }
    const bool printable = std::all_of(url.begin(), url.end(), [](char character) {
        const auto byte = static_cast<unsigned char>(character);
        // Refuses spaces and control characters but lets bytes from 0x80 up pass, so UTF-8 text is
        // accepted.
        return byte > 0x20 && byte != 0x7F;
    });
    if (!printable) {
        return false;
    }
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (StartsWithNoCase(url, scheme)) {
            return url.size() > scheme.size();
        }
    }
    return StartsWithNoCase(url, "mailto:") && url.size() > 7;
}

std::shared_ptr<const UrlOpening> DesktopUrlOpener::Open(std::string_view url)
{
    if (!IsOpenableUrl(url)) {
        return Refuse(url, "only http, https and mailto addresses are opened");
    }
    // The argument array needs writable, zero-terminated text. The child gets its own copy, so
    // this string may go when Open returns.
    std::string address(url);
    char* arguments[] = {_program.data(), address.data(), nullptr};
    pid_t child = 0;
    // Searches PATH for the program and returns the error number itself instead of setting errno.
    const int error = ::posix_spawnp(&child, _program.c_str(), nullptr, nullptr, arguments, environ);
    if (error != 0) {
        return Refuse(url, "cannot start " + _program + ": " + std::strerror(error));
    }
    // Starting the program is not opening the address: without a browser it ends with a failure
    // status. Collect the child when it ends so that it leaves no zombie, and tell its outcome.
    auto opening = std::make_shared<UrlOpening>();
    // The program name and the outcome are captured by value, so the thread does not depend on the
    // opener staying alive.
    std::thread([child, program = _program, opening] {
        int status = 0;
        // A signal can interrupt the wait before the child has ended, so EINTR tries again.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        const bool opened = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!opened) {
            Log::Error(program + " could not open the address (exit status " + std::to_string(WEXITSTATUS(status)) + ")");
        }
        opening->Finish(opened);
    }).detach();
    return opening;
}

std::shared_ptr<const UrlOpening> RecordingUrlOpener::Open(std::string_view url)
{
    if (!IsOpenableUrl(url)) {
        return Refuse(url, "only http, https and mailto addresses are opened");
    }
    _opened.emplace_back(url);
    // Kept non-const so that a holder of Latest can call Finish on it; a refused address leaves
    // the previous one in place.
    _latest = std::make_shared<UrlOpening>(Result);
    return _latest;
}

} // namespace Tazmerin::Engine
