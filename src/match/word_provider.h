// The block list of words that are never shown, and the censoring every place that shows a
// player's word goes through. The list is the resource "Words/words_blacklist" (a comma-separated
// text), read when the match screen starts and split into a set on a worker thread; until the set
// arrives nothing is censored. The server still receives and judges every word as typed.
#pragma once

#include <future>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/core/component.h"

namespace Tazmerin::Engine {
class Resources;
}

class WordProvider final : public Tazmerin::Engine::Behaviour {
public:
    using WordSet = std::unordered_set<std::string>;

    // Where "Words/words_blacklist" is among our assets.
    static constexpr std::string_view kBlackListPath = "words/words_blacklist";

    // The words that are shown masked; exact matches only (same letters, same case).
    static inline WordSet blackListWords;

    // `text` itself, or as many asterisks as it has characters when it is on the block list.
    static std::string Censor(std::string_view text);
    // Splits `text` at commas, dropping empty entries, on a worker thread.
    static std::future<WordSet> TextAssetToList(std::string text);
    static void Reset() { blackListWords.clear(); }

    // The assets to read from; the default assets when not set.
    Tazmerin::Engine::Resources* Resources = nullptr;

    // True while the worker is still building the set.
    bool Reading() const { return _pending.valid(); }
    // Waits for the worker and takes its set now (tools and tests; the frame loop never waits).
    void WaitUntilRead();

protected:
    void Start() override;
    void Update() override;

private:
    void TakeSet();

    std::future<WordSet> _pending;
};
