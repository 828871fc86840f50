/*
 * Draws images through a borrowed graphics by setting its colour state for one call and then
 * putting it back. Most functions check their pointers, open a ColorBracket, and pick the
 * Graphics3D overload when the graphics is one, or the framework's otherwise. The alpha variants
 * turn the alpha into a white colour of that opacity and join the coloured path. The last part is
 * separate: it converts pixels between RGB and hue, saturation and intensity to build a recoloured
 * copy of an image.
 */
#include "media/ImageDrawing.h"

#include <algorithm>
#include <cmath>

#include "media/ExtendedMemoryImage.h"
#include "media/Graphics3D.h"
#include "media/ImageLock.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"

namespace tovak::popcap {

using Sexy::Graphics3D;
using Sexy::MeshTriVertex;

namespace {

// Saves draw mode, colourising and colour (and the clip), sets the draw mode and, for a colour
// other than opaque white, colourises with it.
class ColorBracket {
public:
    // Reads through g at once, so callers check for null before opening one. Opaque white leaves
    // the caller's colourising and colour in force: a graphics already colourising in red still
    // tints the image red. With always_set_color the colour is stored even then, so the image is
    // drawn in plain white whether or not colourising was on.
    ColorBracket(Graphics* g, const Color& color, int draw_mode, bool always_set_color = false)
        : g_(g), mode_(g->mDrawMode), colorize_(g->mColorizeImages), color_(g->mColor), clip_(g->mClipRect)
    {
        g->mDrawMode = draw_mode;
        // Compares the alpha as well, so white at alpha 128 does not count as white and its
        // transparency is applied.
        const bool white = color.ToInt() == 0xFFFFFFFFu;
        if (always_set_color)
            g->mColor = color;
        if (!white) {
            g->mColorizeImages = true;
            g->mColor = color;
        }
    }
    // The clip is restored even though the constructor leaves it alone, because the clipped
    // functions change it after opening the bracket.
    ~ColorBracket()
    {
        g_->mDrawMode = mode_;
        g_->mColorizeImages = colorize_;
        g_->mColor = color_;
        g_->mClipRect = clip_;
    }

private:
    Graphics* g_;
    int mode_;
    bool colorize_;
    Color color_;
    Sexy::Rect clip_;
};

// Null for a null or plain graphics. The cast is needed to reach the Graphics3D drawing calls,
// which make that graphics current on its image; calls through a Graphics pointer skip that step.
Graphics3D* as3d(Graphics* g) { return dynamic_cast<Graphics3D*>(g); }

Rect whole(Image* image) { return Rect(0, 0, image->mWidth, image->mHeight); }

// Adding 0.5 rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255. Nothing
// is limited here, so 2.0 would give 510; the callers that cap alpha at 1 do so beforehand.
int truncate_alpha(float alpha) { return static_cast<int>(alpha * 255.0f + 0.5f); }

void draw_f(Graphics* g, Image* image, float x, float y, const Rect& src)
{
    // A plain graphics has no float positions, so the fraction is dropped downwards: 3.7 becomes 3
    // and -0.5 becomes -1.
    if (Graphics3D* g3 = as3d(g))
        g3->DrawImageF(image, x, y, src);
    else
        g->DrawImage(image, static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), src);
}

void rotated(Image* image, Graphics* g, float x, float y, const Color& color, float angle, float cx, float cy,
             int draw_mode)
{
    Graphics3D* g3 = as3d(g);
    if (!image || !g3)
        return;
    ColorBracket bracket(g, color, draw_mode);
    // The sign is flipped because DrawImageRotatedF turns counter-clockwise; a positive angle
    // given to the functions here therefore turns the image clockwise on screen.
    g3->DrawImageRotatedF(image, x, y, -angle, cx, cy);
}

} // namespace

Color alpha_color(float alpha) { return Color(255, 255, 255, truncate_alpha(alpha)); }

// Alpha 1 becomes opaque white, so the graphics' own colour settings stay in force, while the draw
// mode is 0 for the call.
void draw_image(Image* image, Graphics* g, int x, int y) { draw_image_alpha(image, g, x, y, 1.0f, 0); }

void draw_image(const std::shared_ptr<Image>& image, Graphics* g, int x, int y) { draw_image(image.get(), g, x, y); }

void draw_image_alpha(Image* image, Graphics* g, int x, int y, float alpha, int draw_mode)
{
    // Written as a negated comparison so that a NaN alpha is rejected along with zero and negative
    // ones.
    if (!image || !g || !(alpha > 0))
        return;
    draw_image_colored(image, g, x, y, alpha_color(std::min(alpha, 1.0f)), draw_mode);
}

void draw_image_colored(Image* image, Graphics* g, int x, int y, const Color& color, int draw_mode)
{
    if (!image || !g)
        return;
    ColorBracket bracket(g, color, draw_mode);
    if (Graphics3D* g3 = as3d(g))
        g3->DrawImage(image, x, y);
    else
        g->DrawImage(image, x, y);
}

// Differs from the integer overload in going through draw_f, so on a Graphics3D the fraction of
// the position is kept. The argument types alone choose between the two.
void draw_image_colored(Image* image, Graphics* g, float x, float y, const Color& color, int draw_mode)
{
    if (!image || !g)
        return;
    ColorBracket bracket(g, color, draw_mode);
    draw_f(g, image, x, y, whole(image));
}

void draw_image_region_colored(Image* image, Graphics* g, float x, float y, const Rect& src, const Color& color,
                               int draw_mode)
{
    if (!image || !g)
        return;
    ColorBracket bracket(g, color, draw_mode);
    draw_f(g, image, x, y, src);
}

void draw_image_stretched(Image* image, Graphics* g, int x, int y, int width, int height)
{
    // Opens no bracket: the image is drawn with whatever draw mode and colour the graphics has.
    // Only zero sizes are stopped; negative ones are passed on.
    if (!image || !g || width == 0 || height == 0)
        return;
    if (Graphics3D* g3 = as3d(g))
        g3->DrawImage(image, x, y, width, height);
    else
        g->DrawImage(image, x, y, width, height);
}

void draw_image_scaled_colored(Image* image, Graphics* g, int x, int y, const Color& color, float scale_x,
                               float scale_y, int draw_mode)
{
    if (!image || !g || !(scale_x > 0) || !(scale_y > 0))
        return;
    // At scale 1 the plain draw avoids the stretching call. It opens its own bracket, so this
    // return comes before the one below.
    if (scale_x == 1 && scale_y == 1) {
        draw_image_colored(image, g, x, y, color, draw_mode);
        return;
    }
    ColorBracket bracket(g, color, draw_mode);
    // Rounds to the nearest pixel: a width of 33 at scale 0.5 gives 16.5 + 0.5 = 17. The corner
    // (x, y) stays put, so the image grows right and down.
    const int w = static_cast<int>(scale_x * static_cast<float>(image->mWidth) + 0.5f);
    const int h = static_cast<int>(scale_y * static_cast<float>(image->mHeight) + 0.5f);
    const Rect dest(x, y, w, h);
    if (Graphics3D* g3 = as3d(g))
        g3->DrawImage(image, dest, whole(image));
    else
        g->DrawImage(image, dest, whole(image));
}

void draw_image_scaled_alpha(Image* image, Graphics* g, int x, int y, float alpha, float scale_x, float scale_y,
                             int draw_mode)
{
    // The image and the graphics are checked by the function called below.
    if (!(alpha > 0) || !(scale_x > 0) || !(scale_y > 0))
        return;
    draw_image_scaled_colored(image, g, x, y, alpha_color(std::min(alpha, 1.0f)), scale_x, scale_y, draw_mode);
}

void draw_image_rotated_colored(Image* image, Graphics* g, float x, float y, const Color& color, float angle,
                                float centre_x, float centre_y, int draw_mode)
{
    rotated(image, g, x, y, color, angle, centre_x, centre_y, draw_mode);
}

void draw_image_rotated_alpha(Image* image, Graphics* g, float x, float y, float alpha, float angle, float centre_x,
                              float centre_y, int draw_mode)
{
    if (!(alpha > 0))
        return;
    rotated(image, g, x, y, alpha_color(std::min(alpha, 1.0f)), angle, centre_x, centre_y, draw_mode);
}

void draw_image_rotated_centered(Image* image, Graphics* g, float x, float y, const Color& color, float angle,
                                 int draw_mode)
{
    // The size is read before rotated() makes its own checks, so null has to be caught here.
    if (!image)
        return;
    // The pivot is relative to the image's corner and may fall between pixels: a width of 33 gives
    // 16.5. (x, y) remains the corner of the unrotated image, not its centre.
    rotated(image, g, x, y, color, angle, static_cast<float>(image->mWidth) * 0.5f,
            static_cast<float>(image->mHeight) * 0.5f, draw_mode);
}

void draw_image_rotated_centered_alpha(Image* image, Graphics* g, float x, float y, float alpha, float angle,
                                       int draw_mode)
{
    if (!image || !(alpha > 0))
        return;
    draw_image_rotated_centered(image, g, x, y, alpha_color(std::min(alpha, 1.0f)), angle, draw_mode);
}

void draw_image_transformed(Image* image, Graphics* g, float x, float y, float scale_x, float scale_y,
                            const Color& color, int draw_mode)
{
    Graphics3D* g3 = as3d(g);
    if (!image || !g3)
        return;
    ColorBracket bracket(g, color, draw_mode, true);
    const float w = static_cast<float>(image->mWidth), h = static_cast<float>(image->mHeight);
    // DrawImageMatrix centres the image on the origin, so half of the scaled size is added to
    // bring its top-left corner to (x, y). A 40 by 20 image at scale 2 is shifted by (40, 20). The
    // shift already uses the scaled size, so it must not be scaled again.
    const Sexy::SexyMatrix3 m = Sexy::SexyMatrix3::translation(x, y) *
                                Sexy::SexyMatrix3::translation(scale_x * w * 0.5f, scale_y * h * 0.5f) *
                                Sexy::SexyMatrix3::scaling(scale_x, scale_y);
    // The position is already in the matrix; passing x and y here as well would add it twice.
    g3->DrawImageMatrix(image, m, 0, 0);
}

void draw_image_matrix_colored(Image* image, Graphics* g, const Sexy::SexyMatrix3& matrix, const Color& color,
                               int draw_mode)
{
    Graphics3D* g3 = as3d(g);
    if (!image || !g3)
        return;
    ColorBracket bracket(g, color, draw_mode, true);
    g3->DrawImageMatrix(image, matrix, 0, 0);
}

void draw_image_quad(Image* image, Graphics* g, const float (&p)[4][2], const Color& color, int draw_mode)
{
    Graphics3D* g3 = as3d(g);
    if (!image || !g3)
        return;
    ColorBracket bracket(g, color, draw_mode);
    const uint32_t c = color.ToInt();
    auto vertex = [&](int i, float u, float v) {
        MeshTriVertex m;
        m.x = p[i][0];
        m.y = p[i][1];
        // Both sets of texture coordinates get the same values, so a second texture would line up
        // with the first.
        m.u = m.u2 = u;
        m.v = m.v2 = v;
        m.color = c;
        return m;
    };
    // The triangles share the diagonal from p0 to p2 and together cover the quad. They wind in
    // opposite directions, so drawing both relies on neither side being culled.
    const MeshTriVertex tris[2][3] = {{vertex(0, 0, 0), vertex(1, 1, 0), vertex(2, 1, 1)},
                                      {vertex(0, 0, 0), vertex(3, 0, 1), vertex(2, 1, 1)}};
    g3->DrawTrianglesTex(image, tris, 2);
}

void draw_image_quad_alpha(Image* image, Graphics* g, const float (&points)[4][2], float alpha, int draw_mode)
{
    draw_image_quad(image, g, points, alpha_color(alpha), draw_mode);
}

void draw_image_region_clipped(Image* image, Graphics* g, float x, float y, const Rect& src, const Rect& clip,
                               const Color& color, int draw_mode)
{
    if (!image || !g)
        return;
    ColorBracket bracket(g, color, draw_mode);
    // Has to follow the bracket, which saved the caller's clip and restores it on return.
    g->SetClipRect(clip);
    draw_f(g, image, x, y, src);
}

void draw_image_rect_clipped(Image* image, Graphics* g, const Rect& dest, const Rect& src, const Rect& clip,
                             const Color& color, int draw_mode)
{
    if (!image || !g)
        return;
    ColorBracket bracket(g, color, draw_mode);
    g->SetClipRect(clip);
    if (Graphics3D* g3 = as3d(g))
        g3->DrawImage(image, dest, src);
    else
        g->DrawImage(image, dest, src);
}

void draw_image_region(Image* image, Graphics* g, int x, int y, const Rect& src, const Color& color, int draw_mode)
{
    if (!image || !g)
        return;
    ColorBracket bracket(g, color, draw_mode);
    // The destination takes the source's size, so the region is drawn unscaled.
    const Rect dest(x, y, src.mWidth, src.mHeight);
    if (Graphics3D* g3 = as3d(g))
        g3->DrawImage(image, dest, src);
    else
        g->DrawImage(image, dest, src);
}

void draw_image_region_stretched(Image* image, Graphics* g, int x, int y, const Rect& src, const Color& color,
                                 int draw_mode)
{
    if (!image || !g)
        return;
    ColorBracket bracket(g, color, draw_mode);
    // The destination takes the size of the whole image: a 10 by 10 region of a 100 by 50 image is
    // enlarged to 100 by 50.
    const Rect dest(x, y, image->mWidth, image->mHeight);
    if (Graphics3D* g3 = as3d(g))
        g3->DrawImage(image, dest, src);
    else
        g->DrawImage(image, dest, src);
}

void fill_image_rect(Sexy::MemoryImage* image, const Rect& rect, const Color& color)
{
    if (!image)
        return;
    // A temporary graphics is used, so no caller's colour or clip is involved.
    Graphics g(image);
    g.SetColor(color);
    g.FillRect(rect);
}

// Intensity is the mean of the channels, and saturation is how far the smallest lies below that
// mean. Pure green (0, 255, 0) has intensity 85 and saturation 1; the cosine is -255 / 2 / 255 =
// -0.5, an angle of a third of a turn, so the hue is 1/3.
void rgb_to_hsi(double (&hsi)[3], const double (&rgb)[3])
{
    const double r = rgb[0], g = rgb[1], b = rgb[2];
    const double m = std::min({r, g, b});
    const double i = (r + g + b) / 3;
    // Black has intensity 0 and would divide by zero.
    const double s = i > 0 ? 1 - m / i : 0;
    double h = 0;
    // Greys have no hue; they keep 0.
    if (s != 0) {
        const double den = std::sqrt((g - b) * (r - b) + (r - g) * (r - g));
        // Rounding can push the quotient just past 1 or -1, where acos gives NaN.
        const double c = den > 0 ? std::clamp(((r - b) + (r - g)) / 2 / den, -1.0, 1.0) : 1.0;
        h = std::acos(c);
        // acos covers just half a turn; colours with more blue than green lie in the other half.
        // Blue gives 1/3 from acos and becomes 2/3.
        if (g < b)
            h = 6.2831855f - h;
        h = h / 6.2831855f;
    }
    hsi[0] = h;
    hsi[1] = s;
    hsi[2] = i;
}

// Works out each channel's share of the total, with the shares adding up to 1, then multiplies by
// three times the intensity. Each third of the hue circle has its own smallest channel, computed
// from the saturation alone. Hue 0, saturation 1, intensity 85 gives shares 1, 0, 0 and so (255,
// 0, 0).
void hsi_to_rgb(double (&rgb)[3], const double (&hsi)[3])
{
    const double H = hsi[0], S = hsi[1], I = hsi[2];
    const double two_pi = 6.2831855f, third_pi = 1.0471976f;
    // h must lie within 0 to 1/3: the angle in the divisor then stays within 60 degrees of zero
    // and its cosine does not drop below about 0.5.
    auto f = [&](double h) { return (1 + S * std::cos(two_pi * h) / std::cos(third_pi - two_pi * h)) / 3; };
    double r, g, b;
    if (H < 1.0 / 3) {
        b = (1 - S) / 3;
        r = f(H);
        g = 1 - (r + b);
    } else if (H < 2.0 / 3) {
        const double h = H - 1.0 / 3;
        r = (1 - S) / 3;
        g = f(h);
        b = 1 - (r + g);
    } else {
        const double h = H - 2.0 / 3;
        g = (1 - S) / 3;
        b = f(h);
        r = 1 - (g + b);
    }
    rgb[0] = 3 * I * r;
    rgb[1] = 3 * I * g;
    rgb[2] = 3 * I * b;
}

std::shared_ptr<Sexy::ExtendedMemoryImage> adjust_hsi(Image* image, double dh, double ds, double di)
{
    // Null is returned just for a missing or empty image; a failed lock below still returns the
    // new image, without the converted pixels.
    if (!image || image->mWidth <= 0 || image->mHeight <= 0)
        return nullptr;
    auto out = std::make_shared<Sexy::ExtendedMemoryImage>();
    out->Create(image->mWidth, image->mHeight);
    Image::Lock from(*image, Rect(0, 0, image->mWidth, image->mHeight), Sexy::LOCK_READ_ONLY);
    Image::Lock to(*out, Rect(0, 0, out->mWidth, out->mHeight), Sexy::LOCK_WRITE);
    if (!from.locked() || !to.locked())
        return out;
    for (int y = 0; y < image->mHeight; ++y) {
        const uint32_t* src = from.row(y);
        uint32_t* dst = to.row(y);
        for (int x = 0; x < image->mWidth; ++x) {
            const uint32_t p = src[x];
            const uint32_t a = p >> 24;
            if (a == 0) {
                dst[x] = p;
                continue;
            }
            // Black stays black even when the intensity is raised; the conversion would turn it
            // into a grey.
            if ((p & 0xFFFFFF) == 0) {
                dst[x] = a << 24;
                continue;
            }
            const double rgb[3] = {double((p >> 16) & 0xFF), double((p >> 8) & 0xFF), double(p & 0xFF)};
            double hsi[3];
            rgb_to_hsi(hsi, rgb);
            hsi[0] += dh;
            // Wraps by one turn at most: 0.9 + 0.3 = 1.2 becomes 0.2, so shifts should stay within
            // -1 to 1. A hue of exactly 1 is left alone and converts like 0.
            if (hsi[0] < 0)
                hsi[0] += 1;
            else if (hsi[0] > 1)
                hsi[0] -= 1;
            hsi[1] = std::clamp(hsi[1] + ds, 0.0, 255.0);
            hsi[2] = std::clamp(hsi[2] + di, 0.0, 255.0);
            double out_rgb[3];
            hsi_to_rgb(out_rgb, hsi);
            uint32_t c[3];
            for (int k = 0; k < 3; ++k) {
                // The first limit keeps the conversion to int in range, since casting a larger
                // double is undefined; the second fits the channel into a byte. Pure red raised by
                // 85 in intensity comes out as 510 and is stored as 255. The cast drops the
                // fraction, so channels are rounded down.
                const double v = std::isfinite(out_rgb[k]) ? out_rgb[k] : 0.0;
                c[k] = static_cast<uint32_t>(std::clamp(static_cast<int>(std::clamp(v, -1e6, 1e6)), 0, 255));
            }
            dst[x] = a << 24 | c[0] << 16 | c[1] << 8 | c[2];
        }
    }
    return out;
}

} // namespace tovak::popcap
