/*
 * Checks the text object: how its alignments shift the text, how placeholder keys are replaced and
 * what it saves. The alignment codes come from the level data, while the shift is worked out by
 * the renderable from the measured text, so a font with fixed measures gives exact numbers.
 */
#include "game/engine/objects/TextSceneObject.h"

#include "game/engine/support/TextSceneObjectRenderable.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "sexy/Font.h"
#include "tovak/popcap/gui/TextMarkup.h"

#include <gtest/gtest.h>

using namespace objectstest;

namespace {

// Every character 10 px wide, lines 20 high.
class TenFont : public Sexy::Font {
public:
    TenFont()
    {
        mHeight = 20;
        mAscent = 16;
    }
    // Ignores both characters, so neither kerning nor the choice of letters changes a width: a
    // line of n characters measures 10 * n.
    int CharWidthKern(wchar_t, wchar_t) const override { return 10; }
    void DrawString(Sexy::Graphics*, int, int, const std::wstring&, const Sexy::Color&, const Sexy::Rect&) override {}
};

} // namespace

TEST(TextSceneObject, RightAndBottomAlignmentsEndTheTextAtThePosition)
{
    Harness h("<root><scenes><s1><objects><t position=\"500; 300\"><text h_align=\"right\" v_align=\"bottom\" "
              "max_width=\"300\"/></t><u position=\"500; 300\"><text h_align=\"Center\"/></u>"
              "<plain position=\"5; 5\"/></objects></s1></scenes></root>");
    auto t = std::make_shared<TextSceneObject>("t", 0);
    auto u = std::make_shared<TextSceneObject>("u", 0);
    auto plain = std::make_shared<TextSceneObject>("plain", 0);
    h.add_and_start(t);
    h.add_and_start(u);
    h.add_and_start(plain);
    EXPECT_EQ(t->h_align(), 2);
    EXPECT_EQ(t->v_align(), 2);
    EXPECT_EQ(u->h_align(), 0); // letter case counts
    ASSERT_TRUE(t->markup());
    EXPECT_EQ(t->markup()->max_width(), 300);
    t->markup()->set_font(std::make_shared<TenFont>());
    t->markup()->set_text(std::wstring(10, L'x')); // 100 x 20
    auto r = t->text_renderable();
    ASSERT_TRUE(r);
    r->update(0);
    // Right and bottom alignment move the text back by its whole size, 10 * 10 = 100 across and 20
    // up. The object's own position stays at (500, 300); the shift is kept apart in the offset.
    EXPECT_EQ(r->offset(), math::Point2<int>(-100, -20));
    EXPECT_EQ(t->renderable()->int_position(), math::Point2<int>(500, 300));
    // Without a "/text" node no key is bound and the markup stays empty.
    ASSERT_TRUE(plain->markup());
    EXPECT_TRUE(plain->markup()->text().empty());
}

TEST(TextSceneObject, MatchingKeysAreReplacedAndTheFormIsTheMaterialOne)
{
    Harness h("<root><scenes><s1><objects><t><text/></t></objects></s1></scenes></root>");
    auto t = std::make_shared<TextSceneObject>("t", 0);
    h.add_and_start(t);
    ASSERT_TRUE(t->markup());
    t->set_text_key("no/such/text", {{L"%count%", L"3"}});
    // Both places of the key are replaced, while %all% has no entry in the table and is left as it
    // stands.
    EXPECT_EQ(TextSceneObject::replace_matching_keys(L"%count% of %count%, %all%", {{L"%count%", L"3"}}),
              L"3 of 3, %all%");
    const std::string form = saved(*t);
    // The first four bytes are the version, 0.
    EXPECT_EQ(hex(form.substr(0, 4)), "00000000");
    TextSceneObject loaded;
    bool good = false;
    load_from(loaded, form, &good);
    EXPECT_TRUE(good);
}
