// Image push buttons, check buttons, string push buttons and system-look buttons in their states, a wrapped marked-up
// text, a scrolled panel, an edit box with a selection and a slide bar on one screen, drawn by the application through the
// renderer into the headless window and compared with a reference picture; VELMORA_UPDATE_GOLDEN=1
// writes it instead (look at it before committing it).
#include "GuiFixture.h"
#include "PictureApp.h"

#include "app/App.h"
#include "media/D3DAppRenderer.h"
#include "sexy/CommandLine.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/ImageLib.h"
#include "sexy/SexyAppBase.h"
#include "support/TestSupport.h"
#include "tests/media/RendererFixture.h"
#include "tovak/popcap/gui/EditBox.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/PushButtons.h"
#include "tovak/popcap/gui/ScrollablePanel.h"
#include "tovak/popcap/gui/Slidebar.h"
#include "tovak/popcap/gui/StringPushButton.h"
#include "tovak/popcap/gui/TextMarkup.h"
#include "win32/Clock.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace tovak::popcap;

namespace {

constexpr int width = 320, height = 200;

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

class Fill : public Control {
public:
    Fill(int x, int y, int w, int h, Sexy::Color colour) : colour(colour)
    {
        set_position({x, y});
        set_dimensions({w, h});
    }
    void draw(Sexy::Graphics& g) override
    {
        g.SetColor(colour);
        g.FillRect(0, 0, dimensions().width(), dimensions().height());
    }
    Sexy::Color colour;
};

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
void hover(Button& b)
{
    Input input;
    input.set_cursor_position({2, 2});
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
        panel.set_position({240, 40});
        root.add_child(&panel);

        system.push(screen);
        system.update();

        // An edit box with a selection and a slide bar, widgets of the window.
        EditBox box(app.mWidgetManager);
        box.set_font(font);
        box.Resize(10, 160, 140, 18);
        box.set_background_color(Sexy::Color(250, 250, 240, 255));
        box.set_border_color(Sexy::Color(20, 20, 20, 255));
        box.set_text_color(Sexy::Color(20, 20, 20, 255));
        box.set_hilite_color(Sexy::Color(40, 90, 230, 255));
        box.set_hilite_text_color(Sexy::Color(255, 255, 255, 255));
        box.set_text(L"hidden things");
        box.mHilitePos = 7;
        box.mCursorPos = 13;
        Slidebar bar(app.mWidgetManager, solid(110, 6, 0xFF909090u), solid(10, 14, 0xFFF0C040u, 0xFF202020u));
        bar.Resize(170, 160, 110, 14);
        bar.set_percent(40);

        app.RunPasses(2);
        system.reset();

        std::string name;
        for (int i = 0; i < 100; ++i) {
            char candidate[32];
            std::snprintf(candidate, sizeof candidate, "frame%05d.png", i);
            if (testsupport::exists(dir.file(candidate)))
                name = candidate;
        }
        std::unique_ptr<ImageLib::Image> frame = ImageLib::read_png(dir.file(name));
        ASSERT_TRUE(frame) << "no frame " << name;
        ASSERT_EQ(frame->mWidth, width);
        ASSERT_EQ(frame->mHeight, height);
        std::vector<uint32_t> pixels(frame->mBits, frame->mBits + size_t(width) * height);
        for (uint32_t& p : pixels)
            p |= 0xFF000000u;
        rendertest::expect_matches_reference(pixels, width, height, "gui_controls");
    }
    Sexy::SetFrameworkOptions({});
}

} // namespace
