// Image push buttons, check buttons, string push buttons, system-look buttons and 3-D animation buttons in their states,
// a static 3-D animation, a wrapped marked-up text, a tooltip, text, image and animation spots (mirrored, turned and
// scaled), a mirrored static image, a static text typing, a scrolled panel with a hovered and a pressed arrow, scroll
// bars in the default look, an edit box with a selection and a dragged slide bar on one screen, drawn by the
// application through the renderer into the headless window and compared with a reference picture;
// VELMORA_UPDATE_GOLDEN=1 writes it instead (look at it before committing it).
#include "GuiFixture.h"
#include "PictureApp.h"
#include "TableSkin.h"

#include "animation/Model.h"
#include "animation/render/AnimationRender.h"
#include "app/App.h"
#include "media/D3DAppRenderer.h"
#include "sexy/CommandLine.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/ImageLib.h"
#include "sexy/SexyAppBase.h"
#include "support/TestSupport.h"
#include "tests/media/RendererFixture.h"
#include "tovak/popcap/AnimationData.h"
#include "tovak/popcap/gui/Animation3D.h"
#include "tovak/popcap/gui/EditBox.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/ImageSpot.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/PushButtons.h"
#include "tovak/popcap/gui/ScrollBar.h"
#include "tovak/popcap/gui/ScrollablePanel.h"
#include "tovak/popcap/gui/SkinAccess.h"
#include "tovak/popcap/gui/Slidebar.h"
#include "tovak/popcap/gui/Spot.h"
#include "tovak/popcap/gui/Static.h"
#include "tovak/popcap/gui/StringPushButton.h"
#include "tovak/popcap/gui/TextMarkup.h"
#include "tovak/popcap/gui/Tooltip.h"
#include "win32/Clock.h"

#include <gtest/gtest.h>

using namespace tovak::popcap;

namespace {

constexpr int width = 400, height = 250;

// A font of fixed metrics that draws every character but the space as a filled box, so that
// the picture shows where text goes and in which colour.
class BoxFont : public Sexy::Font {
public:
    BoxFont()
    {
        mHeight = 12;
        mAscent = 10;
    }
    int CharWidthKern(wchar_t, wchar_t) const override { return 7; }
    void DrawString(Sexy::Graphics* g, int x, int y, const std::wstring& text, const Sexy::Color& color,
                    const Sexy::Rect&) override
    {
        g->SetColor(color);
        for (wchar_t c : text) {
            if (c != L' ')
                g->FillRect(x, y - mAscent, 6, mHeight - 2);
            x += 7;
        }
    }
};

std::shared_ptr<Sexy::Image> solid(int w, int h, uint32_t argb, uint32_t frame = 0)
{
    return std::shared_ptr<Sexy::Image>(rendertest::make_image(w, h, [=](int x, int y) {
                                            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                                            return edge && frame ? frame : argb;
                                        }).release());
}

// A striped content: where a panel scrolls to shows in the stripes.
class Stripes : public Control {
public:
    void draw(Sexy::Graphics& g) override
    {
        for (int y = 0; y < dimensions().height(); y += 10) {
            g.SetColor((y / 10) % 2 ? Sexy::Color(90, 160, 90, 255) : Sexy::Color(40, 80, 140, 255));
            g.FillRect(0, y, dimensions().width(), 10);
        }
    }
};

// A control that holds and draws a text spot, an image spot and an animation spot.
class Spots : public Control {
public:
    void draw(Sexy::Graphics& g) override
    {
        text.draw(&g);
        image.draw(&g);
        mirrored.draw(&g);
        animation.draw(&g);
        turned.draw(&g);
    }
    TextSpot text;
    ImageSpot image, mirrored;
    AnimationSpot animation, turned;
};

// An animation of one textured square of the given size, its top-left at the animation's origin (the
// animation's y axis points up).
std::shared_ptr<tovak::popcap::a3d::Animation> square_animation(int side, uint32_t argb)
{
    namespace a3d = tovak::popcap::a3d;
    auto object = std::make_shared<a3d::Object>();
    auto mesh = std::make_shared<a3d::Mesh>();
    const float s = float(side);
    const uint32_t white = 0xFFFFFFFFu;
    mesh->vertices = {{0, 0, 0, 0, 0, white}, {s, 0, 0, 1, 0, white}, {s, -s, 0, 1, 1, white}, {0, -s, 0, 0, 1, white}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    object->set_mesh(mesh);
    object->material.set_alpha(1);
    object->material.diffuse_color = Sexy::Color(255, 255, 255, 255);
    object->material.maps[0].set_image(solid(16, 16, argb, 0xFF101010u));
    object->set_kind(a3d::Object::draws_mesh);
    auto animation = std::make_shared<a3d::Animation>();
    animation->objects.push_back(object);
    return animation;
}

// What a scroll bar scrolls: 100 high in a view of 40, scrolled by 30.
struct View : ScrollBarControl::Target {
    tovak::math::Point2<int> offset() const override { return o; }
    tovak::math::Dimensions2<int> content_size() const override { return {16, 100}; }
    tovak::math::Dimensions2<int> view_size() const override { return {16, 40}; }
    void set_offset(const tovak::math::Point2<int>& p) override { o = p; }
    bool contains(const tovak::math::Point2<int>&) const override { return false; }
    tovak::math::Point2<int> o{0, -30};
};

class Picture : public BasicScreen {
public:
    Picture() : BasicScreen("controls") { control().set_dimensions({width, height}); }
    void draw(Sexy::Graphics& g) override
    {
        g.SetColor(Sexy::Color(50, 50, 60, 255));
        g.FillRect(0, 0, width, height);
        BasicScreen::draw(g);
    }
};

// Hovers a control placed at the origin (before it is moved to its place).
template <typename Button>
void hover(Button& b, int x = 2, int y = 2)
{
    Input input;
    input.set_cursor_position({x, y});
    PositionEvent e(input, 0, 0);
    b.process_event(e);
}

template <typename Button>
void set_images(Button& b, uint32_t frame)
{
    b.set_normal_image(solid(30, 20, 0xFF707070u, frame));
    b.set_active_image(solid(30, 20, 0xFFB0B0B0u, frame));
    b.set_selected_image(solid(30, 20, 0xFF404040u, frame));
    b.set_disabled_image(solid(30, 20, 0xFF585058u, 0xFF383038u));
}

TEST(ControlsPicture, EveryControlInItsStates)
{
    testsupport::TempDir dir;
    Sexy::FrameworkOptions options;
    options.dump_frames = dir.path();
    Sexy::SetFrameworkOptions(options);
    auto font = std::make_shared<BoxFont>();
    {
        PictureApp app(width, height);
        guitest::TableSkin skin; // its images are the renderer's: gone before the application
        SkinAccess::install(&skin, &skin);
        app.Sexy::SexyAppBase::Init();
        ScreenSystem system(*app.mWidgetManager);
        auto screen = std::make_shared<Picture>();
        Control& root = screen->control();

        // Image push buttons: normal, hovered, pressed, disabled.
        ImagePushButton push[4];
        for (int i = 0; i < 4; ++i) {
            push[i].set_dimensions({30, 20});
            set_images(push[i], 0xFFE0E0E0u);
        }
        hover(push[1]);
        push[2].set_selected(true);
        push[3].set_enabled(false);
        // Check buttons: unchecked, checked, checked and hovered, checked and disabled.
        ImageCheckButton check[4] = {ImageCheckButton(nullptr, "check"), ImageCheckButton(nullptr, "check"),
                                     ImageCheckButton(nullptr, "check"), ImageCheckButton(nullptr, "check")};
        for (int i = 0; i < 4; ++i) {
            check[i].set_dimensions({30, 20});
            set_images(check[i], 0xFFE0E0E0u);
            check[i].set_checked_normal_image(solid(30, 20, 0xFF3070C0u, 0xFFFFFFFFu));
            check[i].set_checked_active_image(solid(30, 20, 0xFF50A0F0u, 0xFFFFFFFFu));
            check[i].set_checked_selected_image(solid(30, 20, 0xFF204880u, 0xFFFFFFFFu));
            check[i].set_checked_disabled_image(solid(30, 20, 0xFF405060u, 0xFF383038u));
        }
        for (int i = 1; i < 4; ++i)
            check[i].set_checked(true);
        hover(check[2]);
        check[3].set_enabled(false);
        // String push buttons: normal, hovered, pressed, disabled.
        StringPushButton label[4] = {StringPushButton(nullptr), StringPushButton(nullptr), StringPushButton(nullptr),
                                     StringPushButton(nullptr)};
        for (int i = 0; i < 4; ++i) {
            label[i].set_font(font);
            label[i].set_color(Sexy::Color(230, 230, 230, 255));
            label[i].set_active_color(Sexy::Color(255, 220, 80, 255));
            label[i].set_selected_color(Sexy::Color(255, 120, 40, 255));
            label[i].set_disabled_color(Sexy::Color(110, 110, 110, 255));
            label[i].set_label(L"Go!");
        }
        hover(label[1]);
        label[2].set_selected(true);
        label[3].set_enabled(false);
        // The system-look button: bevel only, and pressed.
        WinPushButton bevel[2];
        for (auto& b : bevel)
            b.set_dimensions({30, 20});
        bevel[1].set_selected(true);

        for (int i = 0; i < 4; ++i) {
            push[i].set_position({10 + 36 * i, 10});
            check[i].set_position({10 + 36 * i, 36});
            root.add_child(&push[i]);
            root.add_child(&check[i]);
            label[i].set_position({10 + 36 * i, 64});
            root.add_child(&label[i]);
        }
        bevel[0].set_position({154, 10});
        bevel[1].set_position({154, 36});
        root.add_child(&bevel[0]);
        root.add_child(&bevel[1]);

        // A wrapped marked-up text.
        StaticTextMarkup text;
        text.set_font(font);
        text.set_color(Sexy::Color(240, 240, 240, 255));
        text.markup().set_max_width(120);
        text.set_text(L"Find the #color=(FFFF4040)red key#color=(FFF0F0F0) and open the old chest");
        text.set_position({10, 90});
        text.set_dimensions({130, 60});
        root.add_child(&text);

        // A panel scrolled down over a striped content.
        ScrollablePanel panel;
        panel.set_dimensions({70, 70});
        Stripes content;
        content.set_dimensions({70, 300});
        for (int a = 0; a < 4; ++a)
            panel.set_arrow_image(solid(12, 12, 0xFFC0C0C0u, 0xFF202020u), a, 0);
        for (int b = 0; b < 2; ++b)
            panel.set_thumb_image(solid(12, 12, 0xFFE08030u, 0xFF202020u), b, 0);
        panel.set_content(&content);
        panel.update(0);
        panel.scroll_by(0, -100, true);
        // Vertical arrows (0 up, 1 down): the up arrow hovered, the down arrow pressed.
        for (int a = 0; a < 2; ++a) {
            panel.set_arrow_image(solid(12, 12, 0xFFF0F0A0u, 0xFF202020u), a, 1);
            panel.set_arrow_image(solid(12, 12, 0xFF606060u, 0xFFFFFFFFu), a, 2);
        }
        hover(panel.arrow(0), panel.arrow(0).position().x() + 2, 2);
        panel.arrow(1).set_selected(true);
        panel.set_position({240, 40});
        root.add_child(&panel);

        // Scroll bars in the default look: the second arrow pressed; the whole bar disabled.
        View view;
        ScrollBarControl bars[2] = {ScrollBarControl(1), ScrollBarControl(1)};
        for (int i = 0; i < 2; ++i) {
            bars[i].set_default_images();
            bars[i].set_target(&view);
            bars[i].set_dimensions({16, 70});
            bars[i].set_position({318 + 20 * i, 40});
            bars[i].update(0);
            root.add_child(&bars[i]);
        }
        bars[0].second_arrow().set_selected(true);
        bars[1].set_enabled(false);

        // A tooltip framing a static text, its border cut from one image with insets of 4.
        for (const char* side : {"left", "top", "right", "bottom"})
            skin.values[std::string("tip/border@") + side] = "4";
        skin.images["tip"] = solid(16, 16, 0xFFFFF4C0u, 0xFF806020u);
        auto tip_text = std::make_shared<StaticText>();
        tip_text->set_font(font);
        tip_text->set_color(Sexy::Color(60, 40, 10, 255));
        tip_text->set_text(L"A tip");
        tip_text->set_dimensions({35, 12});
        Tooltip tip("tip", tip_text, "lang_property_manager_id");
        tip.set_position({320, 10});
        root.add_child(&tip);

        // A text spot with a typing reveal, an image spot and the same mirrored, an animation spot on
        // its third frame and one turned by 30 degrees at one and a half times the size.
        Spots spots;
        spots.set_position({150, 120});
        spots.set_dimensions({120, 40});
        spots.text.set_font(font);
        spots.text.set_color(Sexy::Color(160, 230, 160, 255));
        spots.text.set_rect(0, 0, 50, 30);
        spots.text.set_text(L"spot text");
        spots.text.set_visible_chars(7);
        spots.text.set_fading_chars(2, 0.5f);
        spots.image.set_image(solid(14, 14, 0xFFC040C0u, 0xFFFFFFFFu));
        spots.image.set_rect(56, 0, 70, 14);
        auto strip = std::shared_ptr<Sexy::Image>(
            rendertest::make_image(40, 10, [](int x, int) {
                const uint32_t frames[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
                return frames[x / 10];
            }).release());
        spots.animation.set_image(strip, std::make_shared<AnimationRegularData>(40, 10, 4, 1));
        spots.animation.set_rect(56, 20, 66, 30);
        spots.animation.set_play_time(1);
        spots.animation.play();
        spots.animation.update(0.6f);
        auto flag = std::shared_ptr<Sexy::Image>(rendertest::make_image(14, 14, [](int x, int y) {
                                                     return x < 5 || y < 3 ? 0xFFFFFFFFu : 0xFF40A040u;
                                                 }).release());
        spots.mirrored.set_image(flag);
        spots.mirrored.set_rect(76, 0, 90, 14);
        spots.mirrored.set_mirror(true);
        auto arrow = std::shared_ptr<Sexy::Image>(rendertest::make_image(10, 10, [](int x, int y) {
                                                      return y < 3 ? 0xFFFF8000u : x < 5 ? 0xFFFFFFFFu : 0xFF2060FFu;
                                                  }).release());
        spots.turned.set_image(arrow, std::make_shared<AnimationRegularData>(10, 10, 1, 1));
        spots.turned.set_rect(100, 16, 110, 26);
        spots.turned.set_play_time(1);
        spots.turned.set_angle(3.14159265f / 6);
        spots.turned.set_scale(1.5f);
        spots.turned.play();
        root.add_child(&spots);

        // 3-D animation buttons: normal, hovered, pressed, disabled; and a static 3-D animation.
        Animation3dButton spin[4];
        for (int i = 0; i < 4; ++i) {
            spin[i].set_dimensions({24, 24});
            spin[i].set_animation(0, square_animation(24, 0xFF3080A0u));
            spin[i].set_animation(1, square_animation(24, 0xFF60D0F0u));
            spin[i].set_animation(2, square_animation(24, 0xFF204050u));
            spin[i].set_animation(3, square_animation(24, 0xFF505050u));
        }
        hover(spin[1]);
        spin[2].set_selected(true);
        spin[3].set_enabled(false);
        for (int i = 0; i < 4; ++i) {
            spin[i].set_position({10 + 30 * i, 185});
            root.add_child(&spin[i]);
        }
        auto player = std::make_shared<tovak::popcap::a3d::AnimationRender>();
        player->set_animation(square_animation(20, 0xFFE0A020u));
        StaticAnimation3D still(player);
        still.set_position({140, 187});
        still.set_dimensions({20, 20});
        root.add_child(&still);

        // A static image, mirrored, and a static text half way through its typing reveal.
        StaticImage picture;
        picture.set_image(std::shared_ptr<Sexy::Image>(rendertest::make_image(20, 20, [](int x, int y) {
                                                           return x + y < 20 ? 0xFFE04060u : 0xFF60E0A0u;
                                                       }).release()));
        picture.set_mirror(true);
        picture.set_position({170, 187});
        root.add_child(&picture);
        StaticText typed;
        typed.set_font(font);
        typed.set_color(Sexy::Color(240, 200, 120, 255));
        typed.set_dimensions({100, 14});
        typed.set_typing(2, 0.1f);
        typed.set_text(L"typing on");
        typed.update_typing(0.25f); // four shown, the next two fading in at half
        typed.set_position({200, 190});
        root.add_child(&typed);

        system.push(screen);
        system.update();

        // An edit box with a selection and a slide bar, widgets of the window.
        EditBox box(app.mWidgetManager);
        box.set_font(font);
        box.Resize(10, 220, 140, 18);
        box.set_background_color(Sexy::Color(250, 250, 240, 255));
        box.set_border_color(Sexy::Color(20, 20, 20, 255));
        box.set_text_color(Sexy::Color(20, 20, 20, 255));
        box.set_hilite_color(Sexy::Color(40, 90, 230, 255));
        box.set_hilite_text_color(Sexy::Color(255, 255, 255, 255));
        box.set_text(L"hidden things");
        box.mHilitePos = 7;
        box.mCursorPos = 13;
        Slidebar bar(app.mWidgetManager, solid(110, 6, 0xFF909090u), solid(10, 14, 0xFFF0C040u, 0xFF202020u));
        bar.Resize(170, 222, 110, 14);
        bar.set_percent(40);
        // Pressed on its thumb and dragged 30 pixels to the right.
        bar.MouseDown(int(bar.GetValue() * 100) + 5, 7, 1, 1);
        bar.MouseDrag(int(bar.GetValue() * 100) + 35, 7);

        app.RunPasses(2);
        system.reset();

        std::unique_ptr<ImageLib::Image> frame = last_frame(dir, width, height);
        ASSERT_TRUE(frame);
        std::vector<uint32_t> pixels(frame->mBits, frame->mBits + size_t(width) * height);
        for (uint32_t& p : pixels)
            p |= 0xFF000000u;
        rendertest::expect_matches_reference(pixels, width, height, "gui_controls");
    }
    SkinAccess::install(nullptr, nullptr);
    Sexy::SetFrameworkOptions({});
}

} // namespace
