// The toolkit's controls per frame: a 2 000-character marked-up text with wrapping in three fonts
// (laid out anew, and drawn from the kept layout), and a screen of 200 image buttons.
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/PushButtons.h"
#include "tovak/popcap/gui/TextMarkup.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace tovak::popcap;

// Glyphs drawn as filled boxes of the character's width.
class BoxFont : public Sexy::Font {
public:
    explicit BoxFont(int width) : width_(width)
    {
        // Whole-number division: a width of 9 gives a height of 18 and an ascent of 18 - 4 = 14.
        mHeight = width * 2;
        mAscent = width * 2 - width / 2;
    }
    int CharWidthKern(wchar_t, wchar_t) const override { return width_; }
    void DrawString(Sexy::Graphics* g, int x, int y, const std::wstring& text, const Sexy::Color& color,
                    const Sexy::Rect&) override
    {
        g->SetColor(color);
        // Spaces draw nothing but still count in i, so the next box keeps its place. At width 9 a
        // box is 7 wide and 14 high, leaving a pixel free on either side.
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] != L' ')
                g->FillRect(x + static_cast<int>(i) * width_ + 1, y - mAscent + 2, width_ - 2, mHeight - 4);
    }

private:
    int width_;
};

class Fonts : public FontLoader {
public:
    // Any name other than "big" gets the small font, so an unknown name never yields null.
    std::shared_ptr<Sexy::Font> load(const std::string& name) override { return name == "big" ? big : small; }
    std::shared_ptr<Sexy::Font> big = std::make_shared<BoxFont>(12), small = std::make_shared<BoxFont>(6);
};

std::wstring marked_text()
{
    std::wstring text;
    const wchar_t* words[] = {L"lantern ", L"#color=(FFFF4040)attic ", L"#font=(big)key#font=() ",
                              L"old ",     L"#color=()mirror ",        L"#font=(small)dust#font=() ",
                              L"candle "};
    // The marks count towards the length. One round of the seven words is 107 characters; 18
    // rounds make 1 926 and five more words reach exactly 2 000, so the cut below removes nothing.
    // Other words could leave it splitting a mark.
    for (int i = 0; text.size() < 2000; ++i)
        text += words[i % 7];
    return text.substr(0, 2000);
}

struct MarkupFrame {
    MarkupFrame()
    {
        markup.set_font(std::make_shared<BoxFont>(9));
        markup.set_font_loader(std::make_shared<Fonts>());
        markup.set_max_width(900);
        markup.set_text(text);
    }
    std::wstring text = marked_text();
    TextMarkup markup;
    Sexy::MemoryImage target{1280, 768};
    // Takes the address of target, so it stays declared after it: members are initialised in
    // declaration order.
    Sexy::Graphics g{&target};
};

void BM_MarkupLayoutAndDraw(benchmark::State& state)
{
    MarkupFrame f;
    for (auto _ : state) {
        f.markup.set_text(f.text); // forgets the layout
        f.markup.draw(&f.g);
    }
}
BENCHMARK(BM_MarkupLayoutAndDraw)->Unit(benchmark::kMicrosecond);

void BM_MarkupCachedDraw(benchmark::State& state)
{
    MarkupFrame f;
    // The first draw makes the layout before the timing starts, leaving only draws from the kept
    // layout in the loop.
    f.markup.draw(&f.g);
    for (auto _ : state)
        f.markup.draw(&f.g);
}
BENCHMARK(BM_MarkupCachedDraw)->Unit(benchmark::kMicrosecond);

void BM_TwoHundredButtons(benchmark::State& state)
{
    auto image = std::make_shared<Sexy::MemoryImage>(48, 32);
    std::fill(image->GetBits(), image->GetBits() + 48 * 32, 0xFF806040u);
    // The pixels were written directly through GetBits, so the image has to be told that they
    // changed.
    image->BitsChanged();
    std::vector<std::unique_ptr<ImagePushButton>> buttons;
    for (int i = 0; i < 200; ++i) {
        auto b = std::make_unique<ImagePushButton>();
        b->set_normal_image(image);
        // Twenty columns by ten rows: button 199 lands at (19 * 64, 9 * 48) = (1216, 432), so with
        // 60 x 40 dimensions they all fit the target without overlapping.
        b->set_position({(i % 20) * 64, (i / 20) * 48});
        b->set_dimensions({60, 40});
        buttons.push_back(std::move(b));
    }
    Sexy::MemoryImage target(1280, 768);
    Sexy::Graphics g(&target);
    for (auto _ : state)
        for (auto& b : buttons)
            b->draw_to(g, b->position().x(), b->position().y());
}
BENCHMARK(BM_TwoHundredButtons)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
