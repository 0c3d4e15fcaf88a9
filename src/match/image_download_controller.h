// Loads a round picture by name from the configured picture address into an image: the address
// is the base followed by "_en/" for English rooms or "_tr/" for the others, the name and ".png".
// Only plain picture names are fetched (letters, digits, '-' and '_'), only over http or https,
// and only up to a size cap. When the picture server cannot be reached, our own picture of that
// name from the assets is shown, if there is one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/require.h"

namespace Tazmerin::Engine {
class HttpClient;
class Image;
class Resources;
class Sprite;
} // namespace Tazmerin::Engine

class ImageDownloadController final : public Tazmerin::Engine::Behaviour {
public:
    static constexpr float kScaleSeconds = 0.2f;
    static constexpr std::size_t kMaxPictureBytes = 2u << 20;
    // Where our own round pictures are among the assets.
    static constexpr std::string_view kLocalPictures = "pictures/";

    // Set up by the screen that holds it: the image, the client, the base address and the assets.
    struct Dependencies {
        Tazmerin::Engine::Required<Tazmerin::Engine::Image> Image;
        // May be null (no picture service): every picture then fails to load.
        Tazmerin::Engine::HttpClient* Http = nullptr;
        std::string BaseAddress{};
        Tazmerin::Engine::Required<Tazmerin::Engine::Resources> Resources;
    };

    Tazmerin::Engine::Event<const std::shared_ptr<Tazmerin::Engine::Sprite>&> OnDownload;

    void Bind(Dependencies dependencies);

    void DownloadImage(const std::string& name, std::uint8_t language);

    // The address of a picture, or none for a name that is not a plain picture name or a base
    // that is not http or https.
    static std::optional<std::string> PictureAddress(std::string_view base, std::string_view name, std::uint8_t language);

protected:
    void Awake() override;

private:
    void Show(const std::shared_ptr<Tazmerin::Engine::Sprite>& picture);
    void Fail(const std::string& description, const std::string& address);

    std::optional<Dependencies> _parts;
    std::shared_ptr<const void> _alive = std::make_shared<char>(0);
};
