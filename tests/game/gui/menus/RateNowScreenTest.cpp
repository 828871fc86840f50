/*
 * Checks the screenshot strip of the rate-now screen and the way the screen answers its buttons.
 * The strip tests write an XML settings fragment, build a ScreensControl over a loader that deals
 * out prepared pictures, and move time by hand through update. They then read the order of its
 * images as a string of letters, or the pixels it draws. The button test runs on the menu system
 * of the base fixture and reads its log.
 */
#include "game/gui/menus/RateNowScreen.h"

#include "MenusFixture.h"

#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Loaders.h"
#include "win32/MessageBox.h"

#include <map>

namespace kr = tovak::popcap_game::kr_engine;
using menustest::Log;

namespace {

std::shared_ptr<Sexy::MemoryImage> filled(int w, int h, uint32_t argb)
{
    auto image = std::make_shared<Sexy::MemoryImage>(w, h);
    std::fill(image->GetBits(), image->GetBits() + w * h, argb);
    image->BitsChanged();
    return image;
}

// The screenshots in the order the walk finds them: the first asked for is a, then b, then c.
class Shots : public tovak::popcap::ImageLoader {
public:
    // The id is only recorded; the call count picks the picture, so the order of the files on disk
    // does not matter. The id is pushed first, hence the minus one: the first call sees a size of
    // 1 and returns in_order[0]. Calls beyond the list get null.
    std::shared_ptr<Sexy::Image> load(const std::string& id) override
    {
        asked.push_back(id);
        return asked.size() <= in_order.size() ? in_order[asked.size() - 1] : nullptr;
    }
    std::vector<std::shared_ptr<Sexy::Image>> in_order;
    std::vector<std::string> asked;
};

class RateNowTest : public menustest::MenusTest {
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        for (const char* name : {"a", "b", "c"})
            testsupport::write_file(dir.file(std::string("gui/screenshots/") + name + ".png"), "png");
        shots->in_order = {a, b, c};
    }
    std::unique_ptr<kr::ScreensControl> strip(const std::string& attributes)
    {
        write_properties("<root><gui><rate_now_screen><screens " + attributes + "/></rate_now_screen></gui></root>");
        return std::make_unique<kr::ScreensControl>("root/gui/rate_now_screen/screens", shots, dir.file("gui"));
    }
    // Compares pointers, not pixels, so a picture that did not come from this fixture shows up as
    // a question mark.
    std::string order(const kr::ScreensControl& s) const
    {
        std::string out;
        for (const auto& image : s.images())
            out += image == a ? 'a' : image == b ? 'b' : image == c ? 'c' : '?';
        return out;
    }
    std::shared_ptr<Sexy::MemoryImage> a = filled(4, 3, 0xFFFF0000u), b = filled(4, 3, 0xFF0000FFu),
                                       c = filled(4, 3, 0xFF00FF00u);
    std::shared_ptr<Shots> shots = std::make_shared<Shots>();
};

} // namespace

TEST_F(RateNowTest, TheStripWaitsThenCrossFadesToTheNextScreenshot)
{
    auto s = strip(R"(dimensions="640; 480")");
    EXPECT_EQ(order(*s), "abc");
    // The order turns as soon as the wait has run out, while the fade is still to come.
    s->update(3.0f);
    EXPECT_EQ(order(*s), "bca");
    s->update(0.25f);
    // arrive counts down: 0.25 s into the fade 0.25 s are left, and the next 0.25 s bring it to 0.
    EXPECT_FLOAT_EQ(s->arrive(), 0.25f);
    Sexy::MemoryImage canvas(640, 480);
    Sexy::Graphics g(&canvas);
    s->draw(g);
    // The pixel at the centre, row 240 and column 320. Red keeps 255 - 128 = 127 and blue gains
    // 128.
    const uint32_t mid = canvas.GetBits()[240 * 640 + 320];
    // a opaque, then b at alpha 128 over it.
    EXPECT_NEAR(static_cast<int>((mid >> 16) & 0xFF), 127, 2);
    EXPECT_NEAR(static_cast<int>(mid & 0xFF), 128, 2);
    s->update(0.25f);
    EXPECT_EQ(s->arrive(), 0.0f);
    EXPECT_FLOAT_EQ(s->wait(), 3.0f);
    s->update(3.0f);
    EXPECT_EQ(order(*s), "cab");
}

// With no cross-fade time the next screenshot shows at once and the strip keeps cycling.
TEST_F(RateNowTest, WithoutACrossFadeTimeTheStripKeepsCycling)
{
    auto s = strip(R"(arrive_time="0")");
    s->update(3.0f);
    s->update(3.0f);
    EXPECT_EQ(order(*s), "cab");
    EXPECT_FLOAT_EQ(s->wait(), 3.0f);
}

TEST_F(RateNowTest, AScreenshotIsFittedAndCentredInTheStrip)
{
    shots->in_order = {filled(1280, 720, 0xFFFFFFFFu)};
    auto s = strip(R"(dimensions="640; 480")");
    // Three files lie on disk, but the loader has one picture and gives null for the rest, which
    // the strip leaves out.
    ASSERT_EQ(s->images().size(), 1u);
    Sexy::MemoryImage canvas(640, 480);
    Sexy::Graphics g(&canvas);
    s->draw(g);
    auto at = [&](int x, int y) { return canvas.GetBits()[y * 640 + x] & 0xFFFFFFu; };
    // The scale is the smaller of 640 / 1280 and 480 / 720, so 0.5. The height becomes 360,
    // leaving (480 - 360) / 2 = 60 empty rows above and below.
    EXPECT_EQ(at(0, 59), 0u);
    EXPECT_EQ(at(0, 60), 0xFFFFFFu); // 640 x 360 at (0, 60)
    EXPECT_EQ(at(639, 419), 0xFFFFFFu);
    EXPECT_EQ(at(639, 420), 0u);
}

TEST_F(RateNowTest, CloseClosesAndAnotherButtonIsNamedInABox)
{
    std::vector<std::string> boxes;
    auto previous = win32::set_message_box_hook([&](const win32::MessageBoxRequest& r) {
        boxes.push_back(r.text + "|" + r.caption);
        return win32::IDOK;
    });
    auto screen = std::make_shared<kr::RateNowScreen>(*system);
    system->push_popup(screen);
    frame();
    log.clear();
    screen->on_button("other");
    EXPECT_EQ(boxes, std::vector<std::string>{"other|other"});
    EXPECT_TRUE(log.empty());
    screen->on_button("close");
    EXPECT_EQ(log, Log{"pop"});
    // The hook writes to the local boxes, so it must be gone before this test returns.
    win32::set_message_box_hook(previous);
}
