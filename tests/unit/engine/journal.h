// Test helpers: a journal of lifecycle calls and a behaviour that writes every call into it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/application.h"

namespace Tazmerin::Engine::Testing {

struct Journal {
    std::vector<std::string> lines;

    void Add(std::string line) { lines.push_back(std::move(line)); }
    // Everything written since the last call, space-separated.
    std::string Take()
    {
        std::string text;
        for (const auto& line : lines) {
            text += text.empty() ? "" : " ";
            text += line;
        }
        lines.clear();
        return text;
    }
};

// Writes "tag.Callback" for each lifecycle call (Update and LateUpdate only when `logFrames`),
// then runs the matching action if one is set.
class Recorder : public Behaviour {
public:
    Recorder(Journal& journal, std::string tag, bool logFrames = true)
        : _journal(journal), _tag(std::move(tag)), _logFrames(logFrames)
    {
    }

    std::function<void(Recorder&)> onAwake, onEnable, onStart, onUpdate, onLateUpdate, onDisable, onDestroy;
    std::string configured; // wired by builders; Awake copies what it saw
    std::string seenInAwake;

protected:
    void Awake() override
    {
        seenInAwake = configured;
        Write("Awake", onAwake);
    }
    void OnEnable() override { Write("OnEnable", onEnable); }
    void Start() override { Write("Start", onStart); }
    void Update() override { WriteFrame("Update", onUpdate); }
    void LateUpdate() override { WriteFrame("LateUpdate", onLateUpdate); }
    void OnDisable() override { Write("OnDisable", onDisable); }
    void OnDestroy() override { Write("OnDestroy", onDestroy); }

private:
    void Write(const char* what, const std::function<void(Recorder&)>& action)
    {
        _journal.Add(_tag + "." + what);
        if (action) {
            action(*this);
        }
    }
    void WriteFrame(const char* what, const std::function<void(Recorder&)>& action)
    {
        if (_logFrames) {
            _journal.Add(_tag + "." + what);
        }
        if (action) {
            action(*this);
        }
    }

    Journal& _journal;
    std::string _tag;
    bool _logFrames;
};

} // namespace Tazmerin::Engine::Testing
