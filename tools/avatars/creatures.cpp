/*
 * Draws a set of creature avatars, each as a fixed sequence of layered vector shapes, and
 * publishes them as a table of names and drawing functions. Every drawing function takes only the
 * painter and works from back to front, so whatever is painted later covers what came before:
 * usually body, then ears, head, markings and face. Coordinates are written out by hand and mostly
 * mirrored about x = 64, often with a loop over side = -1 and +1. Recurring pieces such as busts,
 * ears and eyes come from parts.h, while InsideHead clips markings to an ellipse. Nothing is
 * remembered between creatures except what is left on the painter's cairo context. Callers reach
 * the drawing functions through Creatures().
 */
#include "creatures.h"

#include "parts.h"

#include <array>
#include <cmath>

namespace Tazmerin::Tools {

namespace {

// A round head at the usual place, with the shine every head gets.
void DrawHead(Painter& p, const Colour& colour, double rx = kHeadR, double ry = kHeadR,
              double cy = kHeadY)
{
    p.Ellipse(kHeadX, cy, rx, ry);
    p.Part(colour);
    // The shine is placed and sized in fractions of the head's radii, so it follows any head
    // shape. For the fox's 33 by 28 head at y = 70 it lands about 12.5 left of centre at y = 54.6,
    // with radii of 13.2 and 6.2.
    p.Gloss(kHeadX - rx * 0.38, cy - ry * 0.55, rx * 0.4, ry * 0.22, -0.35, 0.38);
}

// A pointed leaf from its stalk end, with a vein.
void DrawLeaf(Painter& p, double x, double y, double length, double width, double angle,
              const Colour& colour)
{
    // The translation and rotation below apply to this leaf alone; the saved state gives the
    // caller back its own coordinates when the function ends.
    SavedState saved(p.Context());
    cairo_translate(p.Context(), x, y);
    // Rotating after the translation makes the stalk end the pivot. With y pointing down, a
    // negative angle lifts the tip: the panda's leaf starts at (84, 50) with length 17 and angle
    // -0.75, so its tip is near (96.4, 38.4).
    cairo_rotate(p.Context(), angle);
    p.MoveTo(0, 0);
    // The two curves mirror each other across the local x axis. A cubic with both control points
    // at the same offset reaches three quarters of it, so a width of 4.5 bulges about 3.4 to each
    // side.
    p.CurveTo(length * 0.3, -width, length * 0.7, -width, length, 0);
    p.CurveTo(length * 0.7, width, length * 0.3, width, 0, 0);
    p.ClosePath();
    p.Part(colour, 1.6);
    p.MoveTo(length * 0.1, 0);
    p.LineTo(length * 0.8, 0);
    p.Stroke(colour.Darker(0.25), 1.2);
    // Cairo's save and restore do not cover the current path, so it is emptied here rather than
    // left to leak into the next shape.
    p.NewPath();
}

// Paints `draw`'s shapes only where they fall inside the head ellipse (markings, patches).
template <typename Draw>
void InsideHead(Painter& p, double rx, double ry, double cy, Draw draw)
{
    // Clipping in cairo can only narrow the drawable area, so restoring the saved state is what
    // lifts it again after draw() has run. The radii and centre must match those given to
    // DrawHead, or markings get cut along a different edge from the head they sit on.
    SavedState saved(p.Context());
    p.Ellipse(kHeadX, cy, rx, ry);
    p.ClipToPath();
    draw();
}

// The chest patch goes on before the head so that the chin overlaps it. Head and clip both use 33,
// 28 and 70, and the last two ear arguments are set for this lower head too.
void DrawFox(Painter& p)
{
    const Colour orange = Colour::Hex(0xf08a3e);
    const Colour cream = Colour::Hex(0xfff3e4);
    DrawBust(p, orange);
    p.Ellipse(64, 114, 15, 17);
    p.Part(cream);
    DrawPointyEars(p, orange, Colour::Hex(0x5b3140), 0.62, 19, 11, 70, 30);
    DrawHead(p, orange, 33, 28, 70);
    InsideHead(p, 33, 28, 70, [&] {
        p.NewPath();
        // The two cheek patches overlap slightly around x = 64 and are filled as one path, so they
        // read as a single cream muzzle. They reach down to about y = 100.7 while the head ends at
        // 98, and the clip trims the excess along the chin.
        p.AddEllipse(47, 86, 19, 14, 0.35);
        p.AddEllipse(81, 86, 19, 14, -0.35);
        p.Shade(cream);
        p.NewPath();
    });
    DrawDotEyes(p, {.Spacing = 13, .Y = 67});
    DrawNose(p, 64, 79, 4.5, 4, kInk.Lighter(0.1));
    DrawCatMouth(p, 64, 85, 7);
    DrawCheeks(p, 22, 80, 5);
}

// The markings are painted between head and face, so eyes, nose and whiskers stay on top of the
// stripes and the pale muzzle.
void DrawCat(Painter& p)
{
    const Colour fur = Colour::Hex(0x9aa6c4);
    const Colour stripe = Colour::Hex(0x6f7a9e);
    DrawBust(p, fur);
    DrawPointyEars(p, fur, kPinkInner, 0.6, 16, 11);
    DrawHead(p, fur);
    InsideHead(p, kHeadR, kHeadR, kHeadY, [&] {
        // The factor 0.8 draws the lower ends together: the outer stripes run from x = 57 to 58.4
        // and from 71 to 69.6, while the middle one stays upright.
        for (const double dx : {-7.0, 0.0, 7.0}) {
            p.MoveTo(64 + dx, 39);
            p.LineTo(64 + dx * 0.8, 47);
            p.Stroke(stripe, 3.2);
            p.NewPath();
        }
        // Each pass draws two short cheek stripes from the side of the face inwards. The clip cuts
        // off whatever part of them falls outside the head.
        for (const double side : {-1.0, 1.0}) {
            p.MoveTo(64 + side * 31, 64);
            p.LineTo(64 + side * 24, 66);
            p.Stroke(stripe, 3.0);
            p.MoveTo(64 + side * 31, 71);
            p.LineTo(64 + side * 25, 72);
            p.Stroke(stripe, 3.0);
            p.NewPath();
        }
        p.Ellipse(64, 82, 13, 9);
        p.Shade(Colour::Hex(0xdde3f2));
        p.NewPath();
    });
    DrawBigEyes(p, {.Spacing = 12.5, .Y = 65}, Colour::Hex(0x8ed45f), 7.5);
    DrawNose(p, 64, 76, 3.5, 3.2, Colour::Hex(0xf28aa5));
    DrawCatMouth(p, 64, 81, 6);
    DrawWhiskers(p, 64, 79, 13);
    DrawCheeks(p, 21, 78, 4.5);
}

// The scarf sits between bust and head in the order, so it wraps over the body while the head can
// still overlap it. The ears also precede the head, which hides their roots.
void DrawBear(Painter& p)
{
    const Colour fur = Colour::Hex(0xa86d44);
    const Colour muzzle = Colour::Hex(0xedc79e);
    DrawBust(p, fur);
    DrawScarf(p, Colour::Hex(0xe8505b), Colour::Hex(0xfff1e6));
    DrawRoundEars(p, fur, muzzle, 0.78, 10);
    DrawHead(p, fur);
    p.Ellipse(64, 80, 13.5, 10);
    p.Part(muzzle, 2.0);
    DrawDotEyes(p, {.Spacing = 13, .Y = 64});
    DrawNose(p, 64, 75, 5, 4.5, kInk.Lighter(0.1));
    DrawSmile(p, 64, 83, 4.5, 2.5);
    DrawCheeks(p, 22, 77, 5);
}

// The ears come before the head so that its top edge covers their lower ends. Each inner ear
// repeats the tilt of its outer ear and must change along with it.
void DrawBunny(Painter& p)
{
    const Colour fur = Colour::Hex(0xf7f0ea);
    DrawBust(p, fur);
    // One ear straight, one flopped over: the tilt makes the bunny look curious.
    p.Ellipse(53, 30, 8, 21, -0.12);
    p.Part(fur);
    p.Ellipse(53, 32, 4, 15, -0.12);
    p.Shade(kPinkInner);
    p.NewPath();
    p.Ellipse(82, 34, 8, 20, 0.62);
    p.Part(fur);
    p.Ellipse(82, 35, 4, 14, 0.62);
    p.Shade(kPinkInner);
    p.NewPath();
    DrawHead(p, fur, 30, 29, 70);
    DrawDotEyes(p, {.Spacing = 12, .Y = 67});
    DrawNose(p, 64, 76, 3.5, 3, Colour::Hex(0xf28aa5));
    p.MoveTo(64, 79);
    p.LineTo(64, 81);
    p.Stroke(kInk, 1.8);
    p.NewPath();
    // The tooth is 7.6 wide and starts at 60.2, which centres it on 64; the line drawn down the
    // middle afterwards makes it look like two teeth.
    p.RoundedRect(60.2, 81, 7.6, 7, 2);
    p.Part(kWhite, 1.6);
    p.MoveTo(64, 81);
    p.LineTo(64, 88);
    p.Stroke(kInk, 1.2);
    p.NewPath();
    // The mouth follows the teeth so that its line lies over their upper edge.
    DrawCatMouth(p, 64, 80, 9);
    DrawCheeks(p, 20, 79, 6);
}

void DrawFrog(Painter& p)
{
    const Colour green = Colour::Hex(0x6fc85a);
    DrawBust(p, green.Darker(0.08));
    p.Ellipse(64, 114, 20, 16);
    p.Part(Colour::Hex(0xd8f0a8));
    // Head and eye bumps as one shape, so a single outline runs round all three.
    p.NewPath();
    p.AddEllipse(64, 76, 36, 25);
    p.AddCircle(46, 55, 12);
    p.AddCircle(82, 55, 12);
    p.Part(green);
    p.Gloss(44, 64, 12, 5, -0.3, 0.35);
    DrawCrown(p, 64, 49, 9);
    // A spacing of 18 at y = 55 puts the eyes at x = 46 and 82, the centres of the two bumps in
    // the head shape. Moving the bumps means moving these values as well.
    DrawBigEyes(p, {.Spacing = 18, .Y = 55}, Colour::Hex(0x3a2a4c), 8);
    DrawSmile(p, 64, 80, 15, 5);
    DrawCheeks(p, 24, 82, 6, Colour::Hex(0xff86a8, 0.7));
    p.Circle(60, 75, 1.2);
    p.Fill(kInk);
    p.Circle(68, 75, 1.2);
    p.Fill(kInk);
    p.NewPath();
}

void DrawOwl(Painter& p)
{
    const Colour feathers = Colour::Hex(0x9c6c50);
    const Colour face = Colour::Hex(0xf6e3c6);
    DrawBust(p, feathers, 96, 42);
    p.Ellipse(64, 120, 22, 20);
    p.Part(face);
    // Three small curved feather marks, the outer two 3 lower than the middle one. The exact
    // comparison with 64 works because x comes straight from the literals in this list and is
    // never calculated.
    for (const double x : {54.0, 64.0, 74.0}) {
        p.MoveTo(x - 4, 108 + (x == 64 ? 0 : 3));
        p.CurveTo(x - 2, 111 + (x == 64 ? 0 : 3), x + 2, 111 + (x == 64 ? 0 : 3), x + 4,
                  108 + (x == 64 ? 0 : 3));
        p.Stroke(feathers.Darker(0.1), 1.8);
        p.NewPath();
    }
    DrawPointyEars(p, feathers, feathers.Darker(0.2), 0.68, 13, 8, 68, 31);
    DrawHead(p, feathers, 34, 31, 68);
    p.NewPath();
    // The pale discs have radius 14 and centres at 50 and 78, so they just touch at x = 64. They
    // are filled together first and ringed one by one afterwards, which keeps both rings whole.
    p.AddCircle(50, 66, 14);
    p.AddCircle(78, 66, 14);
    p.Shade(face);
    p.NewPath();
    p.Circle(50, 66, 14);
    p.Stroke(kInk, 1.8);
    p.Circle(78, 66, 14);
    p.Stroke(kInk, 1.8);
    p.NewPath();
    // The spacing of 14 at y = 66 centres the eyes on the facial discs. The beak comes later and
    // overlaps the lower part of the discs where they meet.
    DrawBigEyes(p, {.Spacing = 14, .Y = 66}, Colour::Hex(0xf5a623), 9.5);
    p.RoundedPolygon({{58.5, 75}, {69.5, 75}, {64, 86}}, 3);
    p.Part(Colour::Hex(0xf7b335), 1.8);
    DrawCheeks(p, 25, 84, 4.5);
}

void DrawPanda(Painter& p)
{
    const Colour black = Colour::Hex(0x3a3345);
    const Colour white = Colour::Hex(0xfbf8f4);
    DrawBust(p, black);
    p.Ellipse(64, 118, 18, 16);
    p.Part(white);
    DrawRoundEars(p, black, black.Lighter(0.18), 0.8, 10.5);
    DrawHead(p, white);
    // The eye patches mirror each other at 13 either side of the middle, with opposite tilts so
    // that they droop outwards.
    p.Ellipse(51, 68, 8, 10.5, 0.55);
    p.Shade(black);
    p.NewPath();
    p.Ellipse(77, 68, 8, 10.5, -0.55);
    p.Shade(black);
    p.NewPath();
    // A white disc separates each pupil from the black patch beneath. The pupil sits at 12 instead
    // of 12.5 from the middle and half a unit lower, which turns the gaze slightly inwards and
    // down.
    for (const double side : {-1.0, 1.0}) {
        p.Circle(64 + side * 12.5, 67, 3.8);
        p.Fill(kWhite);
        p.NewPath();
        DrawDotEye(p, 64 + side * 12, 67.5, 2.6, 2.9);
    }
    DrawNose(p, 64, 77, 4.5, 3.8, black);
    DrawSmile(p, 64, 84, 4, 2.2);
    DrawCheeks(p, 22, 81, 5);
    // A bamboo leaf tucked behind one ear.
    DrawLeaf(p, 84, 50, 17, 4.5, -0.75, Colour::Hex(0x7cc654));
}

void DrawPenguin(Painter& p)
{
    const Colour navy = Colour::Hex(0x3d4a78);
    const Colour red = Colour::Hex(0xe8505b);
    DrawBust(p, navy);
    p.Ellipse(64, 118, 20, 18);
    p.Part(kWhite);
    DrawHead(p, navy, 31, 30, 70);
    InsideHead(p, 31, 30, 70, [&] {
        // The white face is a heart: both halves start from the notch at (64, 60), so a navy point
        // reaches down between the eyes at x = 53 and 75. The second pair of curves mirrors the
        // first.
        p.MoveTo(64, 60);
        p.CurveTo(57, 50, 37, 54, 38, 74);
        p.CurveTo(39, 90, 54, 99, 64, 99);
        p.CurveTo(74, 99, 89, 90, 90, 74);
        p.CurveTo(91, 54, 71, 50, 64, 60);
        p.ClosePath();
        p.Shade(kWhite);
        p.NewPath();
    });
    // Beanie: dome, ribbed cuff and a pompom.
    p.MoveTo(36, 52);
    p.CurveTo(36, 22, 92, 22, 92, 52);
    p.ClosePath();
    p.Part(red);
    // The cuff spans y = 45 to 56 and so covers the flat base of the dome at y = 52. It must be
    // painted after the dome.
    p.RoundedRect(33, 45, 62, 11, 5.5);
    p.Part(red.Lighter(0.25));
    // The ribs stand at 40, 46 and so on up to 88, since the next step, 94, fails the test. That
    // keeps them away from the cuff's rounded ends at 33 and 95.
    for (double x = 40; x < 92; x += 6) {
        p.MoveTo(x, 47.5);
        p.LineTo(x, 53.5);
        p.Stroke(red.Darker(0.1), 1.4);
        p.NewPath();
    }
    // The dome's curve tops out at y = 29.5, three quarters of the way to its control points, so a
    // pompom reaching down to 31 overlaps it without a gap.
    p.Circle(64, 24, 7);
    p.Part(kWhite);
    DrawDotEyes(p, {.Spacing = 11, .Y = 68});
    p.RoundedPolygon({{58, 75}, {70, 75}, {64, 82}}, 3);
    p.Part(Colour::Hex(0xf8a53a), 1.8);
    DrawCheeks(p, 19, 80, 5);
}

void DrawPig(Painter& p)
{
    const Colour pink = Colour::Hex(0xf6a3b6);
    DrawBust(p, pink);
    DrawPointyEars(p, pink, pink.Darker(0.12), 0.82, 11, 10);
    DrawHead(p, pink);
    DrawDotEyes(p, {.Spacing = 14, .Y = 63});
    // The snout covers the middle of the face, so the nostrils have to follow it, while the mouth
    // at y = 89 sits below its lower edge at 86.5.
    p.Ellipse(64, 78, 12, 8.5);
    p.Part(Colour::Hex(0xef8aa2), 2.0);
    p.Ellipse(59.5, 78, 1.8, 3);
    p.Fill(kInk.Lighter(0.1));
    p.Ellipse(68.5, 78, 1.8, 3);
    p.Fill(kInk.Lighter(0.1));
    p.NewPath();
    DrawSmile(p, 64, 89, 4.5, 2);
    DrawCheeks(p, 23, 76, 5);
    // A daisy behind the right ear.
    for (int i = 0; i < 5; ++i) {
        // The petals are 72 degrees apart. At 4.6 from the middle, neighbouring centres are about
        // 5.4 apart, less than the petal diameter of 7.2, so they overlap. Each is painted on its
        // own to keep its own outline, and the yellow centre goes last to hide where they meet.
        const double a = i * 2 * M_PI / 5;
        p.Circle(89 + std::cos(a) * 4.6, 42 + std::sin(a) * 4.6, 3.6);
        p.Part(kWhite, 1.4);
    }
    p.Circle(89, 42, 3);
    p.Part(Colour::Hex(0xffcb3d), 1.4);
}

void DrawKoala(Painter& p)
{
    const Colour fur = Colour::Hex(0xa4a6bc);
    DrawBust(p, fur);
    DrawRoundEars(p, fur, Colour::Hex(0xf4ecf2), 0.98, 15);
    DrawHead(p, fur);
    // Designated initialisers must follow the order in which the struct declares its members.
    // Calls that omit Rx and Ry get the struct's defaults; here they are set explicitly.
    DrawDotEyes(p, {.Spacing = 15, .Y = 65, .Rx = 3.6, .Ry = 4.4});
    p.Ellipse(64, 76, 7.5, 9.5);
    p.Part(Colour::Hex(0x41374c), 2.0);
    p.Gloss(61.5, 71.5, 2.5, 3.5, 0, 0.6);
    DrawSmile(p, 64, 89, 3.5, 2);
    DrawCheeks(p, 21, 79, 5);
}

void DrawMouse(Painter& p)
{
    const Colour fur = Colour::Hex(0xc8b7ad);
    DrawBust(p, fur);
    // The last two arguments repeat the centre height and x radius of the head drawn next, 72 and
    // 28. Change them together, or the ears drift away from the head.
    DrawRoundEars(p, fur, kPinkInner, 0.86, 16, 72, 28);
    DrawHead(p, fur, 28, 27, 72);
    DrawDotEyes(p, {.Spacing = 11, .Y = 69, .Rx = 3.8, .Ry = 4.8});
    p.Circle(64, 78, 3.6);
    p.Part(Colour::Hex(0xf27d9b), 1.6);
    DrawCatMouth(p, 64, 82, 6);
    DrawWhiskers(p, 64, 79, 12);
    DrawCheeks(p, 19, 80, 4.5);
}

void DrawLion(Painter& p)
{
    const Colour mane = Colour::Hex(0xd9762f);
    const Colour fur = Colour::Hex(0xf6bf55);
    const Colour muzzle = Colour::Hex(0xfdebc8);
    DrawBust(p, fur);
    p.NewPath();
    // Fourteen tufts of radius 11 stand about 25.7 degrees apart on an ellipse of 33 by 32.
    // Neighbouring centres are at most about 14.7 apart, so the tufts overlap into a scalloped
    // edge.
    for (int i = 0; i < 14; ++i) {
        const double a = i * 2 * M_PI / 14;
        p.AddCircle(64 + std::cos(a) * 33, 66 + std::sin(a) * 32, 11);
    }
    // This disc fills the middle, which the ring leaves open, and belongs to the same path so that
    // mane and tufts are painted as one shape. The face then goes on top.
    p.AddCircle(64, 66, 36);
    p.Part(mane);
    DrawRoundEars(p, fur, muzzle, 0.72, 7, 66, 28);
    DrawHead(p, fur, 28, 28, 66);
    p.NewPath();
    p.AddEllipse(58, 79, 8, 6.5);
    p.AddEllipse(70, 79, 8, 6.5);
    p.Shade(muzzle);
    p.NewPath();
    DrawDotEyes(p, {.Spacing = 11.5, .Y = 63});
    DrawNose(p, 64, 72, 4.5, 4, Colour::Hex(0x7a3f30));
    DrawCatMouth(p, 64, 77, 8);
    DrawCheeks(p, 20, 76, 4.5);
}

void DrawTiger(Painter& p)
{
    const Colour fur = Colour::Hex(0xf7923f);
    const Colour dark = Colour::Hex(0x3b2a3c);
    DrawBust(p, fur);
    DrawRoundEars(p, fur, kWhite, 0.74, 9);
    DrawHead(p, fur);
    InsideHead(p, kHeadR, kHeadR, kHeadY, [&] {
        // The two outer forehead stripes lean inwards as they descend: for dx = 6 the curve runs
        // from x = 72.4 to 68.2, and the other mirrors it. The straight stripe between them is
        // drawn separately.
        for (const double dx : {-6.0, 6.0}) {
            p.MoveTo(64 + dx * 1.4, 38);
            p.CurveTo(64 + dx, 43, 64 + dx * 0.9, 46, 64 + dx * 0.7, 49);
            p.Stroke(dark, 3.0);
            p.NewPath();
        }
        p.MoveTo(64, 38);
        p.LineTo(64, 47);
        p.Stroke(dark, 3.2);
        p.NewPath();
        for (const double side : {-1.0, 1.0}) {
            // The cheek stripes start at x = 32 and 96 and fall by 4 as they run 10 units inwards.
            // The one for y = 60 goes from 58 to 62.
            for (const double y : {60.0, 68.0, 76.0}) {
                p.MoveTo(64 + side * 32, y - 2);
                p.CurveTo(64 + side * 27, y, 64 + side * 25, y + 1, 64 + side * 22, y + 2);
                p.Stroke(dark, 2.8);
                p.NewPath();
            }
        }
        p.NewPath();
        // The two muzzle pads overlap between x = 61.5 and 66.5, and filling them in a single path
        // leaves no seam.
        p.AddEllipse(57, 82, 9.5, 7.5);
        p.AddEllipse(71, 82, 9.5, 7.5);
        p.Shade(kWhite);
        p.NewPath();
    });
    DrawBigEyes(p, {.Spacing = 12, .Y = 64}, Colour::Hex(0x9bd24f), 6.5);
    DrawNose(p, 64, 75, 4.5, 4, Colour::Hex(0xe96f7f));
    DrawCatMouth(p, 64, 80, 8);
    // Whisker dots, two on each pad, at x = 55 and 73 and at y = 82 and 85.5. They are painted
    // outside the clip, after the mouth.
    for (const double side : {-1.0, 1.0}) {
        for (const double dy : {-1.0, 2.5}) {
            p.Circle(64 + side * 9, 83 + dy, 0.9);
            p.Fill(kInk.WithAlpha(0.6));
            p.NewPath();
        }
    }
}

void DrawMonkey(Painter& p)
{
    const Colour fur = Colour::Hex(0x8e5b40);
    const Colour face = Colour::Hex(0xf3cba7);
    DrawBust(p, fur);
    DrawRoundEars(p, fur, face, 1.5, 10, 68, 30);
    DrawHead(p, fur);
    p.NewPath();
    // The bare face is two eye discs and a muzzle ellipse filled as one path. The discs overlap by
    // 3 around x = 64, and the muzzle starts at y = 68, well inside them, so no fur shows between
    // the parts.
    p.AddCircle(54, 65, 11.5);
    p.AddCircle(74, 65, 11.5);
    p.AddEllipse(64, 81, 20, 13);
    p.Shade(face);
    p.NewPath();
    p.MoveTo(62, 40);
    p.CurveTo(59, 33, 68, 29, 70, 34);
    p.CurveTo(71, 37, 67, 38, 66, 36);
    p.Stroke(fur.Darker(0.25), 2.4);
    p.NewPath();
    // The spacing of 10 at y = 65 puts each eye in the centre of its face disc.
    DrawDotEyes(p, {.Spacing = 10, .Y = 65});
    p.Circle(61, 75, 1.3);
    p.Fill(kInk);
    p.Circle(67, 75, 1.3);
    p.Fill(kInk);
    p.NewPath();
    DrawOpenMouth(p, 64, 80, 8, 5);
    DrawCheeks(p, 22, 78, 4.5);
}

void DrawDog(Painter& p)
{
    const Colour fur = Colour::Hex(0xe8be88);
    const Colour brown = Colour::Hex(0x8b5a3c);
    DrawBust(p, fur);
    // The neckerchief is painted before the head, so the head can overlap its upper edge.
    p.RoundedPolygon({{40, 98}, {88, 98}, {64, 120}}, 5);
    p.Part(Colour::Hex(0x4aa6f0));
    for (const Point dot : {Point{52, 103}, Point{64, 104}, Point{76, 103}, Point{64, 112}}) {
        p.Circle(dot.X, dot.Y, 1.8);
        p.Fill(kWhite);
        p.NewPath();
    }
    DrawHead(p, fur);
    InsideHead(p, kHeadR, kHeadR, kHeadY, [&] {
        // The brown patch is centred at x = 77, almost under the right eye at 76.5, so it works as
        // a ring around that eye.
        p.Ellipse(77, 63, 10, 11, 0.3);
        p.Shade(brown.Lighter(0.15));
        p.NewPath();
        p.Ellipse(64, 81, 13, 9.5);
        p.Shade(kWhite);
        p.NewPath();
    });
    // These ears are painted after the head, unlike those placed behind it, because they hang down
    // over its sides.
    p.Ellipse(36, 72, 9, 19, 0.32);
    p.Part(brown);
    p.Ellipse(92, 72, 9, 19, -0.32);
    p.Part(brown);
    DrawDotEyes(p, {.Spacing = 12.5, .Y = 64});
    DrawNose(p, 64, 74, 5.5, 4.5, kInk.Lighter(0.1));
    DrawOpenMouth(p, 64, 82, 5.5, 5);
}

// There is no bust here: the eggshell takes the body's place. Head, wings and tuft come first so
// that the shell can cover their lower parts, and the face follows last.
void DrawChick(Painter& p)
{
    const Colour yellow = Colour::Hex(0xffd54d);
    DrawHead(p, yellow, 32, 32, 72);
    for (const double side : {-1.0, 1.0}) {
        p.Ellipse(64 + side * 30, 88, 7, 12, side * -0.55);
        p.Part(yellow.Darker(0.06), 2.0);
    }
    for (const double a : {-0.45, 0.0, 0.45}) {
        // The state is saved anew on each pass; otherwise the shifts and turns would add up from
        // one feather to the next. All three feathers fan out from the pivot at (64, 41), just
        // below the top of the head at y = 40.
        SavedState saved(p.Context());
        cairo_translate(p.Context(), 64, 41);
        cairo_rotate(p.Context(), a);
        p.Ellipse(0, -5, 3.2, 7);
        p.Part(yellow, 1.8);
    }
    // The eggshell it has just hatched from.
    p.MoveTo(22, 98);
    // Heights of the shell's broken edge, alternating between notches at even positions and peaks,
    // with their smaller y, at odd ones. Nine points 10.5 apart run from x = 22 to exactly 106,
    // where the right side of the shell begins, so a change in their number needs a new step.
    const std::array<double, 9> teeth{98, 90, 97, 89, 96, 89, 97, 90, 98};
    for (std::size_t i = 0; i < teeth.size(); ++i) {
        p.LineTo(22 + i * 10.5, teeth[i]);
    }
    p.LineTo(106, 130);
    p.LineTo(22, 130);
    p.ClosePath();
    p.Part(Colour::Hex(0xfff6e8));
    p.Circle(42, 110, 3);
    p.Fill(Colour::Hex(0xf3d9b4));
    p.Circle(84, 114, 2.4);
    p.Fill(Colour::Hex(0xf3d9b4));
    p.NewPath();
    DrawDotEyes(p, {.Spacing = 12, .Y = 66});
    p.RoundedPolygon({{57, 74}, {64, 69.5}, {71, 74}, {64, 80}}, 2.5);
    p.Part(Colour::Hex(0xf7962f), 1.8);
    DrawCheeks(p, 21, 78, 5);
}

void DrawRaccoon(Painter& p)
{
    const Colour fur = Colour::Hex(0x9b98aa);
    const Colour mask = Colour::Hex(0x3f3a4f);
    DrawBust(p, fur);
    DrawPointyEars(p, fur, mask, 0.7, 12, 11);
    DrawHead(p, fur);
    InsideHead(p, kHeadR, kHeadR, kHeadY, [&] {
        p.NewPath();
        // The tilted patches around the eyes stop just short of each other near x = 64. The small
        // third ellipse, from 56 to 72, bridges that gap and makes them a single mask.
        p.AddEllipse(51, 66, 12, 8.5, 0.25);
        p.AddEllipse(77, 66, 12, 8.5, -0.25);
        p.AddEllipse(64, 68, 8, 4);
        p.Shade(mask);
        p.NewPath();
        p.NewPath();
        p.AddEllipse(50, 55, 8, 3.5, 0.15);
        p.AddEllipse(78, 55, 8, 3.5, -0.15);
        p.Shade(kWhite);
        p.NewPath();
        // The white muzzle follows the mask and covers its lower edge around the nose.
        p.Ellipse(64, 82, 13, 9.5);
        p.Shade(kWhite);
        p.NewPath();
    });
    // As with the panda, a white disc lifts each pupil off the dark fur around it.
    for (const double side : {-1.0, 1.0}) {
        p.Circle(64 + side * 12.5, 66, 4.6);
        p.Fill(kWhite);
        p.NewPath();
        DrawDotEye(p, 64 + side * 12.2, 66.5, 3.1, 3.4);
    }
    DrawNose(p, 64, 75, 5, 4, kInk.Lighter(0.1));
    DrawSmile(p, 64, 83, 4.5, 2.5);
}

void DrawSheep(Painter& p)
{
    const Colour wool = Colour::Hex(0xfff8ee);
    const Colour face = Colour::Hex(0xf0d3c2);
    p.NewPath();
    // Wool puffs take the place of a bust. Their centres sink with distance from the middle, from
    // y = 106.2 at x = 66 to 110.1 at x = 30, which rounds the shoulders. The large ellipse fills
    // the body below them.
    for (double x = 30; x <= 98; x += 12) {
        p.AddCircle(x, 106 + std::fabs(x - 64) * 0.12, 11);
    }
    p.AddEllipse(64, 128, 42, 24);
    p.Part(wool);
    for (const double side : {-1.0, 1.0}) {
        p.Ellipse(64 + side * 28, 69, 10, 5, side * -0.35);
        p.Part(face.Darker(0.08), 2.0);
    }
    DrawHead(p, face, 24, 27, 72);
    p.NewPath();
    for (int i = 0; i < 7; ++i) {
        // Angles run from pi to two pi in steps of 30 degrees. As y points down, that is the upper
        // half: the puffs go from (40, 56) over (64, 42) to (88, 56). The cap follows the head so
        // that the wool lies on the brow.
        const double a = M_PI + i * M_PI / 6;
        p.AddCircle(64 + std::cos(a) * 24, 56 + std::sin(a) * 14, 9);
    }
    p.AddEllipse(64, 50, 20, 10);
    p.Part(wool);
    DrawDotEyes(p, {.Spacing = 10, .Y = 70});
    DrawNose(p, 64, 80, 3.5, 3, Colour::Hex(0xd88a98));
    DrawCatMouth(p, 64, 85, 6);
    DrawCheeks(p, 17, 80, 4.5);
}

void DrawCow(Painter& p)
{
    const Colour white = Colour::Hex(0xfbf8f3);
    const Colour patch = Colour::Hex(0x3f3748);
    DrawBust(p, white);
    // The clip serves the chest here, not the head: an ellipse centred at y = 132 whose top is at
    // 98. It keeps the patch from spilling past the body.
    InsideHead(p, 40, 34, 132, [&] {
        p.Ellipse(40, 112, 12, 9, 0.4);
        p.Shade(patch);
        p.NewPath();
    });
    p.RoundedRect(58, 96, 12, 4, 2);
    p.Part(Colour::Hex(0xe8505b), 1.6);
    p.Circle(64, 105, 6);
    p.Part(Colour::Hex(0xffc93c), 1.8);
    p.Circle(64, 107, 1.6);
    p.Fill(kInk);
    p.NewPath();
    // Passing the same colour for outer and inner part turns this pair of ears into plain horns.
    DrawPointyEars(p, Colour::Hex(0xf5e6c8), Colour::Hex(0xf5e6c8), 0.42, 12, 5);
    for (const double side : {-1.0, 1.0}) {
        // Multiplying the tilt by side mirrors it along with the position. The head painted
        // afterwards hides the inner ends of the ears.
        p.Ellipse(64 + side * 32, 62, 11, 6, side * 0.3);
        p.Part(white);
        p.Ellipse(64 + side * 33, 62, 6, 3, side * 0.3);
        p.Shade(kPinkInner);
        p.NewPath();
    }
    DrawHead(p, white);
    InsideHead(p, kHeadR, kHeadR, kHeadY, [&] {
        p.Ellipse(82, 50, 13, 11, 0.5);
        p.Shade(patch);
        p.NewPath();
        p.Ellipse(40, 70, 8, 11, 0.2);
        p.Shade(patch);
        p.NewPath();
    });
    p.Ellipse(64, 84, 19, 11);
    p.Part(Colour::Hex(0xf7b5c4), 2.0);
    p.Ellipse(57, 84, 2.4, 3.4);
    p.Fill(kMouthDark);
    p.Ellipse(71, 84, 2.4, 3.4);
    p.Fill(kMouthDark);
    p.NewPath();
    DrawDotEyes(p, {.Spacing = 12.5, .Y = 64});
}

void DrawOctopus(Painter& p)
{
    const Colour skin = Colour::Hex(0xec70a9);
    // Centres of the tentacles, not their ends, matched by index with the angles below. Both lists
    // need the same length and order.
    const std::array<Point, 5> tips{Point{36, 98}, Point{49, 104}, Point{64, 106}, Point{79, 104},
                                    Point{92, 98}};
    const std::array<double, 5> angles{0.6, 0.25, 0, -0.25, -0.6};
    for (std::size_t i = 0; i < tips.size(); ++i) {
        p.Ellipse(tips[i].X, tips[i].Y, 7.5, 17, angles[i]);
        p.Part(skin.Darker(0.05));
        for (const double along : {4.0, 10.0}) {
            // Places suckers along the tentacle's own axis: a distance d down an ellipse turned by
            // angle a is offset by (-d sin a, d cos a). For the first tentacle, with a = 0.6 and d
            // = 10, the sucker lands near (30.4, 106.3).
            p.Circle(tips[i].X - std::sin(angles[i]) * along,
                     tips[i].Y + std::cos(angles[i]) * along, 2.2);
            p.Fill(skin.Lighter(0.45));
            p.NewPath();
        }
    }
    // The head reaches down to y = 95 and covers the tops of the tentacles, so it has to come
    // after them.
    DrawHead(p, skin, 32, 31, 64);
    for (const Point spot : {Point{48, 45}, Point{80, 47}, Point{66, 39}}) {
        p.Circle(spot.X, spot.Y, 3);
        p.Fill(skin.Lighter(0.3));
        p.NewPath();
    }
    DrawBigEyes(p, {.Spacing = 12, .Y = 66}, Colour::Hex(0x4ab3f0), 7);
    p.Ellipse(64, 81, 3.2, 3.8);
    p.Part(kMouthDark, 1.8);
    DrawCheeks(p, 22, 78, 5.5);
}

void DrawWhale(Painter& p)
{
    const Colour blue = Colour::Hex(0x5a9ae6);
    const Colour spout = Colour::Hex(0xa9e1ff);
    for (const double side : {-1.0, 1.0}) {
        p.Ellipse(64 + side * 9, 30, 5, 9, side * 0.6);
        p.Part(spout, 1.8);
    }
    p.RoundedRect(61, 30, 6, 14, 3);
    p.Part(spout, 1.8);
    DrawHead(p, blue, 38, 32, 78);
    InsideHead(p, 38, 32, 78, [&] {
        // The belly ellipse extends to y = 126, well past the head's lower end at 110, so the clip
        // gives it the body's own outline. The throat lines rely on the same trimming.
        p.Ellipse(64, 106, 34, 20);
        p.Shade(Colour::Hex(0xdcefff));
        p.NewPath();
        for (double x = 50; x <= 78; x += 7) {
            p.MoveTo(x, 92);
            p.LineTo(x, 112);
            p.Stroke(Colour::Hex(0xb7d6f5), 1.8);
            p.NewPath();
        }
    });
    DrawDotEyes(p, {.Spacing = 16, .Y = 72});
    DrawSmile(p, 64, 80, 9, 3.5);
    DrawCheeks(p, 26, 81, 5.5);
    for (const Point bubble : {Point{100, 46}, Point{106, 58}}) {
        // The height decides the size: the upper bubble at y = 46 gets radius 3, the lower one at
        // 58 gets 2.2.
        p.Circle(bubble.X, bubble.Y, bubble.Y < 50 ? 3 : 2.2);
        p.Part(spout, 1.4);
    }
}

void DrawBee(Painter& p)
{
    const Colour yellow = Colour::Hex(0xffc93c);
    const Colour dark = Colour::Hex(0x3a3046);
    // The wings come before both bust and head, so their roots disappear behind the body.
    for (const double side : {-1.0, 1.0}) {
        p.Ellipse(64 + side * 32, 56, 13, 9, side * 0.65);
        p.Part(Colour::Hex(0xe6f6ff), 2.0);
    }
    DrawBust(p, yellow);
    InsideHead(p, 40, 34, 132, [&] {
        for (const double y : {104.0, 118.0}) {
            // The stripes are plain bars 88 wide, shaped by the clip ellipse of 40 by 34 at y =
            // 132. At the upper edge of the first bar, y = 104, only about 45 units of it remain
            // visible.
            p.RoundedRect(20, y, 88, 7, 0);
            p.Shade(dark);
            p.NewPath();
        }
    });
    for (const double side : {-1.0, 1.0}) {
        p.MoveTo(64 + side * 8, 42);
        p.CurveTo(64 + side * 10, 34, 64 + side * 14, 28, 64 + side * 18, 26);
        p.Stroke(dark, 2.6);
        p.NewPath();
        p.Circle(64 + side * 18, 26, 4);
        p.Part(dark, 1.6);
    }
    DrawHead(p, yellow);
    DrawDotEyes(p, {.Spacing = 12, .Y = 66});
    DrawSmile(p, 64, 78, 6, 3);
    DrawCheeks(p, 21, 77, 5.5);
}

void DrawRobot(Painter& p)
{
    const Colour metal = Colour::Hex(0xbac7d8);
    const Colour screen = Colour::Hex(0x2d3452);
    const Colour glow = Colour::Hex(0x62f2e3);
    // Body and head are built from rounded rectangles instead of the shared bust and head shapes,
    // so their positions have to be kept in step by hand.
    p.RoundedRect(30, 100, 68, 40, 12);
    p.Part(metal.Darker(0.1));
    p.RoundedRect(50, 106, 28, 12, 4);
    p.Part(screen, 1.8);
    // Each pair holds an x position and a colour. All pairs must deduce to the same type for the
    // braced list to compile, so the number types have to stay uniform.
    for (const auto& light :
         {std::pair{56.0, 0xf25c54u}, std::pair{64.0, 0xffcb3du}, std::pair{72.0, 0x62f2e3u}}) {
        p.Circle(light.first, 112, 2.2);
        p.Fill(Colour::Hex(light.second));
        p.NewPath();
    }
    // The antenna starts at y = 42, just inside the head whose top is at 40, so the head painted
    // later hides the joint.
    p.MoveTo(64, 42);
    p.LineTo(64, 28);
    p.Stroke(kInk, 2.4);
    p.NewPath();
    p.Circle(64, 25, 5);
    p.Part(Colour::Hex(0xf25c54), 2.0);
    p.Gloss(62.5, 23.5, 2, 1.5, 0, 0.8);
    // Here x is the left edge, not the centre: the side pieces cover 26 to 34 and 94 to 102,
    // mirrored about 64. Each tucks one unit under the head, which spans 33 to 95.
    for (const double x : {26.0, 94.0}) {
        p.RoundedRect(x, 58, 8, 20, 3);
        p.Part(metal.Darker(0.15), 2.0);
    }
    p.RoundedRect(33, 40, 62, 56, 14);
    p.Part(metal);
    p.Gloss(46, 47, 10, 3.5, -0.1, 0.5);
    p.RoundedRect(40, 52, 48, 32, 9);
    p.Part(screen, 2.0);
    for (const double x : {52.0, 76.0}) {
        // A corner radius of 4.5 is half the width of 9, which rounds the ends of the eyes
        // completely.
        p.RoundedRect(x - 4.5, 59, 9, 12, 4.5);
        p.Fill(glow);
        p.NewPath();
        p.Circle(x + 1.5, 62, 1.5);
        p.Fill(kWhite.WithAlpha(0.9));
        p.NewPath();
    }
    p.MoveTo(58, 76);
    p.CurveTo(61, 79, 67, 79, 70, 76);
    p.Stroke(glow, 2.4);
    p.NewPath();
    for (const Point bolt : {Point{38, 46}, Point{90, 46}, Point{38, 90}, Point{90, 90}}) {
        p.Circle(bolt.X, bolt.Y, 1.8);
        p.Fill(metal.Darker(0.35));
        p.NewPath();
    }
    // The cheeks are set by hand in the narrow strip between the head's edges at 33 and 95 and the
    // screen's at 40 and 88.
    p.Ellipse(36.5, 74, 2.6, 2);
    p.Fill(kBlush);
    p.Ellipse(91.5, 74, 2.6, 2);
    p.Fill(kBlush);
    p.NewPath();
}

void DrawGhost(Painter& p)
{
    const Colour white = Colour::Hex(0xf6f2ff);
    // Only builds the path; the caller paints it. With y pointing down, the arc from pi to two pi
    // passes over the top, from (33, 66) through (64, 35) to (95, 66), and so meets both straight
    // sides.
    auto body = [&] {
        p.MoveTo(33, 104);
        p.LineTo(33, 66);
        p.Arc(64, 66, 31, M_PI, 2 * M_PI);
        p.LineTo(95, 104);
        const double wave = 62.0 / 4;
        // The hem runs from right to left in four scallops, each 15.5 wide. The first goes from x
        // = 95 to 79.5 and the last ends at 33, where the path began. Control points at y = 112
        // give a lowest point of 110.
        for (int i = 0; i < 4; ++i) {
            const double x = 95 - i * wave;
            p.CurveTo(x - wave * 0.2, 112, x - wave * 0.8, 112, x - wave, 104);
        }
        p.ClosePath();
    };
    body();
    p.Part(white);
    p.Gloss(50, 46, 11, 6, -0.4, 0.6);
    for (const double side : {-1.0, 1.0}) {
        p.Ellipse(64 + side * 33, 80, 5, 8, side * -0.6);
        p.Part(white, 2.0);
    }
    DrawDotEyes(p, {.Spacing = 11, .Y = 64, .Rx = 4.5, .Ry = 6.5});
    p.Ellipse(64, 80, 4, 5);
    p.Part(kMouthDark, 1.8);
    DrawCheeks(p, 20, 75, 5.5);
}

void DrawAlien(Painter& p)
{
    const Colour skin = Colour::Hex(0x9be06b);
    const Colour suit = Colour::Hex(0xd4dbec);
    DrawBust(p, suit, 100, 38);
    p.RoundedRect(50, 96, 28, 8, 4);
    p.Part(Colour::Hex(0x8b7ae0), 2.0);
    // The antennae start at y = 42, below the crown of the head at 38, and are painted first so
    // that the head covers their roots.
    for (const double side : {-1.0, 1.0}) {
        p.MoveTo(64 + side * 10, 42);
        p.CurveTo(64 + side * 12, 34, 64 + side * 18, 28, 64 + side * 22, 24);
        p.Stroke(skin.Darker(0.15), 2.6);
        p.NewPath();
        p.Circle(64 + side * 22, 24, 4.5);
        p.Part(Colour::Hex(0xff7fb1), 1.8);
    }
    // An egg-shaped head: broad brow, narrow chin.
    p.MoveTo(64, 38);
    // The outline goes clockwise from the crown, and the left half repeats the right with each x
    // replaced by 128 - x, so 88 pairs with 40. Edit both halves together to keep the head
    // symmetrical.
    p.CurveTo(88, 38, 98, 54, 96, 68);
    p.CurveTo(94, 84, 78, 98, 64, 98);
    p.CurveTo(50, 98, 34, 84, 32, 68);
    p.CurveTo(30, 54, 40, 38, 64, 38);
    p.ClosePath();
    p.Part(skin);
    p.Gloss(48, 47, 11, 5, -0.35, 0.45);
    for (const double side : {-1.0, 1.0}) {
        p.Ellipse(64 + side * 14, 68, 10, 6.5, side * -0.45);
        p.Shade(kInk.Lighter(0.05));
        p.NewPath();
        // The offsets of 3 here and -4 below are deliberately not multiplied by side: both eyes
        // carry their highlights in the same places, as if lit from one direction, while position
        // and tilt are mirrored.
        p.Ellipse(64 + side * 14 + 3, 65.5, 3.5, 2.2, side * -0.45);
        p.Fill(kWhite);
        p.NewPath();
        p.Circle(64 + side * 14 - 4, 70.5, 1.2);
        p.Fill(kWhite.WithAlpha(0.85));
        p.NewPath();
    }
    DrawSmile(p, 64, 84, 5, 2.5);
    DrawCheeks(p, 22, 81, 4.5);
}

void DrawDragon(Painter& p)
{
    const Colour scales = Colour::Hex(0x4fbe99);
    const Colour belly = Colour::Hex(0xfbe6b5);
    DrawBust(p, scales);
    p.Ellipse(64, 118, 16, 18);
    p.Part(belly);
    for (const double y : {106.0, 113.0}) {
        p.MoveTo(52, y);
        p.CurveTo(58, y + 2, 70, y + 2, 76, y);
        p.Stroke(belly.Darker(0.15), 1.5);
        p.NewPath();
    }
    for (const double dx : {-7.0, 0.0, 7.0}) {
        // Crest spikes: the middle tip is at y = 31 and the outer ones at 33.8, because the tip
        // drops by 0.4 for each unit away from the middle. Their bases at y = 42 are left for the
        // head to cover.
        p.RoundedPolygon({{64 + dx - 4, 42}, {64 + dx, 31 + std::fabs(dx) * 0.4}, {64 + dx + 4, 42}},
                         1.5);
        p.Part(Colour::Hex(0xf2745d), 1.8);
    }
    // The same helper draws both pairs: long narrow horns at the smaller angle first, then
    // shorter, wider ears further out. The head follows and hides the roots of both.
    DrawPointyEars(p, belly, belly.Darker(0.08), 0.5, 15, 5.5);
    DrawPointyEars(p, scales, scales.Lighter(0.35), 1.25, 11, 8);
    DrawHead(p, scales);
    p.Ellipse(64, 82, 16, 10.5);
    p.Part(scales.Lighter(0.3), 2.0);
    p.Ellipse(59, 80, 1.6, 2.2);
    p.Fill(kInk);
    p.Ellipse(69, 80, 1.6, 2.2);
    p.Fill(kInk);
    p.NewPath();
    DrawBigEyes(p, {.Spacing = 12.5, .Y = 63}, Colour::Hex(0xffc93c), 7);
    DrawSmile(p, 64, 86, 6, 2.5);
    // A single fang, right of the middle and pointing down to (68, 92). It follows the smile so
    // that it hangs over the mouth line.
    p.RoundedPolygon({{66, 88.5}, {70, 88}, {68, 92}}, 0.6);
    p.Part(kWhite, 1.2);
}

void DrawUnicorn(Painter& p)
{
    const Colour white = Colour::Hex(0xfdf7ff);
    const std::array<Colour, 4> rainbow{Colour::Hex(0xff8fb8), Colour::Hex(0xffc36b),
                                        Colour::Hex(0x8fd9f5), Colour::Hex(0xb897f0)};
    DrawBust(p, white);
    // Four mane locks go down the left side, 13 apart with radius 10, so each overlaps the one
    // above. They precede the head, which then covers their inner parts.
    for (std::size_t i = 0; i < rainbow.size(); ++i) {
        p.Circle(36 - i * 1.0, 50 + i * 13.0, 10);
        p.Part(rainbow[i]);
    }
    DrawPointyEars(p, white, kPinkInner, 0.72, 12, 8);
    DrawHead(p, white);
    p.RoundedPolygon({{57.5, 44}, {64, 14}, {70.5, 44}}, 2.5);
    p.Part(Colour::Hex(0xffd35c));
    for (const double y : {24.0, 31.0, 38.0}) {
        // The ridges widen with the horn, whose point is at y = 14: half the width is 0.21 times
        // the distance below it, about 2.1 at y = 24 and 5 at y = 38. That stays just within the
        // horn's sloping sides, and the 3 unit slant suggests a spiral.
        p.MoveTo(64 - (y - 14) * 0.21, y + 1.5);
        p.LineTo(64 + (y - 14) * 0.21, y - 1.5);
        p.Stroke(Colour::Hex(0xe8a93a), 1.6);
        p.NewPath();
    }
    // Bangs sweeping from the mane across the brow.
    p.NewPath();
    // These locks reuse the first two mane colours and follow the head and horn, so they fall in
    // front of the brow.
    p.AddCircle(44, 44, 9);
    p.AddCircle(53, 41, 7.5);
    p.Part(rainbow[0]);
    p.Circle(40, 58, 6.5);
    p.Part(rainbow[1]);
    p.Ellipse(64, 84, 14, 9);
    p.Part(Colour::Hex(0xfbdbe9), 2.0);
    p.Ellipse(59, 83, 1.4, 2);
    p.Fill(kInk.WithAlpha(0.7));
    p.Ellipse(69, 83, 1.4, 2);
    p.Fill(kInk.WithAlpha(0.7));
    p.NewPath();
    DrawDotEyes(p, {.Spacing = 12.5, .Y = 66});
    for (const double side : {-1.0, 1.0}) {
        p.MoveTo(64 + side * 16, 62);
        p.LineTo(64 + side * 19.5, 59.5);
        p.Stroke(kInk, 1.6);
        p.NewPath();
    }
    DrawCheeks(p, 21, 77, 5);
}

void DrawSlime(Painter& p)
{
    const Colour goo = Colour::Hex(0x5fd6c4);
    // One closed outline serves as head and body. It is mirrored about x = 64 and widens from 60
    // at y = 80 to 84 at y = 112; the last curve bulges down to y = 119.5 and returns to the
    // start.
    auto blob = [&] {
        p.MoveTo(22, 112);
        p.CurveTo(22, 96, 30, 90, 34, 80);
        p.CurveTo(36, 52, 48, 38, 64, 38);
        p.CurveTo(80, 38, 92, 52, 94, 80);
        p.CurveTo(98, 90, 106, 96, 106, 112);
        p.CurveTo(106, 122, 22, 122, 22, 112);
        p.ClosePath();
    };
    blob();
    p.Part(goo);
    p.Gloss(48, 50, 9, 5, -0.6, 0.8);
    p.Circle(82, 48, 2.5);
    p.Fill(kWhite.WithAlpha(0.7));
    p.NewPath();
    for (const Point bubble : {Point{44, 100}, Point{86, 96}, Point{70, 108}}) {
        p.Circle(bubble.X, bubble.Y, 2.8);
        p.Fill(goo.Lighter(0.4).WithAlpha(0.8));
        p.NewPath();
    }
    DrawDotEyes(p, {.Spacing = 12, .Y = 70, .Rx = 4.5, .Ry = 5.8});
    DrawOpenMouth(p, 64, 81, 6, 5);
    DrawCheeks(p, 22, 82, 5.5);
}

void DrawYeti(Painter& p)
{
    const Colour fur = Colour::Hex(0xeef3ff);
    const Colour face = Colour::Hex(0x86a8ec);
    // Builds a round path with a tufted edge and leaves the painting to the caller. Tufts have
    // radius 7, so neighbours must be less than 14 apart: 18 of them on radius 31 are about 10.8
    // apart. Fewer tufts or a larger radius can open gaps, and the added disc fills the middle.
    auto shaggy = [&](double cy, double r, int tufts) {
        p.NewPath();
        for (int i = 0; i < tufts; ++i) {
            const double a = i * 2 * M_PI / tufts;
            p.AddCircle(64 + std::cos(a) * r, cy + std::sin(a) * r, 7);
        }
        p.AddCircle(64, cy, r);
    };
    DrawBust(p, fur);
    DrawPointyEars(p, Colour::Hex(0xcfd6e6), Colour::Hex(0xcfd6e6), 0.9, 12, 6, 66, 32);
    shaggy(66, 31, 18);
    p.Part(fur);
    p.Ellipse(64, 72, 21, 19);
    p.Part(face, 2.0);
    p.NewPath();
    // The fringe sits at y = 53, exactly the top of the blue face, so its lower half hangs over
    // the forehead. Shading it in the fur colour blends it into the surrounding coat.
    for (const double dx : {-8.0, 0.0, 8.0}) {
        p.AddEllipse(64 + dx, 53, 6, 5);
    }
    p.Shade(fur);
    p.NewPath();
    DrawDotEyes(p, {.Spacing = 9, .Y = 67});
    DrawOpenMouth(p, 64, 77, 8, 5);
    for (const double side : {-1.0, 1.0}) {
        // Small fangs hang from the top of the open mouth, with their points inclined neither by
        // angle nor by transform but through mirrored x values; they must follow the mouth to stay
        // visible.
        p.RoundedPolygon({{64 + side * 5.5, 77.5}, {64 + side * 2, 77.8}, {64 + side * 3.8, 81.5}},
                         0.6);
        p.Part(kWhite, 1.0);
    }
    DrawCheeks(p, 14.5, 76, 3.8);
}

void DrawHedgehog(Painter& p)
{
    const Colour spines = Colour::Hex(0x7a5a4c);
    const Colour face = Colour::Hex(0xf4d2ae);
    p.NewPath();
    for (int i = 0; i < 11; ++i) {
        // Eleven spines fan from 171 to 369 degrees, dividing by 10 because eleven spines have ten
        // gaps. Number 5 points straight up, with its tip at (64, 28) and its base around (64,
        // 44).
        const double a = M_PI * 0.95 + i * (M_PI * 1.1) / 10;
        const double tx = 64 + std::cos(a) * 46;
        const double ty = 72 + std::sin(a) * 44;
        const double bx = 64 + std::cos(a) * 28;
        const double by = 72 + std::sin(a) * 28;
        // A vector of length 9 at right angles to the spine, used to set the two base corners. For
        // the upright spine it is (9, 0), giving corners at x = 55 and 73.
        const double nx = -std::sin(a) * 9;
        const double ny = std::cos(a) * 9;
        // Ends the previous triangle's subpath and leaves no current point, so the following line
        // call acts as a move. Without it, a stray line would link each spine to the next.
        cairo_new_sub_path(p.Context());
        p.LineTo(bx - nx, by - ny);
        p.LineTo(tx, ty);
        p.LineTo(bx + nx, by + ny);
        p.ClosePath();
    }
    // The body ellipse joins the same path and covers the spine bases, so the whole coat is
    // painted as one shape.
    p.AddEllipse(64, 74, 36, 32);
    // Round joins keep the outline from running far beyond the narrow tips, as mitred corners
    // would.
    cairo_set_line_join(p.Context(), CAIRO_LINE_JOIN_ROUND);
    p.Part(spines);
    // The bust follows the spines here, so that the coat lies behind the body as well as behind
    // the face.
    DrawBust(p, face, 100, 34);
    DrawRoundEars(p, face, kPinkInner, 0.95, 6.5, 74, 26);
    p.Ellipse(64, 78, 26, 23);
    p.Part(face);
    p.Gloss(54, 64, 9, 4, -0.3, 0.4);
    DrawDotEyes(p, {.Spacing = 10.5, .Y = 74});
    p.Circle(64, 83, 3.5);
    p.Part(kInk.Lighter(0.1), 1.4);
    DrawSmile(p, 64, 88, 4, 2);
    DrawCheeks(p, 18, 84, 4.5);
    // An autumn leaf caught on the spines.
    DrawLeaf(p, 80, 42, 15, 4.5, -0.9, Colour::Hex(0xf28b3c));
}

// The array's element type and length are deduced from the rows, so a new creature needs only its
// function above and one row here. Callers see the rows in this order.
const std::array kCreatures{
    Creature{"fox", DrawFox},
    Creature{"cat", DrawCat},
    Creature{"bear", DrawBear},
    Creature{"bunny", DrawBunny},
    Creature{"frog", DrawFrog},
    Creature{"owl", DrawOwl},
    Creature{"panda", DrawPanda},
    Creature{"penguin", DrawPenguin},
    Creature{"pig", DrawPig},
    Creature{"koala", DrawKoala},
    Creature{"mouse", DrawMouse},
    Creature{"lion", DrawLion},
    Creature{"tiger", DrawTiger},
    Creature{"monkey", DrawMonkey},
    Creature{"dog", DrawDog},
    Creature{"chick", DrawChick},
    Creature{"raccoon", DrawRaccoon},
    Creature{"sheep", DrawSheep},
    Creature{"cow", DrawCow},
    Creature{"octopus", DrawOctopus},
    Creature{"whale", DrawWhale},
    Creature{"bee", DrawBee},
    Creature{"robot", DrawRobot},
    Creature{"ghost", DrawGhost},
    Creature{"alien", DrawAlien},
    Creature{"dragon", DrawDragon},
    Creature{"unicorn", DrawUnicorn},
    Creature{"slime", DrawSlime},
    Creature{"yeti", DrawYeti},
    Creature{"hedgehog", DrawHedgehog},
};

}  // namespace

// The span refers to the static table without copying it, so it stays valid while the program runs
// and the caller has nothing to free.
std::span<const Creature> Creatures()
{
    return kCreatures;
}

}  // namespace Tazmerin::Tools
