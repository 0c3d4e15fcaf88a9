// The parts the avatar creatures are assembled from: a bust, ears, eyes, noses, mouths and a
// few accessories, all on one 128-pixel layout.
#pragma once

#include "painter.h"

namespace Tazmerin::Tools {

inline constexpr int kAvatarSize = 128;
inline constexpr double kCentre = 64;
// The round frame every creature is cut to; it gives the bust its rounded bottom.
inline constexpr double kInnerRadius = 54.5;
// Width of the sticker border around the creature.
inline constexpr double kStickerBorder = 3.5;
// Where a typical head sits: a little below the centre, leaving room for ears and hats.
inline constexpr double kHeadX = 64;
inline constexpr double kHeadY = 68;
inline constexpr double kHeadR = 30;

inline const Colour kWhite = Colour::Hex(0xfffdf8);
inline const Colour kBlush = Colour::Hex(0xff7b9c, 0.45);
inline const Colour kPinkInner = Colour::Hex(0xf7a1b8);
inline const Colour kTongue = Colour::Hex(0xf06b86);
inline const Colour kMouthDark = Colour::Hex(0x5a1f38);

// Shoulders at the bottom of the badge.
void DrawBust(Painter& p, const Colour& colour, double top = 98, double halfWidth = 40);

// Two ears, mirrored about the head's centre line. `angle` is the direction of the right ear
// from straight up, in radians.
void DrawPointyEars(Painter& p, const Colour& colour, const Colour& inner, double angle,
                    double length, double width, double cy = kHeadY, double r = kHeadR);
void DrawRoundEars(Painter& p, const Colour& colour, const Colour& inner, double angle,
                   double size, double cy = kHeadY, double r = kHeadR);

struct EyeStyle {
    double Spacing = 12;  // half the distance between the eyes
    double Y = kHeadY - 2;
    double Rx = 4.2;
    double Ry = 5.2;
};
// Glossy dark eyes with two white highlights each.
void DrawDotEyes(Painter& p, const EyeStyle& style);
// Big eyes: a white ball, a coloured iris and a pupil.
void DrawBigEyes(Painter& p, const EyeStyle& style, const Colour& iris, double ballRadius);
// Closed, smiling eyes.
void DrawHappyEyes(Painter& p, const EyeStyle& style);
// One glossy dark eye at a point (the mirrored forms above use it; odd creatures too).
void DrawDotEye(Painter& p, double x, double y, double rx, double ry);

void DrawCheeks(Painter& p, double spacing = 20, double y = kHeadY + 10, double r = 5.5,
                const Colour& colour = kBlush);

void DrawSmile(Painter& p, double x, double y, double halfWidth, double depth = 4);
// The "w" mouth of cats and mice.
void DrawCatMouth(Painter& p, double x, double y, double halfWidth);
// An open laughing mouth with a tongue.
void DrawOpenMouth(Painter& p, double x, double y, double halfWidth, double depth);
// A rounded, downward-pointing nose.
void DrawNose(Painter& p, double x, double y, double halfWidth, double height,
              const Colour& colour);
void DrawWhiskers(Painter& p, double x, double y, double spread);

// Accessories.
void DrawPartyHat(Painter& p, double x, double baseY, double height, const Colour& colour,
                  const Colour& stripe, double tilt);
void DrawCrown(Painter& p, double x, double baseY, double width);
void DrawBow(Painter& p, double x, double y, double size, const Colour& colour);
void DrawScarf(Painter& p, const Colour& colour, const Colour& stripe, double y = 97);

}  // namespace Tazmerin::Tools
