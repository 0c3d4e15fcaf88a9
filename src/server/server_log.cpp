#include "server/server_log.h"

#include <chrono>
#include <ctime>

namespace Tazmerin::Server {

namespace {

std::string Timestamp()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(millis));
    return text;
}

} // namespace

ServerLog::ServerLog(Sink sink) : _sink(std::move(sink))
{
    if (!_sink) {
        _sink = [](std::string_view line) {
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fputc('\n', stderr);
            std::fflush(stderr);
        };
    }
}

std::string ServerLog::Printable(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '?';
        }
    }
    return out;
}

void ServerLog::Write(Level level, std::string_view text)
{
    std::string line = Timestamp();
    line += level == Level::Info ? " INFO  " : " ERROR ";
    line += text;
    std::lock_guard lock(_mutex);
    _sink(line);
}

} // namespace Tazmerin::Server
