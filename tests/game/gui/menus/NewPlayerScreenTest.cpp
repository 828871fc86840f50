/*
 * Checks the popup in which a player types a name: which names are accepted, which letters the
 * field takes, how the proposed name is selected, and how the popup is left. The fixture swaps the
 * base system for one with a profiles folder, so that real users can be made, and saves a first
 * player, Anna, for the clashes. Answers are checked through the log, the session's users and the
 * edit box, and keys sent through the widget manager reach the field only while it has the focus.
 */
#include "game/gui/menus/NewPlayerScreen.h"

#include "MenusFixture.h"
#include "game/gui/base/LoadingScreen.h"
#include "game/gui/menus/LoadingProgressRenderable.h"
#include "game/logic/User.h"

#include "sexy/ImageFont.h"
#include "sexy/ImageLib.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/EditBox.h"
#include "tovak/popcap/gui/Skin.h"

#include <algorithm>
#include <filesystem>
#include <functional>

namespace kr = tovak::popcap_game::kr_engine;

namespace {

class NewPlayerTest : public menustest::MenusTest {
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        // The base fixture's system is destroyed before its successor is built, so the two never
        // exist together.
        system.reset();
        system = std::make_unique<menustest::TestSystem>(app, log, dir.file("profiles"));
        system->init();
        // Anna is saved but not made the current player, so user() stays null until a test accepts
        // a name.
        session().users().save_user(*session().users().create_user(u"Anna"));
    }
    // The static cast relies on the profiles folder given in SetUp; with a plain session it would
    // be undefined behaviour.
    kr::KestrelRoadGameSession& session() { return static_cast<kr::KestrelRoadGameSession&>(*system->game_session()); }
    std::shared_ptr<kr::NewPlayerScreen> open(bool can_cancel)
    {
        auto screen = std::make_shared<kr::NewPlayerScreen>(*system, can_cancel);
        system->push_popup(screen);
        // push_popup only requests the popup; the frame puts it on the stack. Clearing the log
        // then removes the "popup screen" line.
        frame();
        log.clear();
        return screen;
    }
    long count(const std::string& line) const { return std::count(log.begin(), log.end(), line); }
    std::vector<std::string> players()
    {
        std::vector<std::string> out;
        // Narrows each UTF-16 unit to a char, which is good enough for the ASCII names used here.
        for (const std::u16string& n : session().users().names())
            out.emplace_back(n.begin(), n.end());
        return out;
    }
};

TEST_F(NewPlayerTest, EmptyBlankOrTakenNamesShowTheBoxAndMakeNoPlayer)
{
    auto screen = open(true);
    // "anna" clashes with Anna although the case differs, and "  Anna " clashes once trimmed; the
    // two between them are empty or become so.
    for (const std::u16string name : {u"anna", u"", u"   ", u"  Anna "}) {
        screen->set_name(name);
        screen->accept();
        // accept() only requests the box; it has to be run before the box can be answered.
        system->run_requests();
        EXPECT_EQ(count("popup box cant_create_user_screen"), 1) << std::string(name.begin(), name.end());
        ASSERT_TRUE(screen->message_box());
        EXPECT_EQ(screen->message_box()->buttons().size(), 2u); // "ok" and the box's own "close"
        EXPECT_TRUE(screen->message_box()->button("ok"));
        screen->message_box()->on_escape_key(); // Escape and Enter both answer "ok"
        EXPECT_EQ(screen->message_box()->result(), "ok");
        // Takes the answered box off the stack, and the cleared log lets the next name count its
        // own box from zero.
        system->run_requests();
        log.clear();
    }
    EXPECT_EQ(players(), std::vector<std::string>{"Anna"});
    // A refused name must not select the existing player either.
    EXPECT_EQ(session().user(), nullptr);
}

// The name is made trimmed: blanks around it neither reach the profile nor hide a taken name.
TEST_F(NewPlayerTest, ANewNameBecomesThePlayerSavedCurrentAndLast)
{
    auto screen = open(true);
    screen->set_name(u"  Bob ");
    screen->accept();
    // A pop without a box: the popup asks to be closed as soon as the player is made.
    EXPECT_EQ(count("pop"), 1);
    EXPECT_EQ(players(), (std::vector<std::string>{"Anna", "Bob"}));
    ASSERT_TRUE(session().user());
    EXPECT_EQ(session().user()->name(), u"Bob");
    EXPECT_EQ(session().users().last_user(), u"Bob");
    EXPECT_TRUE(std::filesystem::exists(session().users().user_file(*session().user())));
}

TEST_F(NewPlayerTest, LettersAndDigitsOfAnyScriptAreTypedButNotBlanksOrPunctuation)
{
    // Besides ASCII, an a with diaeresis and a Cyrillic capital, so the check cannot be a plain A
    // to Z range.
    for (const wchar_t c : {L'a', L'7', L'\u00e4', L'\u0416'})
        EXPECT_TRUE(kr::NewPlayerScreen::allow_char(c)) << int(c);
    for (const wchar_t c : {L' ', L'.', L'-', L'\t'})
        EXPECT_FALSE(kr::NewPlayerScreen::allow_char(c)) << int(c);
}

// A letter the field's font cannot draw would be missing wherever the name is shown (the field,
// the player list, the welcome): the field does not take it.
TEST_F(NewPlayerTest, TheFieldTakesNoLetterItsFontCannotDraw)
{
    ImageLib::Image page;
    page.Create(8, 6);
    // Covers all 8 x 6 = 48 pixels; the count has to follow the size given to Create.
    std::fill(page.mBits, page.mBits + 48, 0xFFFFFFFFu);
    // The glyphs all share one cell of the page, since the test depends on which character codes
    // the font has and not on their look.
    std::string glyphs;
    for (const wchar_t c : {L'u', L'k', L'a', L's', L'z', L'\u0416'})
        glyphs += "glyph " + std::to_string(int(c)) + " 0 0 0 4 6 0 0 5\n";
    testsupport::write_file(dir.file("font/font.txt"), "height 8\nascent 6\npage 0 page.png\n" + glyphs);
    ASSERT_TRUE(ImageLib::write_png(dir.file("font/page.png"), page));
    auto font = std::make_shared<Sexy::ImageFont>(nullptr, dir.file("font/font.txt"));
    // A font that failed to load would make the checks below meaningless, so the test stops here
    // with the font's own error.
    ASSERT_TRUE(font->GetFontData()->mInitialized) << font->GetFontData()->mError;

    auto screen = open(true);
    screen->edit_box().set_font(font);
    // The first and last characters, U+0141 and U+039D, have no glyph and are dropped; the six
    // between them stay, in order.
    for (const wchar_t c : std::wstring(L"\u0141ukasz\u0416\u039D"))
        screen->edit_box().KeyChar(c);
    EXPECT_EQ(screen->edit_box().text(), L"ukasz\u0416");
    // Refused for want of a glyph, although it is a letter.
    EXPECT_FALSE(screen->accepts_char(L'\u0141'));
    EXPECT_FALSE(screen->accepts_char(L'.')); // drawn or not, no letter
}

TEST_F(NewPlayerTest, ALongDefaultNameIsCutAndSelected)
{
    tovak::popcap::Skin::create(nullptr);
    // The default name has 15 characters and the field keeps the first 12, "Fifteen_lett". The
    // selection then runs from 0 to the cursor at 12, so typing replaces the whole name.
    tovak::popcap::Skin::instance()->set_value("root/screens/new_player/@default_name", L"Fifteen_letters");
    tovak::popcap::SkinAccess::install(&skin, &skin);
    auto screen = open(true);
    // The name was read while the screen opened; the field has its own text by now and no longer
    // needs the skin.
    tovak::popcap::Skin::destroy();
    EXPECT_EQ(screen->edit_box().text(), L"Fifteen_lett");
    EXPECT_EQ(screen->edit_box().mCursorPos, 12);
    EXPECT_EQ(screen->edit_box().mHilitePos, 0);
}

// The proposed name stays selected when a click lands in the field (the popup opens under the
// clicks that skip the intro), so that the first letter typed replaces it; once the player has
// typed or moved the cursor, a click places the cursor.
TEST_F(NewPlayerTest, AClickInTheFieldKeepsTheProposedNameSelectedForTheFirstLetter)
{
    ImageLib::Image page;
    page.Create(8, 6);
    std::fill(page.mBits, page.mBits + 48, 0xFFFFFFFFu);
    std::string glyphs;
    // Covers "Player" and the letters typed later, E, m and A; without a glyph the field would
    // refuse them.
    for (const wchar_t c : std::wstring(L"PlayerEmA"))
        glyphs += "glyph " + std::to_string(int(c)) + " 0 0 0 4 6 0 0 5\n";
    testsupport::write_file(dir.file("font/font.txt"), "height 8\nascent 6\npage 0 page.png\n" + glyphs);
    ASSERT_TRUE(ImageLib::write_png(dir.file("font/page.png"), page));
    auto font = std::make_shared<Sexy::ImageFont>(nullptr, dir.file("font/font.txt"));
    ASSERT_TRUE(font->GetFontData()->mInitialized) << font->GetFontData()->mError;
    // The skin has to exist while the popup opens, because the proposed name is read then. The
    // font is set afterwards, so that mouse positions can be turned into letter positions.
    auto open_proposing_player = [&] {
        tovak::popcap::Skin::create(nullptr);
        tovak::popcap::Skin::instance()->set_value("root/screens/new_player/@default_name", L"Player");
        tovak::popcap::SkinAccess::install(&skin, &skin);
        auto opened = open(true);
        tovak::popcap::Skin::destroy();
        opened->edit_box().set_font(font);
        return opened;
    };
    // A click before the first letter, as the window's mouse reaches the field.
    auto click_at_the_start = [](tovak::popcap::EditBox& field) {
        field.MouseDown(1, 4, 0, 1);
        field.MouseUp(1, 4, 0, 1);
    };
    struct Case {
        const char* what;
        std::function<void()> before; // what the player does before the click
        // A hilite of -1 means that nothing is selected. 0 with the cursor at 6 is all of
        // "Player".
        int hilite, cursor;           // the selection after the click
        const wchar_t* typed;         // the text after typing "Em"
    };
    // Declared before the cases because their lambdas capture it by reference; each one uses the
    // popup that is open when the loop calls it.
    std::shared_ptr<kr::NewPlayerScreen> screen;
    auto press = [&](Sexy::KeyCode key) { app.mWidgetManager->KeyDown(key); };
    const Case cases[] = {
        {"nothing", [] {}, 0, 6, L"Em"},
        {"a second click", [&] { click_at_the_start(screen->edit_box()); }, 0, 6, L"Em"},
        {"a typed letter", [&] { app.mWidgetManager->KeyChar(L'A'); }, -1, 0, L"EmA"},
        {"the Left key", [&] { press(Sexy::KEYCODE_LEFT); }, -1, 0, L"EmPlayer"},
    };
    for (const Case& c : cases) {
        screen = open_proposing_player();
        tovak::popcap::EditBox& field = screen->edit_box();
        // KeyChar and KeyDown go to the focused widget, so without the focus the typing below
        // would miss the field.
        ASSERT_EQ(app.mWidgetManager->mFocusWidget, &field);
        c.before();
        click_at_the_start(field);
        EXPECT_EQ(field.mHilitePos, c.hilite) << c.what;
        EXPECT_EQ(field.mCursorPos, c.cursor) << c.what;
        app.mWidgetManager->KeyChar(L'E');
        app.mWidgetManager->KeyChar(L'm');
        EXPECT_EQ(field.text(), c.typed) << c.what;
        // Closes this popup, so that the next case starts with a fresh proposal and new focus.
        system->pop_top_now();
    }

    // A drag selects from where it was pressed, not from the start of the proposed name.
    screen = open_proposing_player();
    tovak::popcap::EditBox& field = screen->edit_box();
    field.MouseDown(14, 4, 0, 1); // before "a"
    field.MouseDrag(24, 4);       // before "e"
    field.MouseUp(24, 4, 0, 1);
    // The anchor is where the button went down, 2, and the cursor where it came up, 4, which
    // selects "ay" of "Player".
    EXPECT_EQ(field.mHilitePos, 2);
    EXPECT_EQ(field.mCursorPos, 4);
}

// The constructor's can_cancel flag governs Escape and the button together. Without it the button
// stays visible but disabled.
TEST_F(NewPlayerTest, WithoutCancellingEscapeDoesNothingAndCancelIsDisabled)
{
    auto fixed = open(false);
    fixed->on_escape_key();
    EXPECT_EQ(count("pop"), 0);
    EXPECT_FALSE(fixed->cancel_button().is_enabled());
    EXPECT_TRUE(static_cast<tovak::popcap::Control&>(fixed->cancel_button()).is_visible());
    // Removes the first popup directly, since it cannot be cancelled; the log is cleared so that
    // the next count starts from zero.
    system->pop_top_now();
    log.clear();
    auto free = open(true);
    EXPECT_TRUE(free->cancel_button().is_enabled());
    free->cancel_button().on_click();
    EXPECT_EQ(count("pop"), 1);
    // Cancelling closes the popup without making a player.
    EXPECT_EQ(players(), std::vector<std::string>{"Anna"});
}

TEST_F(NewPlayerTest, EnterInTheFieldEnterOnTheScreenAndOkAlikeAndTheFieldHasTheFocusAgain)
{
    // Each way has to behave like accept(): first refused with a taken name, then successful with
    // a new one.
    const std::vector<std::function<void(kr::NewPlayerScreen&)>> ways = {
        [](kr::NewPlayerScreen& s) { s.edit_box().notify_enter(); }, [](kr::NewPlayerScreen& s) { s.on_enter_key(); },
        [](kr::NewPlayerScreen& s) { s.ok_button().on_click(); }};
    int n = 0;
    for (const auto& way : ways) {
        auto screen = open(true);
        EXPECT_EQ(app.mWidgetManager->mFocusWidget, &screen->edit_box());
        screen->set_name(u"anna");
        way(*screen);
        system->run_requests();
        EXPECT_EQ(count("popup box cant_create_user_screen"), 1);
        screen->message_box()->on_enter_key();
        // Runs the closing of the box and an update, after which the field must have the focus
        // again without a click.
        frame();
        EXPECT_EQ(app.mWidgetManager->mFocusWidget, &screen->edit_box()) << "after the box closes";
        // Gives P0, P1 and P2 in turn; a repeated name would be refused as taken in the next
        // round.
        const std::u16string name = u"P" + std::u16string(1, char16_t(u'0' + n++));
        screen->set_name(name);
        way(*screen);
        EXPECT_EQ(session().user()->name(), name);
        system->pop_top_now();
    }
}

TEST_F(NewPlayerTest, TheGroupLoadsBehindTheLoadingAnimation)
{
    // Not pushed on the stack: make_loading_screen is called directly to look at what it returns.
    kr::NewPlayerScreen screen(*system, true);
    auto loading = screen.make_loading_screen();
    auto* shown = dynamic_cast<tovak::popcap_game::gui::LoadingScreen*>(loading.get());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->show_as_popup()); // the opener stays entered under it
    EXPECT_EQ(screen.resource_group(), "new_player");
    EXPECT_TRUE(std::dynamic_pointer_cast<kr::LoadingProgressRenderable>(shown->progress_renderable()));
}

} // namespace
