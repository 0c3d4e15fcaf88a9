// The client's start-up as a player sees it (run under xvfb-run, release build): the time from
// starting the process to its first frame on screen, and its resident memory once it stands,
// each against its reference measured in the same run, in rounds that interleave the three:
//   client    the client as it starts on this machine (the renderer it picks itself)
//   software  the same client told to use SDL's software renderer (SDL_RENDER_DRIVER=software)
//   bare      a bare SDL program that opens a window on the renderer the client picked and
//             presents one frame (bench_bare_window)
// The first frame is the moment the program logs "First frame shown" on stderr. The client starts
// against no server (a closed local port), so no network is waited for; its settings live in a
// folder of the run's own.
//
//   bench_startup [--rounds N] [--settle SECONDS] [--client FILE] [--bare FILE]
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Tazmerin::Bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kFirstFrame = "First frame shown, renderer ";
constexpr auto kStartLimit = std::chrono::seconds(30);

struct Launch {
    std::string program;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> environment;
};

struct Start {
    double firstFrameMs = 0.0;
    double residentMiB = 0.0;
    std::string renderer;
};

double ResidentMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) {
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0; // the figure is in KiB
        }
    }
    return 0.0;
}

void Stop(pid_t pid)
{
    ::kill(pid, SIGTERM);
    const auto limit = Clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > limit) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Reads what the child writes on stderr until `until`; returns the renderer named on its
// first-frame line, if that line came. `text` keeps everything read, for a failure's message.
std::optional<std::string> ReadUntilFirstFrame(int fd, Clock::time_point until, std::string& text)
{
    std::size_t scanned = 0;
    while (Clock::now() < until) {
        pollfd wanted{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (::poll(&wanted, 1, static_cast<int>(std::max<long long>(left, 1))) <= 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            return std::nullopt; // the child closed its stderr: it ended
        }
        text.append(buffer, static_cast<std::size_t>(got));
        std::size_t end;
        while ((end = text.find('\n', scanned)) != std::string::npos) {
            const std::string_view line(text.data() + scanned, end - scanned);
            scanned = end + 1;
            if (const auto at = line.find(kFirstFrame); at != std::string_view::npos) {
                return std::string(line.substr(at + kFirstFrame.size()));
            }
        }
    }
    return std::nullopt;
}

// Starts `launch`, times it to its first frame, lets it stand `settle` seconds and reads its
// resident memory, then ends it. Exits the benchmark when the program never shows a frame.
Start Measure(const Launch& launch, double settle)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        std::perror("bench_startup: pipe");
        std::exit(1);
    }
    const Clock::time_point started = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipe[1], STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        for (const auto& [name, value] : launch.environment) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> argv{const_cast<char*>(launch.program.c_str())};
        for (const std::string& argument : launch.arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(launch.program.c_str(), argv.data());
        std::fprintf(stderr, "exec failed: %s\n", std::strerror(errno));
        ::_exit(127);
    }
    ::close(pipe[1]);
    if (pid < 0) {
        std::perror("bench_startup: fork");
        std::exit(1);
    }
    std::string text;
    const std::optional<std::string> renderer = ReadUntilFirstFrame(pipe[0], started + kStartLimit, text);
    const double firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    if (!renderer) {
        Stop(pid);
        std::fprintf(stderr, "bench_startup: %s showed no frame; it printed:\n%s\n", launch.program.c_str(), text.c_str());
        std::exit(1);
    }
    // The child goes on logging while it stands; what it writes is drained and dropped.
    const Clock::time_point standUntil = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(settle));
    std::string ignored;
    ReadUntilFirstFrame(pipe[0], standUntil, ignored);
    const double resident = ResidentMiB(pid);
    Stop(pid);
    ::close(pipe[0]);
    return {firstFrameMs, resident, *renderer};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

struct Options {
    int rounds = 7;
    double settle = 1.5;
    std::string client = TAZMERIN_CLIENT_PROGRAM;
    std::string bare = TAZMERIN_BARE_WINDOW_PROGRAM;
};

std::optional<Options> Parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) {
            return std::nullopt;
        }
        const std::string value = argv[++i];
        if (flag == "--rounds") {
            options.rounds = std::max(1, std::atoi(value.c_str()));
        } else if (flag == "--settle") {
            options.settle = std::max(0.0, std::strtod(value.c_str(), nullptr));
        } else if (flag == "--client") {
            options.client = value;
        } else if (flag == "--bare") {
            options.bare = value;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

void PrintRatio(const char* what, double value, const char* unit, double reference, const std::string& against, double target)
{
    const double ratio = reference > 0.0 ? value / reference : 0.0;
    std::printf("%-22s %7.1f %s = %5.2fx %s (%.1f %s); target <= %.1fx %s\n", what, value, unit, ratio, against.c_str(),
                reference, unit, target, ratio <= target ? "met" : "missed");
}

int Run(const Options& options)
{
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("tazmerin-bench-startup-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    ::unsetenv("SDL_RENDER_DRIVER"); // the client's own choice, unless a case names one
    const auto clientLaunch = [&](bool software) {
        const std::string folder = (home / (software ? "software" : "client")).string();
        Launch launch{options.client,
                      {"--server", "127.0.0.1:9", "--check-url", "http://127.0.0.1:9/", "--config-url", "http://127.0.0.1:9/config.json"},
                      {{"XDG_CONFIG_HOME", folder + "/config"},
                       {"XDG_DATA_HOME", folder + "/data"},
                       {"XDG_STATE_HOME", folder + "/state"},
                       {"XDG_CACHE_HOME", folder + "/cache"},
                       {"ALSOFT_DRIVERS", "null"}}};
        if (software) {
            launch.environment.emplace_back("SDL_RENDER_DRIVER", "software");
        }
        return launch;
    };
    // A first start of each, not counted: the settings folders are made and the files are read
    // into the page cache, as on a player's second start.
    const std::string renderer = Measure(clientLaunch(false), 0.0).renderer;
    Measure(clientLaunch(true), 0.0);
    const Launch bare{options.bare, {}, {{"SDL_RENDER_DRIVER", renderer}}};
    Measure(bare, 0.0);

    // The three cases in the order of the table; each round starts each once.
    const std::array<Launch, 3> launches{clientLaunch(false), clientLaunch(true), bare};
    std::array<std::vector<double>, 3> milliseconds, mebibytes;
    std::printf("%-6s %10s %12s %8s %11s %13s %9s\n", "round", "client ms", "software ms", "bare ms", "client MiB",
                "software MiB", "bare MiB");
    const auto row = [](const char* label, const std::array<double, 3>& ms, const std::array<double, 3>& mib) {
        std::printf("%-6s %10.1f %12.1f %8.1f %11.1f %13.1f %9.1f\n", label, ms[0], ms[1], ms[2], mib[0], mib[1], mib[2]);
    };
    for (int round = 1; round <= options.rounds; ++round) {
        std::array<double, 3> ms{}, mib{};
        for (std::size_t i = 0; i < launches.size(); ++i) {
            const Start start = Measure(launches[i], options.settle);
            milliseconds[i].push_back(ms[i] = start.firstFrameMs);
            mebibytes[i].push_back(mib[i] = start.residentMiB);
        }
        row(std::to_string(round).c_str(), ms, mib);
    }
    std::array<double, 3> ms{}, mib{};
    for (std::size_t i = 0; i < launches.size(); ++i) {
        ms[i] = Median(milliseconds[i]);
        mib[i] = Median(mebibytes[i]);
    }
    row("median", ms, mib);
    std::printf("the client picked the %s renderer\n", renderer.c_str());
    PrintRatio("start to first frame", ms[0], "ms", ms[2], "the bare SDL window", 1.5);
    PrintRatio("resident memory", mib[0], "MiB", mib[1], "the software-only client", 1.2);
    std::error_code error;
    std::filesystem::remove_all(home, error);
    return 0;
}

} // namespace
} // namespace Tazmerin::Bench

int main(int argc, char** argv)
{
    const auto options = Tazmerin::Bench::Parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: bench_startup [--rounds N] [--settle SECONDS] [--client FILE] [--bare FILE]\n");
        return 2;
    }
    return Tazmerin::Bench::Run(*options);
}
