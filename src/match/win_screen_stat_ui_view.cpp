/*
 * Writes one statistic into its three labels, putting a dash for an empty value or owner but
 * leaving an empty title empty; labels that no longer resolve are skipped.
 */
#include "match/win_screen_stat_ui_view.h"

#include <string_view>

#include "engine/ui/text.h"

using namespace Tazmerin::Engine;

namespace {

constexpr std::string_view kNobody = "–";

void Show(const Weak<Text>& label, std::string_view text, bool dashWhenEmpty)
{
    if (Text* shown = label.Get()) {
        shown->SetText(text.empty() && dashWhenEmpty ? kNobody : text);
    }
}

} // namespace

void WinScreenStatUIView::SetStat(const WinScreenOwnedStat& stat)
{
    Show(StatLabel, stat.Stat, false);
    Show(ValueLabel, stat.Value, true);
    Show(StatOwnerLabel, stat.Owner, true);
}
