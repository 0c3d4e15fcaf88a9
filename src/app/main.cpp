// The client program: reads the command line, opens the SDL window, registers the scenes and
// runs frames until the player (or a script) quits.
#include <chrono>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>

#include "app/client_options.h"
#include "app/scene_list.h"
#include "app/showcase_scenes.h"
#include "app/widest_text.h"
#include "audio/sound_manager.h"
#include "engine/core/application.h"
#include "engine/script/script_runner.h"
#include "engine/sdl/openal_audio_device.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/sdl/sdl_clipboard.h"
#include "engine/sdl/sdl_script_input.h"
#include "engine/services/app_directories.h"
#include "engine/services/credential_store.h"
#include "engine/services/environment.h"
#include "engine/services/log.h"
#include "engine/services/platform_info.h"
#include "engine/services/preferences.h"
#include "engine/services/resources.h"
#include "engine/services/run_log_file.h"
#include "engine/services/url_opener.h"
#include "engine/ui/ui_context.h"
#include "engine/services/http_client.h"
#include "match/game_scene.h"
#include "match/key_controller.h"
#include "match/radial_input_controller.h"
#include "net/client_session.h"
#include "net/tazmerin_network_manager.h"
#include "net/transport/known_servers.h"
#include "progression/avatars/avatar_manager.h"
#include "session/localization/language.h"
#include "session/user_data.h"
#include "signin/signin_scenes.h"
#include "ui/overlay/display_controls.h"
#include "ui/theme.h"

namespace {

using namespace Tazmerin;
using Engine::Log;

constexpr int kExitFailure = 1;
// The first scene of a game run.
constexpr std::string_view kIntroScene = "Intro";
// The window's size at a UI scale of 100 %: the canvas's own.
constexpr int kCanvasWidth = 1280;
constexpr int kCanvasHeight = 720;
// How long the desktop's keyring may take to answer before the encrypted file is used.
constexpr std::chrono::milliseconds kKeyringProbe{1500};

// A showcase shows the language of --language, whatever is stored (the texts are loaded).
void SelectShowcaseLanguage(const ClientOptions& options)
{
    if (!options.Language.empty()) {
        Language::SelectLocale(options.Language == "tr" ? 1 : 0);
    }
}

// --screenshot FILE --after SECONDS as a script of its own.
Engine::Script ScreenshotScript(const ClientOptions& options)
{
    Engine::Script script;
    script.source = "--screenshot";
    Engine::ScriptStep wait;
    wait.kind = Engine::ScriptStep::Kind::Wait;
    wait.seconds = options.ScreenshotAfter;
    Engine::ScriptStep shot;
    shot.kind = Engine::ScriptStep::Kind::Screenshot;
    shot.text = options.Screenshot.string();
    Engine::ScriptStep quit;
    quit.kind = Engine::ScriptStep::Kind::Quit;
    script.steps = {wait, shot, quit};
    return script;
}

// The script to play, if any; false when the script file is bad (reported).
bool ChooseScript(const ClientOptions& options, std::optional<Engine::Script>& script)
{
    if (!options.Script.empty()) {
        script = Engine::LoadScript(options.Script);
        for (const Engine::ScriptError& error : script->errors) {
            Log::Error(script->Describe(error));
        }
        return script->Ok();
    }
    if (!options.Screenshot.empty()) {
        script = ScreenshotScript(options);
    }
    return true;
}

int RunClient(const ClientOptions& options)
{
    std::optional<Engine::Script> script;
    if (!ChooseScript(options, script)) {
        return kExitFailure;
    }
    // The one session of the run: the current room, the player, the profile, the connection
    // manager's reports and the listener every screen talks through. It outlives the scenes.
    ClientSession session;
    // The user's files: settings in the config dir, the two passwords in the protected store,
    // this run's log in the state dir (from here on, every line is kept there too).
    const Engine::Environment environment = Engine::ProcessEnvironment();
    const Engine::AppDirectories directories = Engine::AppDirectories::FromEnvironment(environment);
    Engine::RunLogFile logFile(directories.State);
    std::optional<Engine::ScopedLogToFile> logToFile;
    if (logFile.IsOpen()) {
        logToFile.emplace(logFile);
    } else {
        Log::Error("This run's log is not kept: " + logFile.Error());
    }
    auto preferences = std::make_shared<Engine::Preferences>(Engine::Preferences::DefaultFile(directories));
    // The Secret Service is probed (for up to kKeyringProbe) when a password is first wanted, not
    // before the first frame.
    std::shared_ptr<Engine::CredentialStore> credentials =
        Engine::OpenCredentialStoreOnFirstUse([directories] { return Engine::OpenCredentialStore(directories, kKeyringProbe); });
    UserData::Configure(preferences, credentials, Engine::SystemCultureName(environment));

    // The window opens as the player left it: fullscreen or not, at the UI scale (unless the
    // command line gives its size).
    Engine::Sdl::SdlBackendOptions window;
    window.allowOffscreen = options.AllowOffscreen;
    const int scale = options.WindowGiven ? 100 : UserData::UIScale();
    window.windowWidth = options.WindowGiven ? options.WindowWidth : kCanvasWidth * scale / 100;
    window.windowHeight = options.WindowGiven ? options.WindowHeight : kCanvasHeight * scale / 100;
    window.fullscreen = UserData::Fullscreen();
    window.letterbox = Theme::Background;
    window.iconFile = Engine::Resources::DefaultRoot() / "icons" / "app" / "128.png";
    std::unique_ptr<Engine::Sdl::SdlBackend> backend;
    try {
        backend = std::make_unique<Engine::Sdl::SdlBackend>(window);
    } catch (const std::exception& error) {
        Log::Error(error.what());
        return kExitFailure;
    }
    Engine::Sdl::SdlClipboard clipboard;
    Engine::Sdl::SdlScriptInput scriptInput(*backend);
    std::optional<Engine::ScriptRunner> runner;
    if (script) {
        runner.emplace(*backend, std::move(*script), scriptInput, backend.get());
    }
    // The interface texts come from the installation, so they are there even when the network
    // check fails and the connection manager never gets to load them.
    TazmerinNetworkManager::InitializeLocalization();
    // --mobile: the phone's paths on the desktop. The words are typed into the stand-in for the
    // phone keyboard (the window's text input) and the wheel follows a touch-like pointer.
    RadialInputController::TouchInput = options.Mobile || Engine::IsMobilePlatform();
    KeyController::UsePhoneKeyboard = options.Mobile || Engine::IsMobilePlatform();
    Engine::Sdl::OpenAlAudioDevice audio;
    Engine::Resources resources;
    Engine::DesktopUrlOpener urlOpener;
    BuildSettings settings = options.Settings;
    if (settings.KnownServersFile.empty()) {
        settings.KnownServersFile = Net::DefaultKnownServersFile().string();
    }
    settings.RemoteConfigCacheFile = (directories.Cache / "remote_config.json").string();
    const SignInSceneServices services{settings, preferences.get(), &urlOpener, &session};
    Engine::Application app(runner ? static_cast<Engine::Backend&>(*runner) : *backend);
    // F11 and F12, and the window settings of the settings popup.
    const DisplayControls display(app, *backend, *backend, directories.Pictures, UserData::UIScale());
    Engine::UiContext& ui = Engine::UiContext::Of(app);
    ui.SetFontMetrics(&backend->Fonts());
    ui.SetClipboard(&clipboard);
    SoundManager::Configure(app, audio, resources);
    AvatarManager::Configure(resources);
    // The round pictures of the match screen come from the configured picture address.
    Engine::HttpClient pictureHttp(app.MainThread());
    const GameSceneOptions gameOptions{&pictureHttp, options.Settings.PictureBaseAddress};
    RegisterScenes(app, session, &gameOptions);
    RegisterSignInScenes(app.Scenes(), services);
    SelectShowcaseLanguage(options);
    WidestText::Use(options.WidestText);
    const std::string first = !options.Showcase.empty() ? ShowcaseScene(options.Showcase)
                              : options.Gallery         ? std::string(kGalleryScene)
                                                        : std::string(kIntroScene);
    if (!app.Scenes().LoadNow(first)) {
        Log::Error("The scene '" + std::string(first) + "' could not be loaded");
        return kExitFailure;
    }
    const int exitCode = app.Run();
    SoundManager::Reset();
    AvatarManager::Reset();
    preferences->Save();
    return exitCode;
}

} // namespace

int main(int argc, char** argv)
{
    ClientOptions options;
    if (const auto exitCode = ParseClientOptions(argc, argv, options, std::cout, std::cerr)) {
        return *exitCode;
    }
    return RunClient(options);
}
