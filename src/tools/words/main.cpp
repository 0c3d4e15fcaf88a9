// tazmerin-words: builds the game's word data from Hunspell's dictionaries and answers
// questions about it with the server's own code.
//   tazmerin-words build [--hunspell DIR] [--assets DIR] [--out DIR] [--language L]...
//   tazmerin-words check LANG WORD...        "WORD valid" / "WORD invalid"; exit 1 if any invalid
//   tazmerin-words groups LANG [--min N]     "GROUP WORDS COMMON" lines: the counts the drawing
//                                            uses; --min keeps groups of at least N common words
#include <CLI/CLI.hpp>

#include <chrono>
#include <filesystem>
#include <iostream>

#include "words/dictionary.h"
#include "words/affix_rules.h"
#include "words/dictionary_builder.h"
#include "words/word_library.h"

namespace Tazmerin::Tools {

namespace {

using Words::WordLanguage;

// Turns the LANG argument into a language or throws a CLI11 error. The commands call this after
// parsing has finished, so it is the catch of CLI::Error in Run that turns it into a message and
// an exit code.
WordLanguage RequireLanguage(const std::string& text)
{
    if (auto language = Words::ParseLanguage(text)) {
        return *language;
    }
    throw CLI::ValidationError("LANG", "'" + text + "' is not one of en, tr, fr, pt, es (or 0-4)");
}

// Reads the errata and the block list once, then builds in kAllLanguages order, whatever order
// --language gave; a language named twice is still built once. An exception leaves the loop, so
// the languages after it are not built.
int Build(const std::string& hunspellDir, const std::string& assetsDir, const std::string& outDir,
          const std::vector<std::string>& only)
{
    const std::filesystem::path assets(assetsDir);
    Words::BuildInputs inputs{.HunspellDir = hunspellDir,
                              .Errata = Words::DictionaryErrata::Parse(Words::ReadWholeFile((assets / "errata.txt").string())),
                              .FrequencyDir = (assets / "frequency").string(),
                              .BlockListText = Words::ReadWholeFile((assets / "words_blacklist.txt").string())};
    for (WordLanguage language : Words::kAllLanguages) {
        // An empty `only` selects every language; otherwise the names are compared with
        // LanguageCode as exact text.
        if (!only.empty() && std::find(only.begin(), only.end(), Words::LanguageCode(language)) == only.end()) {
            continue;
        }
        // steady_clock never runs backwards, so a change of the system time during a build cannot
        // distort the seconds printed.
        const auto start = std::chrono::steady_clock::now();
        const Words::BuildSummary summary = Words::BuildLanguage(language, inputs, outDir);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::cout << Words::LanguageCode(language) << " words=" << summary.Words << " entries=" << summary.Bases
                  << " common=" << summary.Common << " groups=" << summary.Groups << " seconds=" << seconds << "\n";
        // These warnings go to stderr, apart from the summary lines on stdout, and leave the exit
        // code at 0.
        for (const auto& erratum : summary.UnusedErrata) {
            // The dictionary was mended upstream: the erratum can go.
            std::cerr << "tazmerin-words: erratum matches no rule: " << Words::LanguageCode(language)
                      << (erratum.Prefix ? " PFX " : " SFX ") << erratum.Flag << ' ' << erratum.Strip << ' '
                      << erratum.Add << "\n";
        }
    }
    return 0;
}

int Check(const std::string& dataDir, const std::string& languageText, const std::vector<std::string>& words)
{
    const auto dictionary = Words::Dictionary::Load(RequireLanguage(languageText), dataDir);
    bool allValid = true;
    for (const std::string& word : words) {
        const bool valid = dictionary->IsWord(word);
        // IsWord has already run, so an invalid word does not stop the later ones from being
        // checked and printed. Three words of which only the second is invalid give three lines
        // and exit code 1.
        allValid = allValid && valid;
        std::cout << word << (valid ? " valid\n" : " invalid\n");
    }
    return allValid ? 0 : 1;
}

int Groups(const std::string& dataDir, const std::string& languageText, unsigned minimum)
{
    const auto dictionary = Words::Dictionary::Load(RequireLanguage(languageText), dataDir);
    for (const Words::LetterGroup& group : dictionary->Groups().Groups()) {
        // The limit applies to the common words, not to all words: --min 3 drops a group with 12
        // words of which 2 are common. The default of 0 keeps every group.
        if (group.Common >= minimum) {
            std::cout << group.Letters << ' ' << group.Words << ' ' << group.Common << '\n';
        }
    }
    return 0;
}

// The options are bound to local variables that parsing fills in, so these must stay in scope
// until the chosen command has run.
int Run(int argc, char** argv)
{
    CLI::App app{"Builds and queries the game's word data", "tazmerin-words"};
    app.set_version_flag("--version", "tazmerin-words " TAZMERIN_VERSION);
    // Exactly one subcommand must be given, which is why the last return below can run Groups
    // without testing for it.
    app.require_subcommand(1);
    std::string dataDir = Words::DefaultWordsDirectory();
    app.add_option("--words", dataDir, "Folder of the word data")
        ->default_str("share/tazmerin/words above this program's folder");

    auto* build = app.add_subcommand("build", "Builds the word data from Hunspell's dictionaries");
    std::string hunspellDir = "/usr/share/hunspell";
    std::string assetsDir = TAZMERIN_WORD_ASSETS_DIR;
    std::vector<std::string> only;
    build->add_option("--hunspell", hunspellDir, "Folder of the Hunspell dictionaries")->capture_default_str();
    build->add_option("--assets", assetsDir, "Folder of errata.txt, frequency/ and words_blacklist.txt")
        ->capture_default_str();
    // Bound to the same variable as --words, so without --out a build writes to the folder that
    // check and groups read by default.
    build->add_option("--out", dataDir, "Folder to write (default: --words)");
    build->add_option("--language", only, "Only these languages (en, tr, fr, pt, es)");

    auto* check = app.add_subcommand("check", "Prints whether each word is valid");
    std::string language;
    std::vector<std::string> words;
    check->add_option("LANG", language, "en, tr, fr, pt or es")->required();
    check->add_option("WORD", words, "Words to check")->required();

    auto* groups = app.add_subcommand("groups", "Prints each letter group with its numbers of words and of common words");
    unsigned minimum = 0;
    groups->add_option("LANG", language, "en, tr, fr, pt or es")->required();
    groups->add_option("--min", minimum, "Only groups with at least this many common words");

    // The macro returns from Run itself on bad arguments, --help and --version, so no command
    // starts in those cases.
    CLI11_PARSE(app, argc, argv);
    try {
        if (build->parsed()) {
            return Build(hunspellDir, assetsDir, dataDir, only);
        }
        if (check->parsed()) {
            return Check(dataDir, language, words);
        }
        return Groups(dataDir, language, minimum);
    } catch (const CLI::Error& error) {
        // CLI::Error derives from std::exception, so this handler has to stand before the general
        // one, which would otherwise take a bad LANG too.
        return app.exit(error);
    } catch (const std::exception& error) {
        std::cerr << "tazmerin-words: " << error.what() << "\n";
        // A value of its own, so that a script can tell a failure from the 1 that means an invalid
        // word.
        return 2;
    }
}

} // namespace

} // namespace Tazmerin::Tools

int main(int argc, char** argv) { return Tazmerin::Tools::Run(argc, argv); }
