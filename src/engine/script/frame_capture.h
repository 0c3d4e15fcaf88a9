// Writing a drawn frame to a PNG file, for screenshots. The picture is taken when the next
// frame is drawn; `done` then runs with an empty text, or with what went wrong.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace Tazmerin::Engine {

class FrameCapture {
public:
    using Done = std::function<void(const std::string& error)>;

    virtual ~FrameCapture() = default;
    virtual void CaptureNextFrame(std::filesystem::path file, Done done) = 0;
};

} // namespace Tazmerin::Engine
