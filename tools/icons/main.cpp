// Draws the interface icons into OUTPUT_DIR: a badge per word language (a rounded plate with
// its two-letter code, no flags), a picture per game mode, the loader's spinner and the
// sparkle that turns behind a notification, the currency and settings icons, the place medals
// (the win screen's and the leaderboard's), the match screen's bomb, heart, discs and arrow, and
// the daily bonus's day tile and check mark, and the application's icon at the desktop's sizes.
// The same bytes come out on every run.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <numbers>
#include <string>

namespace Tazmerin::Tools {
namespace {

constexpr double kPi = std::numbers::pi;

struct Rgb {
    double R, G, B;
};

Rgb Hex(std::uint32_t value)
{
    return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

void SetColour(cairo_t* cr, Rgb colour, double alpha = 1.0) { cairo_set_source_rgba(cr, colour.R, colour.G, colour.B, alpha); }

// Fills the current path in `colour` and clears it.
void Fill(cairo_t* cr, Rgb colour, double alpha = 1.0)
{
    SetColour(cr, colour, alpha);
    cairo_fill(cr);
}

// Fills the current path in `ground` and strokes its outline `width` wide in `line`.
void FillAndStroke(cairo_t* cr, Rgb ground, double width, Rgb line, double lineAlpha = 1.0)
{
    SetColour(cr, ground);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, width);
    SetColour(cr, line, lineAlpha);
    cairo_stroke(cr);
}

struct Point {
    double X, Y;
};

// A closed polygon through `corners` as a new piece of the current path.
void Polygon(cairo_t* cr, std::initializer_list<Point> corners)
{
    bool first = true;
    for (const Point& corner : corners) {
        if (first) {
            cairo_move_to(cr, corner.X, corner.Y);
            first = false;
        } else {
            cairo_line_to(cr, corner.X, corner.Y);
        }
    }
    cairo_close_path(cr);
}

// A whole circle as a new piece of the current path.
void Disc(cairo_t* cr, double cx, double cy, double radius) { cairo_arc(cr, cx, cy, radius, 0, 2 * kPi); }

// A raised icon's soft shade: `trace` lays the icon's outline, here moved by (dx, dy), and the
// outline is filled in the shade colour. The caller then traces it again in place for the face.
template <class Trace>
void CastShadow(cairo_t* cr, double dx, double dy, const Trace& trace)
{
    cairo_save(cr);
    cairo_translate(cr, dx, dy);
    trace();
    cairo_restore(cr);
    Fill(cr, Hex(0x120A24), 0.35);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Bold text centred on (cx, cy) by its ink box.
void CentredText(cairo_t* cr, const char* text, double cx, double cy, double size, Rgb colour)
{
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    cairo_move_to(cr, cx - extents.width / 2 - extents.x_bearing, cy - extents.height / 2 - extents.y_bearing);
    SetColour(cr, colour);
    cairo_show_text(cr, text);
}

class Canvas {
public:
    Canvas(int width, int height)
        : _surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), _cr(cairo_create(_surface))
    {
        cairo_set_antialias(_cr, CAIRO_ANTIALIAS_GOOD);
    }
    ~Canvas()
    {
        cairo_destroy(_cr);
        cairo_surface_destroy(_surface);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* operator*() const { return _cr; }
    bool Save(const std::filesystem::path& file) const
    {
        cairo_surface_flush(_surface);
        return cairo_surface_write_to_png(_surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    }

private:
    cairo_surface_t* _surface;
    cairo_t* _cr;
};

struct Badge {
    const char* File;
    const char* Code;
    std::uint32_t Plate;
};

constexpr std::array kBadges{
    Badge{"lang_en", "EN", 0x3F7FE0}, Badge{"lang_tr", "TR", 0xD9434B}, Badge{"lang_fr", "FR", 0x5A56D6},
    Badge{"lang_pt", "PT", 0x2FA86A}, Badge{"lang_es", "ES", 0xE08A2B},
};

bool DrawBadge(const std::filesystem::path& folder, const Badge& badge)
{
    Canvas canvas(96, 64);
    cairo_t* cr = *canvas;
    const auto plate = [cr] { RoundedRect(cr, 3, 2, 90, 56, 14); };
    CastShadow(cr, 0, 3, plate);
    plate();
    FillAndStroke(cr, Hex(badge.Plate), 3, Hex(0xFFFFFF), 0.55);
    CentredText(cr, badge.Code, 48, 30, 30, Hex(0xFFFFFF));
    return canvas.Save(folder / (std::string(badge.File) + ".png"));
}

void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn = 0)
{
    for (int i = 0; i < points * 2; ++i) {
        const double radius = i % 2 == 0 ? outer : inner;
        const double angle = turn + i * kPi / points - kPi / 2;
        const double x = cx + radius * std::cos(angle);
        const double y = cy + radius * std::sin(angle);
        if (i == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
}

// A bomb's fuse: a round-capped cord curling from the cap at `from` to its tip at `to`.
void Fuse(cairo_t* cr, Point from, Point bend1, Point bend2, Point to)
{
    cairo_move_to(cr, from.X, from.Y);
    cairo_curve_to(cr, bend1.X, bend1.Y, bend2.X, bend2.Y, to.X, to.Y);
    cairo_set_line_width(cr, 7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColour(cr, Hex(0xB7AAD6));
    cairo_stroke(cr);
}

// The outer and inner radius of a star's points.
struct StarSize {
    double Outer, Inner;
};

// A fuse's spark: an orange star with a pale core star turned by half a point.
void Spark(cairo_t* cr, Point centre, int points, StarSize flame, StarSize core)
{
    Star(cr, centre.X, centre.Y, flame.Outer, flame.Inner, points);
    Fill(cr, Hex(0xFFB545));
    Star(cr, centre.X, centre.Y, core.Outer, core.Inner, points, kPi / points);
    Fill(cr, Hex(0xFFF4CC));
}

// A round bomb with a lettered face, a curled fuse and its spark.
bool DrawWordGame(const std::filesystem::path& folder)
{
    Canvas canvas(256, 256);
    cairo_t* cr = *canvas;
    Disc(cr, 120, 150, 88);
    FillAndStroke(cr, Hex(0x2A1B4A), 8, Hex(0x8A4FE0));
    Disc(cr, 88, 116, 22);
    Fill(cr, Hex(0xFFFFFF), 0.18);
    RoundedRect(cr, 150, 42, 34, 30, 6);
    Fill(cr, Hex(0x5A4588));
    Fuse(cr, {167, 44}, {170, 14}, {200, 12}, {212, 34});
    Spark(cr, {214, 36}, 6, {30, 11}, {14, 6});
    CentredText(cr, "ABC", 120, 156, 54, Hex(0xF2EEFF));
    return canvas.Save(folder / "gametype_wordbomb.png");
}

// Six letter tiles on a ring, as the letter wheel shows them.
bool DrawWheelGame(const std::filesystem::path& folder)
{
    Canvas canvas(256, 256);
    cairo_t* cr = *canvas;
    Disc(cr, 128, 128, 112);
    FillAndStroke(cr, Hex(0x2A1B4A), 10, Hex(0x6A2FC2));
    constexpr std::array kLetters{"K", "E", "L", "İ", "M", "A"};
    for (std::size_t i = 0; i < kLetters.size(); ++i) {
        const double angle = -kPi / 2 + i * 2 * kPi / kLetters.size();
        const double x = 128 + 72 * std::cos(angle);
        const double y = 128 + 72 * std::sin(angle);
        RoundedRect(cr, x - 24, y - 24, 48, 48, 10);
        Fill(cr, Hex(0x8A4FE0));
        CentredText(cr, kLetters[i], x, y, 28, Hex(0xFFFFFF));
    }
    Disc(cr, 128, 128, 14);
    Fill(cr, Hex(0xFFB545));
    return canvas.Save(folder / "gametype_wheel.png");
}

// A ring three quarters round that fades towards its tail; it turns in the loader.
bool DrawSpinner(const std::filesystem::path& folder)
{
    Canvas canvas(128, 128);
    cairo_t* cr = *canvas;
    constexpr int kSteps = 48;
    constexpr double kSweep = 1.5 * kPi;
    // Butt-ended pieces drawn without antialiasing where they meet, so the ring reads as one
    // stroke that fades towards its tail; the whole ring is then smoothed once.
    cairo_push_group(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (int i = 0; i < kSteps; ++i) {
        const double from = -kPi / 2 + i * (kSweep / kSteps);
        cairo_move_to(cr, 64, 64);
        cairo_arc(cr, 64, 64, 54, from, from + kSweep / kSteps);
        cairo_close_path(cr);
        Fill(cr, Hex(0xFFB545), 0.1 + 0.9 * (i + 1) / kSteps);
    }
    cairo_pop_group_to_source(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    // Only the ring itself shows: a band between radius 42 and 54.
    Disc(cr, 64, 64, 54);
    cairo_arc_negative(cr, 64, 64, 42, 2 * kPi, 0);
    cairo_fill(cr);
    // The round head the ring turns towards.
    Disc(cr, 64 + 48 * std::cos(-kPi / 2 + kSweep), 64 + 48 * std::sin(-kPi / 2 + kSweep), 6);
    Fill(cr, Hex(0xFFB545));
    return canvas.Save(folder / "spinner.png");
}

// Soft rays that turn slowly behind a notification's text.
bool DrawSparkle(const std::filesystem::path& folder)
{
    Canvas canvas(128, 128);
    cairo_t* cr = *canvas;
    cairo_pattern_t* glow = cairo_pattern_create_radial(64, 64, 4, 64, 64, 62);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.85, 0.45, 0.9);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.76, 0.24, 0.0);
    Star(cr, 64, 64, 62, 16, 8);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    return canvas.Save(folder / "sparkle.png");
}

// The raised rim of a coin or a medal on a 96 by 96 canvas; the face goes inside radius 34.
void RoundPlate(cairo_t* cr, Rgb rim)
{
    const auto plate = [cr] { Disc(cr, 48, 47, 42); };
    CastShadow(cr, 0, 4, plate);
    plate();
    Fill(cr, rim);
}

// A gold coin with an embossed letter: the coins are the letters a player collects.
bool DrawCoin(const std::filesystem::path& folder)
{
    Canvas canvas(96, 96);
    cairo_t* cr = *canvas;
    RoundPlate(cr, Hex(0xC98A1B));
    cairo_pattern_t* face = cairo_pattern_create_linear(0, 10, 0, 84);
    cairo_pattern_add_color_stop_rgb(face, 0, 1.0, 0.86, 0.42);
    cairo_pattern_add_color_stop_rgb(face, 1, 0.96, 0.66, 0.16);
    Disc(cr, 48, 47, 34);
    cairo_set_source(cr, face);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
    CentredText(cr, "A", 49, 49, 40, Hex(0xB0700F));
    CentredText(cr, "A", 48, 47, 40, Hex(0xFFF1C7));
    return canvas.Save(folder / "coin.png");
}

// A cut green gem seen from the front: a table, a crown of facets and a pointed pavilion.
bool DrawEmerald(const std::filesystem::path& folder)
{
    Canvas canvas(96, 96);
    cairo_t* cr = *canvas;
    const auto outline = [cr] { Polygon(cr, {{26, 16}, {70, 16}, {88, 38}, {48, 86}, {8, 38}}); };
    CastShadow(cr, 0, 4, outline);
    outline();
    Fill(cr, Hex(0x1E9E5A));
    Polygon(cr, {{26, 16}, {70, 16}, {62, 38}, {34, 38}});
    Fill(cr, Hex(0x7BEBAE));
    Polygon(cr, {{8, 38}, {34, 38}, {48, 86}});
    Fill(cr, Hex(0x29C172));
    Polygon(cr, {{62, 38}, {88, 38}, {48, 86}});
    Fill(cr, Hex(0x157A44));
    Polygon(cr, {{26, 16}, {34, 38}, {8, 38}});
    Fill(cr, Hex(0x4FD993));
    Polygon(cr, {{70, 16}, {88, 38}, {62, 38}});
    Fill(cr, Hex(0x22A862));
    outline();
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColour(cr, Hex(0xD8FFE9), 0.7);
    cairo_stroke(cr);
    return canvas.Save(folder / "emerald.png");
}

// A gold crown with three points, a ball on each and a band of jewels.
bool DrawCrown(const std::filesystem::path& folder)
{
    Canvas canvas(96, 96);
    cairo_t* cr = *canvas;
    const auto body = [cr] { Polygon(cr, {{12, 74}, {8, 30}, {30, 50}, {48, 20}, {66, 50}, {88, 30}, {84, 74}}); };
    CastShadow(cr, 0, 4, body);
    body();
    cairo_pattern_t* gold = cairo_pattern_create_linear(0, 20, 0, 76);
    cairo_pattern_add_color_stop_rgb(gold, 0, 1.0, 0.87, 0.45);
    cairo_pattern_add_color_stop_rgb(gold, 1, 0.93, 0.60, 0.12);
    cairo_set_source(cr, gold);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gold);
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColour(cr, Hex(0xA8650C));
    cairo_stroke(cr);
    for (const auto& [x, y] : {std::array<double, 2>{8, 28}, {48, 17}, {88, 28}}) {
        Disc(cr, x, y, 6);
        Fill(cr, Hex(0xFFE28A));
    }
    cairo_rectangle(cr, 12, 62, 72, 12);
    Fill(cr, Hex(0xD98A1A));
    const std::uint32_t jewels[] = {0xE5484D, 0x3F7FE0, 0xE5484D};
    for (int i = 0; i < 3; ++i) {
        Disc(cr, 26 + i * 22, 68, 4.5);
        Fill(cr, Hex(jewels[i]));
    }
    return canvas.Save(folder / "crown.png");
}

// A cog with eight teeth, for the settings of the menu.
bool DrawGear(const std::filesystem::path& folder)
{
    Canvas canvas(96, 96);
    cairo_t* cr = *canvas;
    constexpr int kTeeth = 8;
    for (int i = 0; i < kTeeth * 4; ++i) {
        const double radius = (i % 4 == 1 || i % 4 == 2) ? 40 : 31;
        const double angle = i * 2 * kPi / (kTeeth * 4) + kPi / (kTeeth * 4);
        const double x = 48 + radius * std::cos(angle);
        const double y = 48 + radius * std::sin(angle);
        i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 48, 48, 13, 2 * kPi, 0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Fill(cr, Hex(0xF2EEFB));
    return canvas.Save(folder / "gear.png");
}

// A loudspeaker with two sound waves, for the volume settings.
bool DrawSpeaker(const std::filesystem::path& folder)
{
    Canvas canvas(96, 96);
    cairo_t* cr = *canvas;
    Polygon(cr, {{12, 36}, {30, 36}, {52, 16}, {52, 80}, {30, 60}, {12, 60}});
    Fill(cr, Hex(0xF2EEFB));
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const double radius : {14.0, 28.0}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 52, 48, radius, -kPi / 4, kPi / 4);
        cairo_stroke(cr);
    }
    return canvas.Save(folder / "speaker.png");
}

// A pencil, for editing the display name.
bool DrawPencil(const std::filesystem::path& folder)
{
    Canvas canvas(96, 96);
    cairo_t* cr = *canvas;
    cairo_translate(cr, 48, 48);
    cairo_rotate(cr, -kPi / 4);
    cairo_rectangle(cr, -26, -9, 44, 18);
    Fill(cr, Hex(0xFFB545));
    cairo_rectangle(cr, -36, -9, 10, 18);
    Fill(cr, Hex(0xE5484D));
    Polygon(cr, {{18, -9}, {36, 0}, {18, 9}});
    Fill(cr, Hex(0xF2D7A6));
    Polygon(cr, {{30, -3}, {36, 0}, {30, 3}});
    Fill(cr, Hex(0x24163D));
    return canvas.Save(folder / "pencil.png");
}

// A padlock, for private rooms.
bool DrawLock(const std::filesystem::path& folder)
{
    Canvas canvas(96, 96);
    cairo_t* cr = *canvas;
    cairo_set_line_width(cr, 9);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 48, 40, 18, kPi, 2 * kPi);
    cairo_line_to(cr, 66, 48);
    cairo_move_to(cr, 30, 48);
    cairo_line_to(cr, 30, 40);
    SetColour(cr, Hex(0xF2EEFB));
    cairo_stroke(cr);
    cairo_rectangle(cr, 20, 46, 56, 40);
    Fill(cr, Hex(0xFFB545));
    Disc(cr, 48, 62, 6);
    cairo_rectangle(cr, 45, 62, 6, 14);
    Fill(cr, Hex(0x24163D));
    return canvas.Save(folder / "lock.png");
}

// A speech bubble, for the room's chat.
bool DrawChat(const std::filesystem::path& folder)
{
    Canvas canvas(96, 96);
    cairo_t* cr = *canvas;
    cairo_new_sub_path(cr);
    cairo_arc(cr, 26, 26, 14, kPi, 1.5 * kPi);
    cairo_arc(cr, 70, 26, 14, 1.5 * kPi, 2 * kPi);
    cairo_arc(cr, 70, 58, 14, 0, 0.5 * kPi);
    cairo_line_to(cr, 40, 72);
    cairo_line_to(cr, 22, 88);
    cairo_line_to(cr, 26, 72);
    cairo_arc(cr, 26, 58, 14, 0.5 * kPi, kPi);
    cairo_close_path(cr);
    Fill(cr, Hex(0xF2EEFB));
    for (int i = 0; i < 3; ++i) {
        Disc(cr, 32 + i * 16, 42, 5);
        Fill(cr, Hex(0x3B2D63));
    }
    return canvas.Save(folder / "chat.png");
}

struct PlaceMedal {
    const char* File;
    const char* Number;
    std::uint32_t Rim;
    std::uint32_t Face;
    std::uint32_t Ink;
};

constexpr std::array kPlaceMedals{
    PlaceMedal{"place_1", "1", 0xC98A1B, 0xFFD45E, 0x8A5A08},
    PlaceMedal{"place_2", "2", 0x8D93A6, 0xE3E7F0, 0x4E5466},
    PlaceMedal{"place_3", "3", 0x9A5A2C, 0xE39A62, 0x5E3212},
};

// A round medal with its place number, for the win screen's ranking rows.
bool DrawPlaceMedal(const std::filesystem::path& folder, const PlaceMedal& medal)
{
    Canvas canvas(96, 96);
    cairo_t* cr = *canvas;
    RoundPlate(cr, Hex(medal.Rim));
    Disc(cr, 48, 47, 34);
    Fill(cr, Hex(medal.Face));
    CentredText(cr, medal.Number, 48, 48, 44, Hex(medal.Ink));
    return canvas.Save(folder / (std::string(medal.File) + ".png"));
}

// The bomb of the match screen in three moods: calm (violet), alert (orange) and about to go
// (red), each a round body with a shine, a cap and a fuse whose spark grows with the danger.
struct BombLook {
    const char* File;
    std::uint32_t Body;
    std::uint32_t Rim;
    double Spark;
};

constexpr std::array kBombs{
    BombLook{"bomb_calm", 0x3B2D63, 0x8A4FE0, 14},
    BombLook{"bomb_alert", 0x6B3A1E, 0xFFB545, 20},
    BombLook{"bomb_danger", 0x7A1C22, 0xE5484D, 27},
};

// The bomb on a 256-unit square.
void PaintBomb(cairo_t* cr, const BombLook& look)
{
    const auto body = [cr] { Disc(cr, 118, 144, 92); };
    CastShadow(cr, 4, 6, body);
    body();
    FillAndStroke(cr, Hex(look.Body), 9, Hex(look.Rim));
    Disc(cr, 84, 108, 26);
    Fill(cr, Hex(0xFFFFFF), 0.2);
    cairo_save(cr);
    cairo_translate(cr, 178, 72);
    cairo_rotate(cr, kPi / 4);
    RoundedRect(cr, -22, -16, 44, 32, 6);
    Fill(cr, Hex(0x5A4588));
    cairo_restore(cr);
    Fuse(cr, {190, 58}, {198, 30}, {222, 28}, {230, 40});
    Spark(cr, {232, 38}, 7, {look.Spark, look.Spark * 0.4}, {look.Spark * 0.5, look.Spark * 0.2});
}

bool DrawBomb(const std::filesystem::path& folder, const BombLook& look)
{
    Canvas canvas(256, 256);
    PaintBomb(*canvas, look);
    return canvas.Save(folder / (std::string(look.File) + ".png"));
}

// The application's icon at the sizes desktops look for (app/SIZE.png): the alert bomb with a
// letter tile, on the game's dark violet plate, drawn on a 256-unit square and scaled.
constexpr std::array kAppIconSizes{16, 24, 32, 48, 64, 128, 256, 512};

bool DrawAppIcon(const std::filesystem::path& folder, int size)
{
    Canvas canvas(size, size);
    cairo_t* cr = *canvas;
    cairo_scale(cr, size / 256.0, size / 256.0);
    RoundedRect(cr, 8, 8, 240, 240, 48);
    FillAndStroke(cr, Hex(0x1B1230), 6, Hex(0x6A2FC2));
    cairo_save(cr);
    cairo_translate(cr, 22, 26);
    cairo_scale(cr, 0.82, 0.82);
    PaintBomb(cr, kBombs[1]);
    cairo_restore(cr);
    RoundedRect(cr, 148, 150, 76, 76, 14);
    FillAndStroke(cr, Hex(0x8A4FE0), 5, Hex(0xF2EEFB));
    CentredText(cr, "T", 186, 188, 54, Hex(0xF2EEFB));
    return canvas.Save(folder / (std::to_string(size) + ".png"));
}

// A red heart of the seats, with a shine.
bool DrawHeart(const std::filesystem::path& folder)
{
    Canvas canvas(64, 64);
    cairo_t* cr = *canvas;
    const auto heart = [cr] {
        cairo_move_to(cr, 32, 56);
        cairo_curve_to(cr, 4, 36, 2, 10, 18, 8);
        cairo_curve_to(cr, 26, 7, 31, 13, 32, 18);
        cairo_curve_to(cr, 33, 13, 38, 7, 46, 8);
        cairo_curve_to(cr, 62, 10, 60, 36, 32, 56);
        cairo_close_path(cr);
    };
    CastShadow(cr, 0, 3, heart);
    heart();
    Fill(cr, Hex(0xE5484D));
    Disc(cr, 20, 20, 6);
    Fill(cr, Hex(0xFFFFFF), 0.45);
    return canvas.Save(folder / "heart.png");
}

// A white disc and a white ring, tinted by the screens (turn-time ring, emerald circles).
bool DrawDiscs(const std::filesystem::path& folder)
{
    Canvas disc(128, 128);
    Disc(*disc, 64, 64, 62);
    Fill(*disc, Hex(0xFFFFFF));
    Canvas ring(128, 128);
    Disc(*ring, 64, 64, 56);
    cairo_set_line_width(*ring, 10);
    SetColour(*ring, Hex(0xFFFFFF));
    cairo_stroke(*ring);
    return disc.Save(folder / "disc.png") && ring.Save(folder / "ring.png");
}

// The bomb's pointer: a white rounded triangle pointing up.
bool DrawArrow(const std::filesystem::path& folder)
{
    Canvas canvas(64, 64);
    cairo_t* cr = *canvas;
    Polygon(cr, {{32, 6}, {58, 56}, {6, 56}});
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 8);
    SetColour(cr, Hex(0xFFFFFF));
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
    return canvas.Save(folder / "arrow.png");
}

// A day tile of the daily bonus: a rounded plate with a lighter rim and a soft glow at its top,
// drawn in light colours so that a tint darkens the days not reached yet.
bool DrawBonusTile(const std::filesystem::path& folder)
{
    Canvas canvas(128, 176);
    cairo_t* cr = *canvas;
    RoundedRect(cr, 4, 4, 120, 168, 18);
    cairo_pattern_t* ground = cairo_pattern_create_linear(0, 0, 0, 176);
    cairo_pattern_add_color_stop_rgb(ground, 0, 0x8A / 255.0, 0x4F / 255.0, 0xE0 / 255.0);
    cairo_pattern_add_color_stop_rgb(ground, 1, 0x4A / 255.0, 0x2B / 255.0, 0x8C / 255.0);
    cairo_set_source(cr, ground);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(ground);
    cairo_set_line_width(cr, 5);
    SetColour(cr, Hex(0xC9B6F2));
    cairo_stroke(cr);
    Disc(cr, 64, 70, 40);
    Fill(cr, Hex(0xFFFFFF), 0.12);
    return canvas.Save(folder / "bonus_tile.png");
}

// A check mark on a round plate, white so that it takes the colour it is tinted with.
bool DrawCheck(const std::filesystem::path& folder)
{
    Canvas canvas(64, 64);
    cairo_t* cr = *canvas;
    Disc(cr, 32, 32, 29);
    Fill(cr, Hex(0xFFFFFF));
    cairo_move_to(cr, 18, 33);
    cairo_line_to(cr, 28, 43);
    cairo_line_to(cr, 47, 22);
    cairo_set_line_width(cr, 8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColour(cr, Hex(0x1B1230));
    cairo_stroke(cr);
    return canvas.Save(folder / "check.png");
}

} // namespace
} // namespace Tazmerin::Tools

int main(int argc, char** argv)
{
    using namespace Tazmerin::Tools;
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-icons OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool ok = !error;
    for (const Badge& badge : kBadges) {
        ok = ok && DrawBadge(folder, badge);
    }
    ok = ok && DrawWordGame(folder) && DrawWheelGame(folder) && DrawSpinner(folder) && DrawSparkle(folder);
    ok = ok && DrawCoin(folder) && DrawEmerald(folder) && DrawCrown(folder) && DrawGear(folder) && DrawSpeaker(folder) &&
         DrawPencil(folder) && DrawLock(folder) && DrawChat(folder);
    ok = ok && DrawBonusTile(folder) && DrawCheck(folder);
    for (const PlaceMedal& medal : kPlaceMedals) {
        ok = ok && DrawPlaceMedal(folder, medal);
    }
    for (const BombLook& bomb : kBombs) {
        ok = ok && DrawBomb(folder, bomb);
    }
    ok = ok && DrawHeart(folder) && DrawDiscs(folder) && DrawArrow(folder);
    std::filesystem::create_directories(folder / "app", error);
    ok = ok && !error;
    for (const int size : kAppIconSizes) {
        ok = ok && DrawAppIcon(folder / "app", size);
    }
    // Lets go of cairo's font caches, so that a leak checker sees only our own allocations.
    cairo_debug_reset_static_data();
    FcFini();
    if (!ok) {
        std::fprintf(stderr, "make-icons: could not write the icons into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
