// Ending the run with an exit code: the application implements it (leaving the frame loop
// after the current frame); tests use the recorder to see that, and with which code, it quit.
#pragma once

#include <optional>

namespace Tazmerin::Engine {

class ApplicationLifetime {
public:
    virtual ~ApplicationLifetime() = default;
    virtual void Quit(int exitCode) = 0;
};

class QuitRecorder final : public ApplicationLifetime {
public:
    void Quit(int exitCode) override { _exitCode = exitCode; }
    // The code of the last Quit, or none when nothing asked to quit.
    std::optional<int> ExitCode() const { return _exitCode; }

private:
    std::optional<int> _exitCode;
};

} // namespace Tazmerin::Engine
