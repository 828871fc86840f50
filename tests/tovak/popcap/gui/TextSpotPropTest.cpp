// Editable text spots: the look from the property node, the text from the language texts by key,
// the typing effect, typing in place with the cursor, undo and redo, and the alignment selecters.
#include "TestFont.h"

#include "PropertyManagers.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapVisualHoldersManager.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "properties/popcap/PropertyWnd.h"
#include "sexy/Clipboard.h"
#include "sexy/Graphics.h"
#include "sexy/KeyCodes.h"
#include "sexy/MemoryImage.h"
#include "sexy/Widget.h"
#include "support/TestSupport.h"
#include "tovak/popcap/LanguageText.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/PropertySpotHolder.h"
#include "tovak/popcap/gui/ResourceManager.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/TextSpotProp.h"
#include "win32/Library.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tovak::popcap;

namespace {

class FixedFontLoader : public FontLoader {
public:
    std::shared_ptr<Sexy::Font> load(const std::string& name) override
    {
        asked.push_back(name);
        return name == "test" ? font : nullptr;
    }
    std::shared_ptr<guitest::TestFont> font = std::make_shared<guitest::TestFont>();
    std::vector<std::string> asked;
};

class EditingHost : public GuiHost {
public:
    bool can_edit_text() const override { return true; }
};

// A language text file with the spot's texts and a property node with its look.
class TextSpots : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::write_file(dir_.file("texts.xml"),
                                "<root><dlg hello=\"abcdefgh\" two=\"ab\" esc=\"x\\ny\"/></root>");
        selecter_ = guitest::install_property_managers(
            dir_, "<root><dlg><typing font=\"test\" chars_per_time=\"2\" time_appear=\"0.1\"/>"
                  "<look font=\"test\" align=\"center\" rect_alignment_hor=\"right\" rect_alignment_ver=\"middle\""
                  " position=\"5; 6\" dimensions=\"200; 40\" color=\"10; 20; 30\"/></dlg></root>");
        ASSERT_NE(selecter_, nullptr);
        Skin::set_lang_text_file(dir_.file("texts.xml"));
        Skin::create(&resources_);
        GuiHost::install(&host_);
    }
    void TearDown() override
    {
        GuiHost::install(nullptr);
        Skin::destroy();
        Skin::set_lang_text_file("");
        PropertyManagerSelecter::set_instance(nullptr);
    }

    std::unique_ptr<TextSpotProp> make(const std::string& path, const std::string& key)
    {
        return std::make_unique<TextSpotProp>(nullptr, path, loader, key, lang_property_manager_id,
                                              lang_property_manager_id);
    }
    std::wstring stored(const std::string& key) { return Skin::texts()->value(key); }

    testsupport::TempDir dir_;
    EditingHost host_;
    std::shared_ptr<PropertyManagerSelecter> selecter_;
    ResourceManager resources_{nullptr};
    std::shared_ptr<FixedFontLoader> loader = std::make_shared<FixedFontLoader>();
};

std::vector<guitest::DrawnText> draw(TextSpotProp& prop, FixedFontLoader& loader)
{
    loader.font->drawn.clear();
    Sexy::MemoryImage image(300, 100);
    Sexy::Graphics g(&image);
    prop.spot()->draw(&g);
    return loader.font->drawn;
}

// With typing off no character is counted and the whole of "hello" is drawn at once.
void expect_whole_text(TextSpotProp& prop, FixedFontLoader& loader)
{
    EXPECT_EQ(prop.visible_chars(), 0);
    auto drawn = draw(prop, loader);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, L"abcdefgh");
}

TEST_F(TextSpots, TypingShowsGroupsAndFadesInTheNext)
{
    auto prop = make("root/dlg/typing", "root/dlg/@hello");
    prop->spot()->set_dimensions({300, 40});
    EXPECT_EQ(prop->chars_per_time(), 2);
    EXPECT_FLOAT_EQ(prop->time_appear(), 0.1f);
    prop->restart_appear();
    auto start = draw(*prop, *loader); // only the first group, fading at factor 0
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].text, L"ab");
    EXPECT_EQ(start[0].color.mAlpha, 0);
    prop->advance_appear(0.25f);
    EXPECT_EQ(prop->visible_chars(), 4);
    EXPECT_EQ(prop->fading_chars(), 2);
    EXPECT_NEAR(prop->fade_fraction(), 0.5f, 1e-4);
    auto drawn = draw(*prop, *loader);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, L"abcd");
    EXPECT_EQ(drawn[0].color.mAlpha, 255);
    EXPECT_EQ(drawn[1].text, L"ef");
    EXPECT_EQ(drawn[1].x, 40);
    EXPECT_EQ(drawn[1].color.mAlpha, 127);
    EXPECT_FALSE(prop->is_appear_done());

    // The same key keeps the progress; another key starts over.
    prop->set_text_key("root/dlg/@hello");
    EXPECT_EQ(prop->visible_chars(), 4);
    prop->set_text_key("root/dlg/@two");
    EXPECT_EQ(prop->visible_chars(), 0);
    prop->advance_appear(0.15f);
    EXPECT_TRUE(prop->is_appear_done());
}

TEST_F(TextSpots, WithoutTimeAppearTheWholeTextShows)
{
    auto prop = make("root/dlg/look", "root/dlg/@hello");
    prop->advance_appear(5);
    prop->restart_appear();
    expect_whole_text(*prop, *loader);
}

TEST_F(TextSpots, IntervalsThatCouldSpinReturnAtOnce)
{
    auto prop = make("root/dlg/look", "root/dlg/@hello");
    prop->set_appear(3, 1e-30f); // every step counted at once
    prop->restart_appear();
    prop->advance_appear(1);
    EXPECT_TRUE(prop->is_appear_done());
    EXPECT_LE(prop->fade_fraction(), 1.0f);

    auto negative = make("root/dlg/look", "root/dlg/@hello");
    negative->set_appear(1, -0.5f); // typing off: the whole text shows
    negative->restart_appear();
    negative->advance_appear(1);
    expect_whole_text(*negative, *loader);
}

TEST_F(TextSpots, TheLookComesFromTheNode)
{
    auto prop = make("root/dlg/look", "root/dlg/@two");
    EXPECT_EQ(prop->spot()->font(), loader->font);
    EXPECT_EQ(prop->spot()->rect().left, 5);
    EXPECT_EQ(prop->spot()->dimensions(), (tovak::math::Dimensions2<int>{200, 40}));
    EXPECT_EQ(prop->spot()->color(), Sexy::Color(10, 20, 30, 255));
    auto drawn = draw(*prop, *loader);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].x, 5 + (200 - 20) / 2); // "center" per line
    EXPECT_EQ(drawn[0].y, 6 + 16);             // "middle" is no word: still at the top

    // A font the loader does not know keeps the spot's font; a key without text gets an empty entry.
    prop->text_holder().properties()->find_property("font")->set_value("nothing");
    EXPECT_EQ(prop->spot()->font(), loader->font);
    prop->set_text_key("root/dlg/@missing");
    EXPECT_TRUE(Skin::texts()->exists("root/dlg/@missing"));
    EXPECT_TRUE(prop->spot()->text().empty());
    prop->set_text_key_quietly("root/dlg/@absent");
    EXPECT_FALSE(Skin::texts()->exists("root/dlg/@absent"));
    EXPECT_TRUE(prop->spot()->text().empty());
}

// One editing script per case: S select, D deselect, < left, > right, H home, E end, B backspace,
// X delete, R return, Z undo, Y redo, +c types c.
void run(TextSpotProp& prop, const std::string& script)
{
    for (size_t i = 0; i < script.size(); ++i) {
        switch (script[i]) {
        case 'S': prop.on_selected(); break;
        case 'D': prop.on_deselected(); break;
        case '<': prop.on_key_down(TextSpotProp::key_left, false, false); break;
        case '>': prop.on_key_down(TextSpotProp::key_right, false, false); break;
        case 'H': prop.on_key_down(TextSpotProp::key_home, false, false); break;
        case 'E': prop.on_key_down(TextSpotProp::key_end, false, false); break;
        case 'B': prop.on_key_down(TextSpotProp::key_back, false, false); break;
        case 'X': prop.on_key_down(TextSpotProp::key_delete, false, false); break;
        case 'R': prop.on_key_down(TextSpotProp::key_return, false, false); break;
        case 'Z': prop.on_key_down(TextSpotProp::key_z, true, false); break;
        case 'Y': prop.on_key_down(TextSpotProp::key_z, true, true); break;
        case '+': prop.on_char(static_cast<wchar_t>(script[++i]), false); break;
        default: FAIL() << "unknown step " << script[i];
        }
    }
}

TEST_F(TextSpots, EditingInPlace)
{
    struct Case {
        const char* key;
        const char* script;
        const wchar_t* stored;
        int cursor;
    } cases[] = {
        {"root/dlg/@two", "S", L"ab_", 2},        {"root/dlg/@two", "S+c", L"abc_", 3},
        {"root/dlg/@two", "SH+c", L"c_ab", 1},    {"root/dlg/@two", "SD", L"ab", -1},
        {"root/dlg/@two", "S<X", L"a_", 1},       {"root/dlg/@two", "SX", L"ab_", 2}, // nothing after the cursor
        {"root/dlg/@two", "SHB", L"_ab", 0},                                          // nothing before it
        {"root/dlg/@two", "S<R", L"a\n_b", 2}, // a real line break; the cursor stays behind it
        {"root/dlg/@esc", "S<B", L"x_y", 1},   // the escaped line break goes as one
        {"root/dlg/@esc", "SH>", L"x_\\ny", 1},   {"root/dlg/@esc", "SH>>", L"x\\n_y", 3},
        {"root/dlg/@esc", "S<<", L"x_\\ny", 1},   {"root/dlg/@esc", "SH>X", L"x_y", 1},
        {"root/dlg/@two", "+c", L"ab", -1}, // not being edited
        {"root/dlg/@two", "SZ", L"ab_", 2}, // nothing to undo
        {"root/dlg/@two", "S+cZ", L"ab_", 2},     {"root/dlg/@two", "S+c+dZZ", L"ab_", 2},
        {"root/dlg/@two", "S+cY", L"abc_", 3}, // a change leaves nothing to redo
        {"root/dlg/@two", "S+cZY", L"abc_", 3},   {"root/dlg/@two", "S+c+dZZY", L"abc_", 3},
        {"root/dlg/@two", "S+cZ+eY", L"abe_", 3}, // a new change after undo ends the redo
        {"root/dlg/@two", "S+cZYZ", L"ab_", 2},   {"root/dlg/@two", "SB+cZD", L"a", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.script);
        Skin::texts()->set_value("root/dlg/@two", L"ab");
        Skin::texts()->set_value("root/dlg/@esc", L"x\\ny");
        auto prop = make("root/dlg/look", c.key);
        run(*prop, c.script);
        EXPECT_EQ(stored(c.key), c.stored);
        EXPECT_EQ(prop->cursor(), c.cursor);
        EXPECT_EQ(prop->is_cursor_shown(), c.cursor >= 0);
    }
}

TEST_F(TextSpots, TheCursorCharacterNeverStaysInTheTexts)
{
    auto prop = make("root/dlg/look", "root/dlg/@two");
    run(*prop, "S+c");
    EXPECT_EQ(prop->spot()->text(), L"abc_");
    prop->set_text_key("root/dlg/@hello");
    EXPECT_EQ(stored("root/dlg/@two"), L"abc");
    EXPECT_EQ(prop->cursor(), -1);
    run(*prop, "S<");
    prop.reset();
    EXPECT_EQ(stored("root/dlg/@hello"), L"abcdefgh");
}

TEST_F(TextSpots, AnOwnerThatRaisesOnTheLastTextChangeDoesNotEscapeTheDestructor)
{
    auto prop = make("root/dlg/look", "root/dlg/@two");
    run(*prop, "S");
    prop->set_text_changed_callback([] { throw std::runtime_error("owner gone"); });
    prop.reset(); // would end the program
    EXPECT_EQ(stored("root/dlg/@two"), L"ab");
}

TEST_F(TextSpots, PasteInsertsTheSystemClipboardAtTheCursor)
{
    Sexy::SetClipboard(L"XY");
    auto prop = make("root/dlg/look", "root/dlg/@two");
    prop->on_key_down(TextSpotProp::key_v, true, false); // not being edited
    EXPECT_EQ(stored("root/dlg/@two"), L"ab");
    run(*prop, "S<");
    prop->on_key_down(TextSpotProp::key_v, true, false);
    EXPECT_EQ(stored("root/dlg/@two"), L"aXY_b");
    EXPECT_EQ(prop->cursor(), 3);
    run(*prop, "Z");
    EXPECT_EQ(stored("root/dlg/@two"), L"ab_");

    // An empty clipboard changes nothing and leaves nothing to undo.
    Sexy::SetClipboard(L"");
    run(*prop, "Z");
    prop->on_key_down(TextSpotProp::key_v, true, false);
    EXPECT_EQ(stored("root/dlg/@two"), L"ab_");
    EXPECT_TRUE(prop->undo_redo()->undo.empty());
}

// The whole road of on-screen editing: the spot's node selected in the (stand-in) editor window, the
// editing widget shown, keys and typed characters, and the widget hidden again.
TEST_F(TextSpots, TheOnScreenEditorSelectsTheSpotAndDeliversItsKeys)
{
    const std::string previous_folder = win32::set_library_folder(VELMORA_TEST_MODULES);
    PropertyWnd::destroy_instance();
    PopCapVisualHoldersManager editing;
    PopCapVisualHoldersManager::set_instance(&editing);
    {
        auto prop = make("root/dlg/look", "root/dlg/@two");
        GuiHost::install(nullptr); // texts may not be typed in place: no listener
        auto fixed = make("root/dlg/look", "root/dlg/@hello");
        GuiHost::install(&host_);
        PropertyWnd::instance().select(prop->spot_holder().properties()); // the node of both spots
        editing.show();                                                   // selects them
        EXPECT_EQ(stored("root/dlg/@two"), L"ab_");

        Sexy::Widget& w = editing.widget();
        w.KeyChar(L'c');
        w.KeyDown(static_cast<Sexy::KeyCode>(TextSpotProp::key_left));
        w.KeyChar(L'd');
        EXPECT_EQ(stored("root/dlg/@two"), L"abd_c");
        EXPECT_EQ(stored("root/dlg/@hello"), L"abcdefgh");
        w.KeyDown(Sexy::KEYCODE_CONTROL);
        w.KeyDown(static_cast<Sexy::KeyCode>(TextSpotProp::key_z));
        w.KeyChar(26); // what the system types for Ctrl+Z: no character
        w.KeyUp(Sexy::KEYCODE_CONTROL);
        EXPECT_EQ(stored("root/dlg/@two"), L"abc_");
        w.KeyDown(Sexy::KEYCODE_CONTROL);
        w.KeyDown(Sexy::KEYCODE_SHIFT);
        w.KeyDown(static_cast<Sexy::KeyCode>(TextSpotProp::key_z));
        w.KeyUp(Sexy::KEYCODE_SHIFT);
        w.KeyUp(Sexy::KEYCODE_CONTROL);
        EXPECT_EQ(stored("root/dlg/@two"), L"abdc_");

        editing.hide(); // deselects it
        EXPECT_EQ(stored("root/dlg/@two"), L"abdc");
        EXPECT_EQ(prop->cursor(), -1);
    }
    PopCapVisualHoldersManager::set_instance(nullptr);
    PropertyWnd::destroy_instance();
    win32::set_library_folder(previous_folder);
}

TEST(AlignmentSelecters, OfferTheWordsInOrder)
{
    RectHorAligmentPropertyValueSelecter hor;
    RectVerAligmentPropertyValueSelecter ver;
    ASSERT_EQ(hor.count(), 3);
    ASSERT_EQ(ver.count(), 3);
    const char* hor_words[] = {"left", "center", "right"};
    const char* ver_words[] = {"top", "center", "bottom"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(hor.item(i), hor_words[i]);
        EXPECT_STREQ(ver.item(i), ver_words[i]);
    }
    EXPECT_EQ(hor.item(3), nullptr);
    EXPECT_EQ(ver.item(-1), nullptr);
}

TEST_F(TextSpots, TheEditorGetsTheAlignmentSelecters)
{
    tovak::properties::create_selecter_registry();
    auto fonts = tovak::properties::make_strings_selecter("a;b");
    TextSpotProp::set_font_selecter(fonts);
    auto prop = make("root/dlg/look", "root/dlg/@two");
    const auto& registry = *tovak::properties::selecter_registry();
    EXPECT_EQ(tovak::properties::find_value_selecter(registry, "root/dlg/look", "font"), fonts);
    EXPECT_NE(std::dynamic_pointer_cast<RectHorAligmentPropertyValueSelecter>(
                  tovak::properties::find_value_selecter(registry, "root/dlg/look", "align")),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<RectVerAligmentPropertyValueSelecter>(
                  tovak::properties::find_value_selecter(registry, "root/dlg/look", "rect_alignment_ver")),
              nullptr);
    TextSpotProp::set_font_selecter(nullptr);
    tovak::properties::destroy_selecter_registry();
}

} // namespace
