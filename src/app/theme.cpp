/*
 * Builds control styles from the palette constants. The primary style starts as a copy of the
 * ordinary one and replaces just its two main colours.
 */
#include "app/theme.h"

Tazmerin::Engine::ControlStyle Theme::Controls()
{
    Tazmerin::Engine::ControlStyle style;
    style.Background = SurfaceRaised;
    style.Text = Text;
    style.Placeholder = TextMuted.WithAlpha(0.7f);
    style.Accent = Accent;
    style.FontSize = Type::Body;
    style.Padding = Space::Medium;
    return style;
}

Tazmerin::Engine::ControlStyle Theme::PrimaryControls()
{
    Tazmerin::Engine::ControlStyle style = Controls();
    style.Background = Accent;
    style.Text = OnAccent;
    return style;
}
