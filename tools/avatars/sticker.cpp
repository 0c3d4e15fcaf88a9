/*
 * Turns finished art into a sticker by widening its alpha into an outline, then painting shadow,
 * border and art onto the target in that order, each over the one before. Growing and blurring
 * work on plain grids of numbers, and MaskOf turns the results back into surfaces cairo can paint
 * through. The art has to be a square ARGB32 image with a clear margin, because growth past its
 * edge is cut off.
 */
#include "sticker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tazmerin::Tools {

namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// A coverage map (0..1 per pixel) of one square picture.
struct Coverage {
    int Size = 0;
    std::vector<double> Values;

    double At(int x, int y) const
    {
        // Beyond the edge counts as empty, so the filters need no special case at the border.
        if (x < 0 || y < 0 || x >= Size || y >= Size) {
            return 0;
        }
        return Values[static_cast<std::size_t>(y * Size + x)];
    }
};

Coverage AlphaOf(cairo_surface_t* art)
{
    cairo_surface_flush(art);
    const int size = cairo_image_surface_get_width(art);
    const int stride = cairo_image_surface_get_stride(art);
    const unsigned char* data = cairo_image_surface_get_data(art);
    Coverage alpha{size, std::vector<double>(static_cast<std::size_t>(size * size))};
    for (int y = 0; y < size; ++y) {
        // ARGB32 pixels are native-endian words with alpha in the top byte, so the shift works for
        // either byte order. The stride counts bytes, not pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < size; ++x) {
            alpha.Values[static_cast<std::size_t>(y * size + x)] = (row[x] >> 24) / 255.0;
        }
    }
    return alpha;
}

// Grows the covered area by `radius` pixels with an antialiased round brush: each pixel takes
// the strongest neighbour, weighted by how far inside the brush that neighbour lies.
Coverage Dilate(const Coverage& alpha, double radius)
{
    const int reach = static_cast<int>(std::ceil(radius + 1));
    Coverage grown{alpha.Size, std::vector<double>(alpha.Values.size(), 0.0)};
    for (int y = 0; y < alpha.Size; ++y) {
        for (int x = 0; x < alpha.Size; ++x) {
            double best = 0;
            for (int dy = -reach; dy <= reach && best < 1; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    // For radius 3.5 the weight is 1 up to distance 3, 0.4 at 3.6 and 0 from 4 on,
                    // so a reach of 5 covers the whole brush.
                    const double weight = std::clamp(radius + 0.5 - std::hypot(dx, dy), 0.0, 1.0);
                    best = std::max(best, alpha.At(x + dx, y + dy) * weight);
                }
            }
            grown.Values[static_cast<std::size_t>(y * alpha.Size + x)] = best;
        }
    }
    return grown;
}

// Three box blurs, close to a gaussian.
Coverage Blur(Coverage coverage, int radius)
{
    for (int pass = 0; pass < 3; ++pass) {
        for (const bool horizontal : {true, false}) {
            // Each step reads one grid and fills another, since blurring in place would feed
            // averaged values back in. With radius 1 the three passes spread a pixel by up to 3
            // along each axis.
            Coverage next{coverage.Size, std::vector<double>(coverage.Values.size(), 0.0)};
            for (int y = 0; y < coverage.Size; ++y) {
                for (int x = 0; x < coverage.Size; ++x) {
                    double sum = 0;
                    for (int d = -radius; d <= radius; ++d) {
                        sum += horizontal ? coverage.At(x + d, y) : coverage.At(x, y + d);
                    }
                    next.Values[static_cast<std::size_t>(y * coverage.Size + x)] =
                        sum / (2 * radius + 1);
                }
            }
            coverage = std::move(next);
        }
    }
    return coverage;
}

Surface MaskOf(const Coverage& coverage, int offsetY)
{
    Surface mask(cairo_image_surface_create(CAIRO_FORMAT_A8, coverage.Size, coverage.Size));
    cairo_surface_flush(mask.get());
    const int stride = cairo_image_surface_get_stride(mask.get());
    unsigned char* data = cairo_image_surface_get_data(mask.get());
    for (int y = 0; y < coverage.Size; ++y) {
        for (int x = 0; x < coverage.Size; ++x) {
            // Row y reads y minus the offset, so a positive offset moves the picture down and
            // leaves empty rows on top.
            data[y * stride + x] =
                static_cast<unsigned char>(std::lround(coverage.At(x, y - offsetY) * 255));
        }
    }
    // The pixels were written behind cairo's back, so it must be told before the mask is used.
    cairo_surface_mark_dirty(mask.get());
    return mask;
}

}  // namespace

void PaintSticker(cairo_t* target, cairo_surface_t* art, const Colour& border, double width)
{
    const Coverage outline = Dilate(AlphaOf(art), width);
    // Blur works on its own copy, so the sharp outline is still there for the border.
    const Surface shadow = MaskOf(Blur(outline, 1), 2);
    cairo_set_source_rgba(target, 0.04, 0.02, 0.08, 0.45);
    cairo_mask_surface(target, shadow.get(), 0, 0);
    const Surface cut = MaskOf(outline, 0);
    cairo_set_source_rgba(target, border.R, border.G, border.B, border.A);
    cairo_mask_surface(target, cut.get(), 0, 0);
    cairo_set_source_surface(target, art, 0, 0);
    cairo_paint(target);
}

}  // namespace Tazmerin::Tools
