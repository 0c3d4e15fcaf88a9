/*
 * Fetches a PNG picture by name and language into an image, which shrinks to nothing first and
 * grows back once a sprite is there. DownloadImage checks the address, starts the request and
 * returns; the answer later ends in Show or in Fail. Only Show scales the image up again, so after
 * a failure it stays at scale 0. Bind has to come first, as these methods read _parts unchecked.
 */
#include "match/image_download_controller.h"

#include <algorithm>
#include <utility>
#include <cctype>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/require.h"
#include "engine/services/http_client.h"
#include "engine/services/log.h"
#include "engine/services/resources.h"
#include "engine/services/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/node_tweens.h"
#include "ui/popups/popup_manager.h"

using namespace Tazmerin::Engine;

namespace {

constexpr std::string_view kImageError = "{IMAGE_ERROR}";
constexpr std::size_t kMaxNameLength = 64;

// Refusing '/', '.' and '%' keeps the name one plain segment of the path. The cast is needed
// because isalnum is undefined for negative char values, which bytes above 127 can be.
bool PlainName(std::string_view name)
{
    return !name.empty() && name.size() <= kMaxNameLength && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
    });
}

bool WebAddress(std::string_view base) { return base.starts_with("http://") || base.starts_with("https://"); }

} // namespace

std::optional<std::string> ImageDownloadController::PictureAddress(std::string_view base, std::string_view name,
                                                                    std::uint8_t language)
{
    if (!PlainName(name) || !WebAddress(base)) {
        return std::nullopt;
    }
    // The language part follows the base directly; a base written with a closing slash would
    // give ".../pictures/_en/cat.png".
    while (base.ends_with('/')) {
        base.remove_suffix(1);
    }
    // A base ending in "pictures//" with the name "cat" and language 1 ends as
    // "pictures_tr/cat.png".
    return std::string(base) + (language == 0 ? "_en/" : "_tr/") + std::string(name) + ".png";
}

void ImageDownloadController::Bind(Dependencies dependencies)
{
    _parts.emplace(std::move(dependencies));
}

void ImageDownloadController::Awake() { RequireBound(_parts.has_value(), "ImageDownloadController"); }

void ImageDownloadController::DownloadImage(const std::string& name, std::uint8_t language)
{
    DOScale(_parts->Image->GetNode(), 0.0f, kScaleSeconds);
    const std::optional<std::string> address = PictureAddress(_parts->BaseAddress, name, language);
    if (!address || _parts->Http == nullptr) {
        // When only the client is missing, the log gets the full address; when the address was
        // refused, it gets the base.
        Fail("The picture \"" + name + "\" is not fetched from \"" + _parts->BaseAddress + "\"", address.value_or(_parts->BaseAddress));
        return;
    }
    HttpRequestOptions options;
    options.MaxBodyBytes = kMaxPictureBytes;
    // The callback uses this, so _alive, which belongs to this controller, goes along as the sign
    // of its lifetime. The address is copied into the callback because the local one is gone when
    // the answer comes.
    _parts->Http->GetAsync(*address, _alive, [this, name, url = *address](HttpResponse response) {
        if (!response.Ok()) {
            // Offline (no answer at all): our own picture of that name, when we have one.
            if (response.Status == 0) {
                // Only a missing answer falls back to the assets; a server that answers with an
                // error such as 404 goes straight to Fail.
                if (auto local = _parts->Resources->LoadSprite(std::string(kLocalPictures) + name)) {
                    Show(local);
                    return;
                }
            }
            Fail(response.Error, url);
            return;
        }
        // A successful status does not prove a picture: a web page sent with status 200 is turned
        // away here.
        LoadResult<Sprite> picture = Sprite::FromPngData(name, std::vector<unsigned char>(response.Body.begin(), response.Body.end()));
        if (!picture) {
            Fail("The answer is not a picture", url);
            return;
        }
        Show(picture.Value);
    }, options);
}

void ImageDownloadController::Show(const std::shared_ptr<Sprite>& picture)
{
    DOScale(_parts->Image->GetNode(), 1.0f, kScaleSeconds);
    // Listeners are told before the image changes, so they should use the sprite they are given
    // rather than read it from the image.
    OnDownload.Raise(picture);
    _parts->Image->SetSprite(picture);
    _parts->Image->SetPreserveAspect(true);
}

void ImageDownloadController::Fail(const std::string& description, const std::string& address)
{
    // The player sees only the fixed marker; the cause and the address go to the log.
    PopupManager::Show(std::string(kImageError));
    Log::Error(description + " : " + address);
}
