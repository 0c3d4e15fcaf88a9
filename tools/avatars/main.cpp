// make-avatars OUTPUT_DIR: draws every avatar as OUTPUT_DIR/<name>.png, the roulette box icons
// as OUTPUT_DIR/boxes/<name>.png, and OUTPUT_DIR/manifest.json, which fixes the avatar ids.
// The output is the same on every run.

#include "box_icons.h"
#include "creatures.h"
#include "parts.h"
#include "sticker.h"

#include <cairo.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <string>

namespace Tazmerin::Tools {

namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

Surface NewSurface();

// Draws one picture on a transparent square and writes it as a PNG.
template <typename Draw>
bool WritePicture(const std::filesystem::path& file, Draw draw)
{
    // If the surface cannot be created, cairo returns an error object instead of null, drawing on
    // it does nothing, and the failure comes out as the status of the PNG write.
    const Surface surface = NewSurface();
    const Context cr(cairo_create(surface.get()));
    Painter painter(cr.get());
    draw(painter);
    cairo_surface_flush(surface.get());
    const cairo_status_t status = cairo_surface_write_to_png(surface.get(), file.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        std::cerr << "make-avatars: cannot write " << file << ": "
                  << cairo_status_to_string(status) << '\n';
        return false;
    }
    return true;
}

Surface NewSurface()
{
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kAvatarSize, kAvatarSize));
}

// The creature, cut to a round frame (which shapes the bust) and made into a sticker.
void DrawAvatar(Painter& p, const Creature& creature)
{
    // The creature gets its own surface because PaintSticker works out the border from this
    // picture's alpha and has to lay that border beneath the art.
    const Surface art = NewSurface();
    {
        const Context cr(cairo_create(art.get()));
        Painter artPainter(cr.get());
        // Centred at y 63 with radius 54.5, the circle ends at 117.5 of 128, which leaves room
        // below for the border and the lowered, blurred shadow.
        artPainter.Circle(kCentre, kCentre - 1, kInnerRadius);
        artPainter.ClipToPath();
        creature.Draw(artPainter);
        // Outline the round cut too (only over what is drawn), so every edge has the ink line.
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_ATOP);
        // ClipToPath used up the first circle, so it is built again here.
        artPainter.Circle(kCentre, kCentre - 1, kInnerRadius);
        // The clip still holds and hides the outer half of the 4.8 wide stroke, leaving a 2.4 line
        // inside the cut.
        artPainter.Stroke(kInk, kOutlineWidth * 2);
    }
    PaintSticker(p.Context(), art.get(), kWhite, kStickerBorder);
}

// Names become file names, so a duplicate would overwrite another avatar's picture. Allowing
// nothing but a to z also keeps out path separators and pairs that differ by case alone.
bool ValidNames()
{
    std::set<std::string_view> seen;
    for (const Creature& creature : Creatures()) {
        const bool lowercase = !creature.Name.empty() &&
                               creature.Name.find_first_not_of("abcdefghijklmnopqrstuvwxyz") ==
                                   std::string_view::npos;
        if (!lowercase || !seen.insert(creature.Name).second) {
            std::cerr << "make-avatars: avatar name \"" << creature.Name
                      << "\" is not a unique lowercase word\n";
            return false;
        }
    }
    return true;
}

// The array position is the avatar id and no id is written out, so the loop must keep the order of
// Creatures().
bool WriteManifest(const std::filesystem::path& file)
{
    nlohmann::ordered_json avatars = nlohmann::ordered_json::array();
    for (const Creature& creature : Creatures()) {
        avatars.push_back({{"name", creature.Name}, {"file", std::string(creature.Name) + ".png"}});
    }
    std::ofstream out(file);
    out << nlohmann::ordered_json{{"avatars", avatars}}.dump(2) << '\n';
    if (!out) {
        std::cerr << "make-avatars: cannot write " << file << '\n';
        return false;
    }
    return true;
}

// Names are checked before the disk is touched, and the manifest comes last, once the pictures
// have been written. The first failure stops the run with 1, and files written by then stay.
int Run(const std::filesystem::path& output)
{
    if (!ValidNames()) {
        return 1;
    }
    std::error_code error;
    // This also creates the output directory itself, and directories that already exist are no
    // error.
    std::filesystem::create_directories(output / "boxes", error);
    if (error) {
        std::cerr << "make-avatars: cannot create " << output / "boxes" << ": " << error.message()
                  << '\n';
        return 1;
    }
    for (const Creature& creature : Creatures()) {
        const auto file = output / (std::string(creature.Name) + ".png");
        if (!WritePicture(file, [&](Painter& p) { DrawAvatar(p, creature); })) {
            return 1;
        }
    }
    for (const BoxIcon& icon : BoxIcons()) {
        const auto file = output / "boxes" / (std::string(icon.Name) + ".png");
        if (!WritePicture(file, [&](Painter& p) { DrawBoxIcon(p, icon); })) {
            return 1;
        }
    }
    if (!WriteManifest(output / "manifest.json")) {
        return 1;
    }
    std::cout << "make-avatars: " << Creatures().size() << " avatars and " << BoxIcons().size()
              << " box icons in " << output << '\n';
    return 0;
}

}  // namespace

}  // namespace Tazmerin::Tools

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make-avatars OUTPUT_DIR\n";
        return 2;
    }
    return Tazmerin::Tools::Run(argv[1]);
}
