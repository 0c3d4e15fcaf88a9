/*
 * Fills a card's parts with one mode's data and ties its button to the caller's callback; parts
 * that are missing are skipped.
 */
#include "progression/game_modes/game_mode_view.h"

#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

using namespace Tazmerin::Engine;

void GameModeView::Initialize(std::string_view name, std::string_view detail, std::shared_ptr<Sprite> image, bool isNew,
                              std::function<void()> onSelect)
{
    if (Text* label = NameText.Get()) {
        label->SetText(name);
    }
    if (Text* label = DetailText.Get()) {
        label->SetText(detail);
    }
    if (Image* picture = ModeImage.Get()) {
        // Without a sprite the image would draw a plain box.
        picture->GetNode().SetActive(image != nullptr);
        // Comes after the null test above, because moving the pointer leaves it empty and the
        // picture would then be hidden.
        picture->SetSprite(std::move(image));
    }
    if (Node* marker = NewObject.Get()) {
        marker->SetActive(isNew);
    }
    if (Button* button = SelectModeButton.Get()) {
        // Storing the subscription replaces the previous one, so filling a card again leaves a
        // single callback.
        _select = button->OnClick.Subscribe(std::move(onSelect));
    }
}
