// The window backend on SDL's offscreen driver (no display needed): SDL events become the
// frame's input in canvas coordinates, text arrives only while a text field wants it, closing
// the window quits, a frame that shows nothing new is not drawn again, and screenshots are
// written or fail with a reason.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/application.h"
#include "engine/sdl/canvas_transform.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/sdl/sdl_clipboard.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_context.h"
#include "support/temp_dir.h"

namespace Tazmerin::Engine::Sdl {
namespace {

// Drives the real backend through an application: tests push SDL events into SDL's queue, run a
// frame, then read the input, the widgets or the backend's counters. Nothing pushed shows up until
// RunFrame has been called. The application holds on to the backend, so it is created after it and
// destroyed before it.
class SdlBackendTest : public ::testing::Test {
protected:
    SdlBackendTest()
    {
        // Has to come before the backend is created, because SDL reads the hint when its video
        // starts.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen"); // never a window on a developer's desktop
        SdlBackendOptions options;
        options.allowOffscreen = true;
        // No waiting for the display and no minimum frame time, so frames run as fast as the test
        // asks for them.
        options.vsync = false;
        options.minimumFrameSeconds = 0.0;
        backend = std::make_unique<SdlBackend>(options);
        app = std::make_unique<Application>(*backend);
        // Text is laid out with the backend's own fonts, so this pointer is valid only as long as
        // the backend lives.
        UiContext::Of(*app).SetFontMetrics(&backend->Fonts());
    }
    ~SdlBackendTest() override
    {
        // The reverse of construction: the application goes first, while the backend and the fonts
        // it points to still exist.
        app.reset();
        backend.reset();
        // The hint is global to the process, so it is put back for tests that run later.
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }

    // SDL copies the event into its queue, so a local is enough. A result other than 1 means the
    // event was filtered out or failed; the assertion then leaves only this helper, not the
    // calling test.
    void Post(SDL_Event event)
    {
        event.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    void PostKey(SDL_Scancode scancode, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.scancode = scancode;
        Post(event);
    }
    void PostMouse(Uint32 type, int x, int y)
    {
        SDL_Event event{};
        event.type = type;
        // Motion and button events are different members of SDL's event union, so the coordinates
        // must go into the one that matches the type.
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        Post(event);
    }
    void PostText(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // The event starts zeroed and the last byte is left alone, so the text stays terminated.
        // Longer text is cut by bytes, which could split a UTF-8 letter; keep it short.
        std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
        Post(event);
    }

    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<Application> app;
};

TEST_F(SdlBackendTest, KeysPointerAndWheelBecomeTheFramesInput)
{
    // Taken once and read after each frame: the reference follows the application's current input.
    const Input& input = app->Input();
    PostKey(SDL_SCANCODE_SEMICOLON, true);
    PostKey(SDL_SCANCODE_KP_ENTER, true);
    PostMouse(SDL_MOUSEMOTION, 100, 20); // window points, y down
    PostMouse(SDL_MOUSEBUTTONDOWN, 100, 20);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    wheel.wheel.preciseY = 1.0f;
    Post(wheel);
    app->RunFrame();
    EXPECT_TRUE(input.KeyDown(Key::Semicolon));
    EXPECT_TRUE(input.KeyDown(Key::KeypadEnter));
    // The window is 1280x720 like the canvas, so only y changes: 720 - 20 = 700.
    EXPECT_EQ(input.PointerPosition(), (Vector2{100, 700})); // canvas, y up
    EXPECT_TRUE(input.PointerDown());
    EXPECT_EQ(input.ScrollDelta(), (Vector2{0, 1}));

    PostKey(SDL_SCANCODE_SEMICOLON, false);
    PostMouse(SDL_MOUSEBUTTONUP, 1280, 720);
    app->RunFrame();
    EXPECT_TRUE(input.KeyUp(Key::Semicolon));
    // Keypad Enter was never released, so in the second frame it counts as held while the
    // semicolon reports its release.
    EXPECT_TRUE(input.KeyHeld(Key::KeypadEnter));
    EXPECT_TRUE(input.PointerUp());
    EXPECT_EQ(input.PointerPosition(), (Vector2{1280, 0}));
}

TEST_F(SdlBackendTest, TextArrivesOnlyWhileATextFieldWantsIt)
{
    Node& fieldNode = app->SceneRoot().AddChild("Field");
    fieldNode.AddComponent<Image>();
    Text& label = fieldNode.AddChild("Text").AddComponent<Text>();
    InputField& field = fieldNode.AddComponent<InputField>();
    // The field shows and edits its text through this label, so it is connected before the first
    // frame.
    field.SetTextComponent(&label);
    app->RunFrame();
    EXPECT_FALSE(SDL_IsTextInputActive()); // SDL starts it with the video; the backend stops it
    PostText("yok");
    app->RunFrame();
    // The event was queued, yet no field wanted text, so it must be dropped rather than kept for a
    // later field.
    EXPECT_TRUE(app->Input().TextTyped().empty());

    field.ActivateInputField();
    app->RunFrame(); // the field asks for text input during this frame; it starts with the next
    PostText("çığ");
    app->RunFrame();
    EXPECT_TRUE(SDL_IsTextInputActive());
    EXPECT_EQ(field.GetText(), "çığ");

    field.DeactivateInputField();
    // Stopping is checked only after two frames, leaving room for the request to reach the backend
    // a frame later, as with starting.
    app->RunFrame();
    app->RunFrame();
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(SdlBackendTest, TouchesLandOnTheCanvas)
{
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.5f;
    Post(finger);
    app->RunFrame();
    ASSERT_EQ(app->Input().TouchCount(), 1u);
    EXPECT_EQ(app->Input().GetTouch(0).FingerId, 7);
    // SDL gives finger positions as fractions of the window: 0.25 * 1280 = 320 and 0.5 * 720 =
    // 360. At half height the flip of y makes no difference.
    EXPECT_EQ(app->Input().GetTouch(0).Position, (Vector2{320, 360}));
    EXPECT_EQ(app->Input().GetTouch(0).Phase, TouchPhase::Began);
    // The same event is sent again with finger id 7, so the release belongs to the touch that
    // began above. The ended touch is still listed during this frame.
    finger.type = SDL_FINGERUP;
    Post(finger);
    app->RunFrame();
    EXPECT_EQ(app->Input().GetTouch(0).Phase, TouchPhase::Ended);
}

TEST_F(SdlBackendTest, AResizedWindowShowsTheCanvasLargerAndMapsThePointerToIt)
{
    SDL_SetWindowSize(SDL_GetWindowFromID(backend->WindowId()), 1600, 900);
    app->RunFrame();
    // 1600 / 1280 and 900 / 720 are both 1.25, so the canvas fills the window without bars.
    EXPECT_FLOAT_EQ(backend->Transform().Scale(), 1.25f);
    PostMouse(SDL_MOUSEMOTION, 800, 450);
    app->RunFrame();
    // The pointer is divided by the scale: 800 / 1.25 = 640 and 450 / 1.25 = 360.
    EXPECT_EQ(app->Input().PointerPosition(), (Vector2{640, 360}));
}

TEST_F(SdlBackendTest, ClosingTheWindowQuitsWithZero)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Post(quit);
    app->RunFrame();
    EXPECT_TRUE(app->QuitRequested());
    EXPECT_EQ(app->ExitCode(), 0);
}

TEST_F(SdlBackendTest, AFrameThatShowsNothingNewIsNotDrawnAgain)
{
    Node& panel = app->SceneRoot().AddChild("Panel");
    panel.AddComponent<Image>().SetColor(Color::FromHex(0x3B2D63));
    app->RunFrame();
    app->RunFrame();
    // The first frame is drawn and the second, with the same content, is skipped, so each counter
    // stands at 1.
    EXPECT_EQ(backend->DrawnFrames(), 1u);
    EXPECT_EQ(backend->SkippedFrames(), 1u);
    // Moving the panel changes what is shown, which must be enough to have the next frame drawn.
    panel.SetAnchoredPosition({10, 0});
    app->RunFrame();
    EXPECT_EQ(backend->DrawnFrames(), 2u);
}

TEST_F(SdlBackendTest, ScreenshotsAreWrittenAtTheWindowsSizeOrFailWithAReason)
{
    app->SceneRoot().AddChild("Panel").AddComponent<Image>().SetColor(Color{1, 0, 0, 1});
    const Tazmerin::Testing::TempDir folder;
    const auto file = folder / "shot.png";
    // Success is reported as an empty string, so the starting value must be something else, or a
    // callback that never ran would pass.
    std::string written = "not called";
    std::string failed = "not called";
    backend->CaptureNextFrame(file, [&](const std::string& error) { written = error; });
    // Both captures wait for the same frame; the one that fails must not stop the other from being
    // written.
    backend->CaptureNextFrame("/nonexistent/directory/shot.png", [&](const std::string& error) { failed = error; });
    app->RunFrame(); // the frame is drawn although nothing changed since the last
    EXPECT_EQ(written, "");
    EXPECT_NE(failed.find("/nonexistent/directory/shot.png"), std::string::npos) << failed;

    // Loading the file back proves that it is a readable image and not merely that something was
    // written.
    SDL_Surface* shot = IMG_Load(file.c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_EQ(shot->w, 1280);
    EXPECT_EQ(shot->h, 720);
    SDL_FreeSurface(shot);
    std::filesystem::remove(file);
}

TEST_F(SdlBackendTest, TheClipboardKeepsTurkishText)
{
    SdlClipboard clipboard;
    clipboard.SetText("Çığ İşÖÜ");
    EXPECT_EQ(clipboard.GetText(), "Çığ İşÖÜ");
}

TEST(SdlBackend, RefusesTheOffscreenDriverUnlessAllowed)
{
    // Forces the offscreen driver even on a machine with a display, so the refusal is tested
    // everywhere.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen"); // what SDL falls back to without a display
    try {
        // Default options do not set allowOffscreen, so the constructor itself has to throw; only
        // a runtime_error that mentions the missing display passes.
        SdlBackend refused(SdlBackendOptions{});
        FAIL() << "the offscreen driver was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("No display"), std::string::npos) << error.what();
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

} // namespace
} // namespace Tazmerin::Engine::Sdl
