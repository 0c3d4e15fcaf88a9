#include "ui/overlay/canvas_utilities.h"

#include "engine/core/application.h"

namespace {

CanvasUtilities* gInstance = nullptr;

} // namespace

CanvasUtilities* CanvasUtilities::Instance() { return gInstance; }

void CanvasUtilities::Toggle(bool on, std::string_view text, bool /*instant*/)
{
    if (gInstance != nullptr) {
        gInstance->SetLoader(on, text);
    }
}

void CanvasUtilities::Awake()
{
    if (gInstance != nullptr && gInstance != this) {
        Destroy(GetNode());
        return;
    }
    gInstance = this;
    App().Scenes().DontDestroyOnLoad(GetNode());
    SetLoader(false, {});
}

void CanvasUtilities::OnDestroy()
{
    if (gInstance == this) {
        gInstance = nullptr;
    }
}

void CanvasUtilities::SetLoader(bool on, std::string_view text)
{
    _loaderVisible = on;
    _loaderText = text;
    OnLoaderChanged.Raise(on, _loaderText);
}
