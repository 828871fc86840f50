/*
 * Draws widgets or the whole screen into images, and puts an image rectangle through a projective
 * matrix. Single widgets go through draw_control_to, which draws the tree below them at a given
 * offset; whole screens go through the application's widget manager. Render targets are drawn
 * between begin_draw and end_draw, and the captures that hand one out again redraw it in place
 * only while nobody else holds it. The memory image of the screen is copied pixel by pixel from a
 * render target snapshot.
 */
#include "app/ScreenCapture.h"

#include "app/Utils.h"

#include "media/D3DDrawTarget.h"
#include "media/D3DInterface.h"
#include "media/ExtendedMemoryImage.h"
#include "media/Graphics3D.h"
#include "media/RTImage.h"
#include "sexy/Graphics.h"
#include "sexy/SexyAppBase.h"
#include "sexy/Widget.h"
#include "sexy/WidgetManager.h"

namespace tovak::popcap {

namespace {

// Draws into a render target between its begin and end of drawing.
template <class Draw>
void draw_into(Sexy::RTImage& target, Draw&& draw)
{
    Sexy::Graphics3D g(&target);
    target.begin_draw(&g);
    draw(g);
    target.end_draw();
}

uint32_t power_of_two(int n)
{
    // Zero or negative sizes become 0 before the conversion, since a negative int would turn into
    // a huge unsigned value. For example, 1280 gives 2048 and 768 gives 1024.
    uint32_t v = n > 0 ? static_cast<uint32_t>(n) : 0u;
    round_up_to_power_of_two(v);
    return v;
}

// The whole screen drawn by the widget manager into the (0, 0, width, height) area of the target.
void draw_screen_into(Sexy::SexyAppBase& app, Sexy::RTImage& target)
{
    if (Sexy::WidgetManager* manager = app.mWidgetManager) {
        draw_into(target, [&](Sexy::Graphics3D& g) {
            // The target is usually larger than the application because its sides are rounded up,
            // so the viewport is cut to the application's size. The graphics' own right and bottom
            // edges are set to match, as draw_image_projected derives its projection from them.
            target.set_viewport(0, 0, app.mWidth, app.mHeight, 0.0f, 1.0f);
            g.mViewport[2] = static_cast<float>(app.mWidth);
            g.mViewport[3] = static_cast<float>(app.mHeight);
            manager->DrawScreen(&g);
        });
    }
}

} // namespace

void draw_control_to(Sexy::Widget& control, Sexy::Graphics& g, int x, int y)
{
    // The flag is put back at the end, so a hidden control is hidden again once it has been drawn.
    const bool visible = control.mVisible;
    control.mVisible = true;
    Sexy::ModalFlags flags;
    if (control.mWidgetManager) {
        control.mWidgetManager->InitModalFlags(&flags);
    } else {
        // Without a widget manager there is nobody to fill in the modal flags, so drawing and
        // clipping are switched on by hand for both sets.
        flags.mOverFlags = flags.mUnderFlags = Sexy::WIDGETFLAGS_DRAW | Sexy::WIDGETFLAGS_CLIP;
    }
    g.PushState();
    g.Translate(x, y);
    control.DrawAll(&flags, &g);
    g.PopState();
    control.mVisible = visible;
}

std::unique_ptr<Sexy::ExtendedMemoryImage> capture_screen_image(Sexy::Widget& root)
{
    auto image = std::make_unique<Sexy::ExtendedMemoryImage>();
    image->Create(root.mWidth, root.mHeight);
    Sexy::Graphics3D g(image.get());
    draw_control_to(root, g, 0, 0);
    image->bits_changed();
    return image;
}

std::unique_ptr<Sexy::RTImage> capture_screen_texture(Sexy::Widget& root)
{
    auto target = std::make_unique<Sexy::RTImage>();
    target->set_size(root.mWidth, root.mHeight);
    // The root is drawn directly, without borrowing a widget manager as draw_control_into does; a
    // root that has none gets the fallback flags of draw_control_to.
    draw_into(*target, [&](Sexy::Graphics3D& g) { draw_control_to(root, g, 0, 0); });
    return target;
}

std::shared_ptr<Sexy::RTImage> capture_control(Sexy::Widget& control)
{
    if (control.mWidth == 0 || control.mHeight == 0)
        return nullptr;
    auto target = std::make_shared<Sexy::RTImage>();
    target->set_size(control.mWidth, control.mHeight);
    // draw_control_into does not clear, so the target is emptied first for the places the control
    // leaves unpainted.
    target->clear();
    draw_control_into(control, *target);
    return target;
}

void draw_control_into(Sexy::Widget& control, Sexy::RTImage& target)
{
    // Only a control without a manager borrows one, and its whole subtree gets it. Afterwards the
    // subtree is set back to null, so the control is left outside the widget tree as before.
    const bool borrowed = !control.mWidgetManager && Sexy::gSexyAppBase && Sexy::gSexyAppBase->mWidgetManager;
    if (borrowed)
        set_widget_manager_recursive(&control, Sexy::gSexyAppBase->mWidgetManager);
    draw_into(target, [&](Sexy::Graphics3D& g) { draw_control_to(control, g, 0, 0); });
    if (borrowed)
        set_widget_manager_recursive(&control, nullptr);
}

void recapture_control(Sexy::Widget& control, std::shared_ptr<Sexy::RTImage>& target)
{
    // A second holder would see its picture change under it, so a shared target is replaced, not
    // redrawn. The null test comes first because the later ones dereference the target. A control
    // with no width or height leaves the target empty, as capture_control returns null.
    if (!target || target.use_count() > 1 || !target->ready_to_draw() || target->mWidth != control.mWidth ||
        target->mHeight != control.mHeight) {
        target = capture_control(control);
        return;
    }
    target->clear();
    draw_control_into(control, *target);
}

std::shared_ptr<Sexy::RTImage> snapshot_screen()
{
    Sexy::SexyAppBase* app = Sexy::gSexyAppBase;
    if (!app)
        return nullptr;
    auto target = std::make_shared<Sexy::RTImage>();
    target->set_size(static_cast<int>(power_of_two(app->mWidth)), static_cast<int>(power_of_two(app->mHeight)));
    target->clear();
    draw_screen_into(*app, *target);
    return target;
}

void resnapshot_screen(std::shared_ptr<Sexy::RTImage>& target)
{
    Sexy::SexyAppBase* app = Sexy::gSexyAppBase;
    // The size is compared with the rounded-up one, since that is what snapshot_screen creates.
    // Without an application the target becomes empty.
    if (!app || !target || target.use_count() > 1 || !target->ready_to_draw() ||
        target->mWidth != static_cast<int>(power_of_two(app->mWidth)) ||
        target->mHeight != static_cast<int>(power_of_two(app->mHeight))) {
        target = snapshot_screen();
        return;
    }
    target->clear();
    draw_screen_into(*app, *target);
}

std::shared_ptr<Sexy::ExtendedMemoryImage> snapshot_screen_image()
{
    Sexy::SexyAppBase* app = Sexy::gSexyAppBase;
    if (!app || app->mWidth <= 0 || app->mHeight <= 0)
        return nullptr;
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(app->mWidth, app->mHeight);
    uint32_t* out = image->get_bits();
    const std::shared_ptr<Sexy::RTImage> shot = snapshot_screen();
    const uint32_t* in = shot ? shot->get_bits() : nullptr;
    const size_t width = static_cast<size_t>(app->mWidth);
    // The two images have different row lengths: the snapshot's is its rounded-up width. With an
    // application 1280 wide, pixel (5, 2) is read at 2 * 2048 + 5 = 4101 and written at 2 * 1280 +
    // 5 = 2565. When the snapshot has no bits the result is opaque black.
    for (size_t y = 0; y < static_cast<size_t>(app->mHeight); ++y)
        for (size_t x = 0; x < width; ++x)
            out[y * width + x] = (in ? in[y * static_cast<size_t>(shot->mWidth) + x] : 0u) | 0xFF000000u;
    image->bits_changed();
    return image;
}

std::shared_ptr<Sexy::RTImage> snapshot_screen_exact()
{
    Sexy::SexyAppBase* app = Sexy::gSexyAppBase;
    Sexy::D3DInterface* renderer = Sexy::D3DInterface::current();
    if (!app || !renderer || !renderer->has_device())
        return nullptr;
    auto target = std::make_shared<Sexy::RTImage>(renderer);
    target->set_size(app->mWidth, app->mHeight);
    target->clear();
    // The target has exactly the application's size, so no viewport is set here, unlike in
    // draw_screen_into. Without a widget manager the cleared target is returned.
    if (Sexy::WidgetManager* manager = app->mWidgetManager)
        draw_into(*target, [&](Sexy::Graphics3D& g) { manager->DrawScreen(&g); });
    return target;
}

void set_widget_manager_recursive(Sexy::Widget* widget, Sexy::WidgetManager* manager)
{
    if (!widget)
        return;
    widget->mWidgetManager = manager;
    for (Sexy::Widget* child : widget->mWidgets)
        set_widget_manager_recursive(child, manager);
}

void draw_image_projected(Sexy::Graphics* g, Sexy::Image* image, const Sexy::Rect& src, const float matrix[16])
{
    auto* g3 = dynamic_cast<Sexy::Graphics3D*>(g);
    if (!g3 || !image || !matrix || image->mWidth <= 0 || image->mHeight <= 0)
        return;
    const float w = static_cast<float>(src.mWidth), h = static_cast<float>(src.mHeight);
    const float iw = static_cast<float>(image->mWidth), ih = static_cast<float>(image->mHeight);
    // Texture coordinates are fractions of the whole image: a source of x 64 and width 64 in an
    // image 256 wide gives u0 = 0.25 and u1 = 0.5.
    const float u0 = static_cast<float>(src.mX) / iw, v0 = static_cast<float>(src.mY) / ih;
    const float u1 = static_cast<float>(src.mX + src.mWidth) / iw, v1 = static_cast<float>(src.mY + src.mHeight) / ih;

    auto corner = [](float x, float y, float u, float v) {
        Sexy::MeshTriVertex m;
        m.x = x;
        m.y = y;
        m.u = m.u2 = u;
        m.v = m.v2 = v;
        m.color = 0xFFFFFFFFu;
        return m;
    };
    const Sexy::MeshTriVertex c00 = corner(0, 0, u0, v0), c10 = corner(w, 0, u1, v0), c01 = corner(0, h, u0, v1),
                              c11 = corner(w, h, u1, v1);
    // The triangles share the diagonal from c10 to c01, and the second starts at c11 so that both
    // wind the same way.
    Sexy::MeshTriVertex triangles[2][3] = {{c00, c10, c01}, {c11, c01, c10}};

    if (dynamic_cast<Sexy::D3DDrawTarget*>(g3->mDestImage)) {
        // The device divides by w' itself and keeps 1 / w' for perspective-correct texturing. The
        // view flips y into the device's upward axis; the projection maps (x', y') to the screen
        // position x' / w' - 0.5, y' / w' - 0.5 (plus the graphics' translation) in the viewport.
        const float vw = g3->mViewport[2] - g3->mViewport[0], vh = g3->mViewport[3] - g3->mViewport[1];
        // Both sizes are divisors below; written this way the test also turns away NaN.
        if (!(vw > 0) || !(vh > 0))
            return;
        g3->PushState();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                g3->mWorld.m[r][c] = matrix[r * 4 + c];
        g3->mView = Sexy::identity_matrix();
        g3->mView._22 = -1;
        D3DMATRIX projection{};
        // Traced for vw = 1280 and x' / w' = 100: 200 / 1280 - 1 - 1 / 1280 is the device
        // position, which the viewport maps back to 99.5, the wanted half pixel less. The _41 and
        // _42 terms are multiplied by w', so they survive the division as constant offsets.
        projection._11 = 2 / vw;
        projection._41 = -(1 + 1 / vw);
        projection._22 = 2 / vh;
        projection._42 = 1 + 1 / vh;
        projection._44 = 1;
        g3->mProjection = projection;
        g3->mTexture0 = g3->mTexture1 = Sexy::identity_matrix();
        // Neutral mesh offsets and scales let the corners reach the world matrix as given.
        g3->mMeshTransX = g3->mMeshTransY = 0;
        g3->mMeshScaleX = g3->mMeshScaleY = 1;
        g3->mMeshScaleOrigX = g3->mMeshScaleOrigY = 0;
        g3->DrawMeshTriangles(image, triangles, 2);
        g3->PopState();
        return;
    }

    // Elsewhere the triangles are drawn at their projected positions, without the perspective
    // correction; a corner behind the eye (w' not above 0) draws nothing.
    for (auto& triangle : triangles) {
        for (Sexy::MeshTriVertex& v : triangle) {
            float p[4] = {v.x, v.y, 0.0f, 1.0f};
            math::transform(p, matrix);
            // Both triangles are projected before the draw call, so leaving here never shows half
            // of the rectangle. A corner transformed to (200, 100, 0, 2) lands at (99.5, 49.5),
            // the same place the device branch gives.
            if (!(p[3] > 0))
                return;
            v.x = p[0] / p[3] - 0.5f;
            v.y = p[1] / p[3] - 0.5f;
        }
    }
    g3->DrawTrianglesTex(image, triangles, 2);
}

} // namespace tovak::popcap
