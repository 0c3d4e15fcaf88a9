/*
 * Loads a comma-separated word list and masks the words found in it. Start reads the text and
 * hands the splitting to a worker, Update polls for the result, and TakeSet stores it in the
 * shared set that Censor searches. The worker handles only its own copy of the text; the shared
 * set is replaced on the thread that calls Update or WaitUntilRead.
 */
#include "match/word_provider.h"

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

#include "engine/services/log.h"
#include "engine/services/resources.h"

using namespace Tazmerin::Engine;

namespace {

// Characters of UTF-8 text: every byte that does not continue a sequence starts one.
std::size_t CountCharacters(std::string_view text)
{
    std::size_t count = 0;
    for (const char byte : text) {
        // Continuation bytes look like 10xxxxxx, which the mask reduces to 0x80. "çay" has 4 bytes
        // but counts as 3 characters.
        count += (static_cast<unsigned char>(byte) & 0xC0u) != 0x80u ? 1 : 0;
    }
    return count;
}

WordProvider::WordSet SplitAtCommas(const std::string& text)
{
    WordProvider::WordSet words;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        // Without a further comma, find gives npos, which min cuts to the text's size; the last
        // word is taken and begin = size + 1 ends the loop. "a,,b" gives a and b.
        const std::size_t end = std::min(text.find(',', begin), text.size());
        if (end > begin) {
            words.emplace(text.substr(begin, end - begin));
        }
        begin = end + 1;
    }
    return words;
}

} // namespace

std::string WordProvider::Censor(std::string_view text)
{
    if (blackListWords.find(std::string(text)) == blackListWords.end()) {
        return std::string(text);
    }
    return std::string(CountCharacters(text), '*');
}

std::future<WordProvider::WordSet> WordProvider::TextAssetToList(std::string text)
{
    // The async policy is needed: a deferred task would never report ready to the zero wait in
    // Update, so the set would not be taken there.
    return std::async(std::launch::async, [text = std::move(text)] { return SplitAtCommas(text); });
}

void WordProvider::Start()
{
    std::optional<Tazmerin::Engine::Resources> own;
    Tazmerin::Engine::Resources* resources = Resources;
    if (resources == nullptr) {
        resources = &own.emplace();
    }
    std::optional<std::string> text = resources->LoadText(kBlackListPath);
    if (!text) {
        Log::Error("The word block list could not be read; words are shown as typed");
        return;
    }
    _pending = TextAssetToList(std::move(*text));
}

void WordProvider::Update()
{
    // valid() must be tested first, as waiting on an empty future is undefined. It turns false
    // once TakeSet has run, so each set is taken once.
    if (_pending.valid() && _pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        TakeSet();
    }
}

void WordProvider::WaitUntilRead()
{
    if (_pending.valid()) {
        _pending.wait();
        TakeSet();
    }
}

void WordProvider::TakeSet()
{
    try {
        // get() rethrows an exception from the worker and empties the future either way, so Update
        // does not try again.
        blackListWords = _pending.get();
    } catch (const std::exception& error) {
        // The set stays as it was.
        Log::Error(std::string("The word block list could not be built: ") + error.what());
    }
}
