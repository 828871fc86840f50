#include "sexy/Dialog.h"
#include "sexy/DialogWindow.h"
#include "sexy/KeyCodes.h"
#include "sexy/MemoryImage.h"
#include "sexy/SaveFileDialog.h"
#include "sexy/SdlTestInput.h"
#include "sexy/SexyAppBase.h"
#include "support/GlobalGuard.h"
#include "support/TestSupport.h"
#include "tests/platform/sexy/SdlApp.h"
#include "win32/CodePage.h"

#include <cstdlib>
#include <memory>
#include <optional>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <gtest/gtest.h>

using namespace Sexy;

namespace {

DialogSpec two_buttons_and_a_box()
{
    DialogSpec spec;
    spec.message = "Tell us";
    spec.message_rect = Rect(8, 8, 384, 84);
    spec.text_box = true;
    spec.text_rect = Rect(8, 92, 384, 168);
    spec.text_limit = 6; // bytes of UTF-8
    spec.buttons = {{"Continue", Rect(8, 268, 188, 24)}, {"Abort", Rect(204, 268, 188, 24)}};
    return spec;
}

WindowEvent event(WindowEvent::Type type, int x = 0, int y = 0)
{
    WindowEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    return e;
}

WindowEvent typed(uint32_t ch)
{
    WindowEvent e = event(WindowEvent::Char);
    e.ch = ch;
    return e;
}

WindowEvent key(int code)
{
    WindowEvent e = event(WindowEvent::KeyDown);
    e.key = code;
    return e;
}

} // namespace

TEST(Dialog, TypingGoesToTheBoxUpToItsLimit)
{
    Dialog d(two_buttons_and_a_box());
    for (uint32_t ch : {uint32_t('a'), uint32_t(0x0416), uint32_t(7), uint32_t('b')}) // a control character is dropped
        d.Handle(typed(ch));
    d.Handle(key(KEYCODE_RETURN));
    d.Handle(typed('c'));
    d.Handle(typed('d'));
    d.Handle(typed('e')); // past the limit of 6 bytes ("Ж" takes two)
    EXPECT_EQ(d.Text(), "a\xD0\x96"
                        "b\nc");
    d.Handle(key(KEYCODE_BACK));
    d.Handle(key(KEYCODE_BACK));
    EXPECT_EQ(d.Text(), "a\xD0\x96"
                        "b");
    EXPECT_FALSE(d.Done());
}

// The window driver hands a letter beyond U+FFFF over as two UTF-16 units: the box keeps whole
// letters, Backspace takes the pair, a half without its other is dropped, and the limit and the
// cut of a given text count bytes and never split a letter.
TEST(Dialog, ALetterOfTwoUnitsIsOneLetterAndTheTextIsAlwaysUtf8)
{
    const std::string grin = "\xF0\x9F\x98\x80"; // U+1F600, units D83D DE00
    struct Row {
        std::vector<int64_t> input; // a unit typed, or -1 for Backspace
        std::string text;
    };
    const std::vector<Row> rows = {
        {{0xD83D, 0xDE00}, grin},
        {{0xD83D, 0xDE00, -1, 'a'}, "a"},          // the pair goes whole, "a" stays "a"
        {{'x', 0xD83D, 0xDE00, -1, -1, 'a'}, "a"}, // and the letter before it goes next
        {{0xD83D, 'b'}, "b"},                      // a high half without its low half
        {{0xDE00, 'c'}, "c"},                      // a low half without a high half
        {{0xD83D, 0xD83D, 0xDE00}, grin},          // a high half replaced by the next
        {{'a', 0xD83D, -1, 'd'}, "d"},             // Backspace drops a waiting half and a letter
        {{'a', 0x0416, 'b', 0xD83D, 0xDE00},
         "a\xD0\x96"
         "b"}, // 4 bytes and 4 more: past the limit
        {{'a', 0xD83D, 0xDE00, 'b', 'c'}, "a" + grin + "b"},
    };
    for (const Row& row : rows) {
        Dialog d(two_buttons_and_a_box());
        std::string typed_units;
        for (int64_t unit : row.input) {
            d.Handle(unit < 0 ? key(KEYCODE_BACK) : typed(uint32_t(unit)));
            typed_units += std::to_string(unit) + " ";
        }
        EXPECT_EQ(d.Text(), row.text) << typed_units;
        EXPECT_TRUE(win32::is_utf8(d.Text())) << typed_units;
        EXPECT_EQ(d.TextBytes(), d.Text().size()) << typed_units;
    }

    for (const auto& [given, kept] :
         std::vector<std::pair<std::string, std::string>>{{"ab" + grin + "cd", "ab" + grin},
                                                          {"abcd" + grin, "abcd"},
                                                          {"abc\xD0\x96\xD0\x96", "abc\xD0\x96"},
                                                          {"abcdefgh", "abcdef"}}) {
        Dialog d(two_buttons_and_a_box());
        d.SetText(given);
        EXPECT_EQ(d.Text(), kept) << given;
        d.Handle(key(KEYCODE_BACK));
        EXPECT_TRUE(win32::is_utf8(d.Text())) << given;
    }
}

TEST(Dialog, AButtonIsPickedByAPressAndReleaseInsideIt)
{
    struct Row {
        int down_x, up_x;
        int picked;
    };
    for (const Row& row : {Row{20, 30, 0}, Row{210, 390, 1}, Row{20, 300, -1}, Row{100, 100, 0}, Row{400, 20, -1}}) {
        Dialog d(two_buttons_and_a_box());
        WindowEvent down = event(WindowEvent::MouseDown, row.down_x, 280);
        WindowEvent up = event(WindowEvent::MouseUp, row.up_x, 280);
        d.Handle(down);
        d.Handle(up);
        EXPECT_EQ(d.Pressed(), row.picked) << row.down_x << " " << row.up_x;
    }
    Dialog closed(two_buttons_and_a_box());
    closed.Handle(event(WindowEvent::Close));
    EXPECT_TRUE(closed.Done());
    EXPECT_EQ(closed.Pressed(), -1);
}

TEST(Dialog, HeadlessNoWindowOpens)
{
    // The tests run on SDL's dummy video: nobody could see a window there.
    DialogWindow window;
    Dialog d(two_buttons_and_a_box());
    EXPECT_FALSE(DialogWindow::DisplayAvailable());
    EXPECT_FALSE(window.Open(d));
    EXPECT_FALSE(window.IsOpen());
}

namespace {

WindowEvent click(const Rect& r, int button = 0)
{
    WindowEvent e = event(WindowEvent::MouseDown, r.mX + r.mWidth / 2, r.mY + r.mHeight / 2);
    e.button = button;
    return e;
}

void press(SaveFileDialog& d, const Rect& r)
{
    d.Handle(click(r));
    WindowEvent up = click(r);
    up.type = WindowEvent::MouseUp;
    d.Handle(up);
}

const std::vector<SaveFolder> folders = {{"Save in Pictures", "/p/Pictures"}, {"Save in Music", "/p/Music"}};

} // namespace

TEST(SaveFileDialog, TheNameFieldHoldsTheProposedNameAndAFolderButtonSavesItThere)
{
    SaveFileDialog d("track_bc", folders);
    EXPECT_EQ(d.GetDialog().Text(), "track_bc");
    ASSERT_EQ(d.GetDialog().spec().buttons.size(), 3u);
    EXPECT_EQ(d.GetDialog().spec().buttons[1].label, "Save in Music");
    d.Handle(key(KEYCODE_RETURN)); // not part of a name
    press(d, d.FolderButton(1));
    ASSERT_TRUE(d.Done());
    EXPECT_EQ(d.Chosen(), std::optional<std::string>("/p/Music/track_bc"));

    SaveFileDialog typed_over("shot", folders);
    for (int i = 0; i < 4; ++i)
        typed_over.Handle(key(KEYCODE_BACK));
    for (uint32_t ch : {uint32_t(0x00E9), uint32_t('t'), uint32_t('e')})
        typed_over.Handle(typed(ch));
    press(typed_over, typed_over.FolderButton(0));
    EXPECT_EQ(typed_over.Chosen(), std::optional<std::string>("/p/Pictures/\xC3\xA9te"));
}

// The proposed name comes selected, as in the game's own name fields: what the player types
// replaces it, unless End, Right or a click into the field put the caret after it first.
TEST(SaveFileDialog, TheProposedNameIsSelectedSoTypingReplacesIt)
{
    struct Case {
        const char* name;
        std::vector<WindowEvent> first;
        const char* typed;
        const char* text;
    };
    const Rect field = SaveFileDialog("hall", folders).GetDialog().spec().text_rect;
    for (const Case& c :
         {Case{"typed over", {}, "my hall", "my hall"}, Case{"end", {key(KEYCODE_END)}, " 2", "hall 2"},
          Case{"right", {key(KEYCODE_RIGHT)}, "x", "hallx"}, Case{"click into the field", {click(field)}, "x", "hallx"},
          Case{"backspace empties", {key(KEYCODE_BACK)}, "", ""},
          Case{"backspace then typed", {key(KEYCODE_BACK)}, "x", "x"}}) {
        SaveFileDialog d("hall", folders);
        EXPECT_TRUE(d.GetDialog().TextSelected()) << c.name;
        for (const WindowEvent& e : c.first)
            d.Handle(e);
        for (const char* ch = c.typed; *ch; ++ch)
            d.Handle(typed(uint32_t(*ch)));
        EXPECT_EQ(d.GetDialog().Text(), c.text) << c.name;
        EXPECT_FALSE(d.GetDialog().TextSelected()) << c.name;
    }
    // The selection is drawn as a band behind the name, which goes once the caret is placed.
    auto band_pixels = [&](SaveFileDialog& d) {
        MemoryImage shown;
        d.GetDialog().Draw(shown);
        int count = 0;
        for (int y = field.mY; y < field.mY + field.mHeight; ++y)
            for (int x = field.mX; x < field.mX + field.mWidth; ++x)
                count += (shown.GetBits()[y * shown.GetWidth() + x] & 0xFFFFFFu) == 0x0054A6u;
        return count;
    };
    SaveFileDialog d("hall", folders);
    EXPECT_GT(band_pixels(d), 50);
    d.Handle(key(KEYCODE_END));
    EXPECT_EQ(band_pixels(d), 0);
    EXPECT_FALSE(SaveFileDialog("", folders).GetDialog().TextSelected()) << "nothing to select";
}

// A picture is offered the pictures folder only, a track the music folder only.
TEST(SaveFileDialog, TheFoldersOfferedFitTheKindOfFile)
{
    testsupport::TempDir dir;
    testsupport::EnvVar home("HOME", dir.file("home"));
    testsupport::EnvVar config("XDG_CONFIG_HOME", dir.file("config"));
    using win32::SaveFileKind;
    struct Case {
        SaveFileKind kind;
        std::vector<std::string> labels;
    };
    for (const Case& c :
         {Case{SaveFileKind::picture, {"Save in Pictures"}}, Case{SaveFileKind::music, {"Save in Music"}},
          Case{SaveFileKind::any, {"Save in Pictures", "Save in Music"}}}) {
        std::vector<std::string> labels;
        for (const SaveFolder& folder : PlayerSaveFolders({}, c.kind))
            labels.push_back(folder.label);
        EXPECT_EQ(labels, c.labels) << int(c.kind);
    }
}

TEST(SaveFileDialog, ANameWithAFolderInItIsNotTakenAndTheDialogGoesOn)
{
    for (const char* bad : {"", ".", "..", "a/b", "..\\x", "/etc/passwd"}) {
        SaveFileDialog d(bad, folders);
        press(d, d.FolderButton(0));
        EXPECT_FALSE(d.Done()) << bad;
        EXPECT_NE(d.GetDialog().spec().message.find("without a folder"), std::string::npos) << bad;
        d.GetDialog().SetText("fine");
        press(d, d.FolderButton(0));
        EXPECT_EQ(d.Chosen(), std::optional<std::string>("/p/Pictures/fine")) << bad;
    }
}

// A file name holds 255 bytes; the screens add ".ogg" or ".png" to it. The field takes letters
// while the name with that extension fits, whatever their size, and says why it takes no more.
TEST(SaveFileDialog, TheNameWithItsExtensionFitsAFileNamesBytesAndTheDialogSaysWhyItTakesNoMore)
{
    const std::string han = "\xE6\xBC\xA2"; // U+6F22, three bytes
    struct Row {
        std::string preset;
        uint32_t one_more;
        std::string kept;
    };
    std::string han_83, han_84;
    for (int i = 0; i < 84; ++i)
        (i < 83 ? han_83 : han_84) += han;
    han_84 = han_83 + han_84;
    for (const Row& row : {Row{std::string(300, 'a'), 'b', std::string(251, 'a')},
                           Row{han_84, 0x6F22, han_83}, // 84 of them and ".ogg" are 256 bytes
                           Row{std::string(250, 'a') + han, 0x6F22, std::string(250, 'a')}}) {
        SaveFileDialog d(row.preset, folders, ".ogg");
        EXPECT_EQ(d.GetDialog().Text(), row.kept);
        d.Handle(key(KEYCODE_END));
        d.Handle(typed(row.one_more));
        EXPECT_EQ(d.GetDialog().Text(), row.kept);
        EXPECT_NE(d.GetDialog().spec().message.find("255 bytes, \".ogg\" included"), std::string::npos);
        press(d, d.FolderButton(1));
        ASSERT_TRUE(d.Done());
        EXPECT_EQ(d.Chosen(), std::optional<std::string>("/p/Music/" + row.kept));
        EXPECT_LE(d.Chosen()->size() - std::string("/p/Music/").size() + 4, 255u);
    }
    // Without an extension the whole 255 bytes are the name's.
    SaveFileDialog bare(std::string(300, 'a'), folders);
    EXPECT_EQ(bare.GetDialog().Text(), std::string(255, 'a'));
}

// The chooser says what the caller gives it, in the caller's language, every message included;
// what the caller leaves out it says in its own English.
TEST(SaveFileDialog, SaysTheCallersTexts)
{
    win32::SaveFileTexts german;
    german.title = "Eine Kopie speichern";
    german.prompt = "Kopie speichern als:";
    german.pictures = "In Bilder speichern";
    german.music = "In Musik speichern";
    german.cancel = "Abbrechen";
    german.no_folder_name = "Ohne Ordner, bitte.";
    german.too_long = "Zu lang: %bytes% Bytes.";
    german.too_long_with_extension = "Zu lang: %bytes% Bytes mit %extension%.";
    const std::vector<SaveFolder> german_folders = PlayerSaveFolders(german);
    for (const SaveFolder& folder : german_folders)
        EXPECT_TRUE(folder.label == "In Bilder speichern" || folder.label == "In Musik speichern") << folder.label;

    SaveFileDialog d(std::string(300, 'a'), {{"In Bilder speichern", "/p/Bilder"}}, ".ogg", german);
    EXPECT_EQ(d.GetDialog().spec().title, "Eine Kopie speichern");
    ASSERT_EQ(d.GetDialog().spec().buttons.size(), 2u);
    EXPECT_EQ(d.GetDialog().spec().buttons[1].label, "Abbrechen");
    d.Handle(key(KEYCODE_END));
    d.Handle(typed('b'));
    EXPECT_EQ(d.GetDialog().spec().message, "Kopie speichern als:\nZu lang: 255 Bytes mit .ogg.");
    d.GetDialog().SetText("a/b");
    press(d, d.FolderButton(0));
    EXPECT_EQ(d.GetDialog().spec().message, "Kopie speichern als:\nOhne Ordner, bitte.");
    SaveFileDialog bare(std::string(300, 'a'), folders, {}, german);
    bare.Handle(key(KEYCODE_END));
    bare.Handle(typed('b'));
    EXPECT_EQ(bare.GetDialog().spec().message, "Kopie speichern als:\nZu lang: 255 Bytes.");

    win32::SaveFileTexts some;
    some.cancel = "Abbrechen";
    SaveFileDialog partly("x", folders, {}, some);
    EXPECT_EQ(partly.GetDialog().spec().message, "Save a copy as:");
    EXPECT_EQ(partly.GetDialog().spec().buttons.back().label, "Abbrechen");
    for (const SaveFolder& folder : PlayerSaveFolders(some))
        EXPECT_EQ(folder.label.rfind("Save in ", 0), 0u) << folder.label;
}

TEST(SaveFileDialog, CancelEscapeAndClosingChooseNothing)
{
    SaveFileDialog cancel("x", folders);
    press(cancel, cancel.CancelButton());
    SaveFileDialog escape("x", folders);
    escape.Handle(key(KEYCODE_ESCAPE));
    SaveFileDialog closed("x", folders);
    closed.Handle(event(WindowEvent::Close));
    for (SaveFileDialog* d : {&cancel, &escape, &closed}) {
        EXPECT_TRUE(d->Done());
        EXPECT_FALSE(d->Chosen());
    }
    // A press with the other button picks nothing.
    SaveFileDialog right("x", folders);
    right.Handle(click(right.FolderButton(0), 1));
    EXPECT_FALSE(right.Done());
}

// Where no window can be shown (the test runs headless) the framework's chooser answers as a
// cancel at once, and the application installs it for every save.
TEST(SaveFileDialog, HeadlessTheApplicationsChooserChoosesNothing)
{
    SexyAppBase app;
    auto previous = win32::set_save_file_chooser({});
    EXPECT_FALSE(win32::choose_save_file(nullptr, "track_bc"));
    win32::set_save_file_chooser(previous);
}

namespace {

// The player's folders in a folder of the test's, and leaks not looked for while SDL's X11
// libraries, which keep memory of their own, are loaded.
struct PlayersHomeOnX {
    testsupport::TempDir dir;
    testsupport::EnvVar home{"HOME", dir.file("home")};
    testsupport::EnvVar config{"XDG_CONFIG_HOME", dir.file("config")};
#if defined(__SANITIZE_ADDRESS__)
    PlayersHomeOnX() { __lsan_disable(); }
    ~PlayersHomeOnX() { __lsan_enable(); }
#endif
};

// The application on SDL's window driver on the tests' X display (skipped without one), the
// player's folders in the test's own.
class SaveFileDialogOnX : public testing::Test {
protected:
    void SetUp() override
    {
        if (!x_display.available())
            GTEST_SKIP() << "no Xvfb display (the test command starts one)";
        at_home.emplace();
        app = sdltest::open_sdl_app();
        ASSERT_STREQ(app->GetWindowDriver()->name, "sdl");
    }
    testsupport::XDisplay x_display;
    std::optional<PlayersHomeOnX> at_home;
    std::unique_ptr<sdltest::QuickApp> app;
};

} // namespace

// The whole chooser on a real X display: the application's window, the dialog in a window of its
// own taking what the player types and the press on a folder, the file name coming back.
TEST_F(SaveFileDialogOnX, ThePlayerTypesANameAndPicksTheMusicFolder)
{
    app->RunPasses(2);
    const Rect music = SaveFileDialog("track_bc", PlayerSaveFolders()).FolderButton(1);
    // What the player does, queued before the dialog opens: it is the next to read the queue.
    // End keeps the proposed name; a letter beyond U+FFFF comes as two units and goes whole with
    // one Backspace.
    ASSERT_TRUE(PushSdlKey("End", true));
    ASSERT_TRUE(PushSdlKey("End", false));
    ASSERT_TRUE(PushSdlText("\xF0\x9F\x98\x80"));
    ASSERT_TRUE(PushSdlKey("Backspace", true));
    ASSERT_TRUE(PushSdlKey("Backspace", false));
    ASSERT_TRUE(PushSdlText("2"));
    ASSERT_TRUE(PushSdlMouseButton(music.mX + 5, music.mY + 5, 0, true));
    ASSERT_TRUE(PushSdlMouseButton(music.mX + 5, music.mY + 5, 0, false));
    EXPECT_EQ(win32::choose_save_file(app->mHWnd, "track_bc"),
              std::optional<std::string>(at_home->dir.file("home/Music/track_bc2")));
    app->RunPasses(2); // the application's window goes on
}

// On a display without a window manager (the tests' Xvfb) nobody gives the focus back once the
// chooser's window is gone: the application's window takes it back itself, whether the player
// saved or cancelled, and an application that updates only with the focus goes on updating and
// drawing at once.
TEST_F(SaveFileDialogOnX, TheApplicationsWindowTakesTheFocusBackAfterSaveAndCancel)
{
    app->mUpdateOnlyFocused = true; // as the program runs
    WindowDriver& driver = *app->GetWindowDriver();
    // The window's own focus arrives with its first events.
    for (int i = 0; i < 200 && !driver.has_focus(driver); ++i)
        app->RunPasses(1);
    ASSERT_TRUE(driver.has_focus(driver));
    const SaveFileDialog shape("track_bc", PlayerSaveFolders());
    struct Case {
        const char* name;
        Rect button;
        bool saves;
    };
    for (const Case& c : {Case{"save", shape.FolderButton(1), true}, Case{"cancel", shape.CancelButton(), false}}) {
        SCOPED_TRACE(c.name);
        // The player's press, queued before the dialog opens: it is the next to read the queue.
        ASSERT_TRUE(PushSdlMouseButton(c.button.mX + 5, c.button.mY + 5, 0, true));
        ASSERT_TRUE(PushSdlMouseButton(c.button.mX + 5, c.button.mY + 5, 0, false));
        EXPECT_EQ(win32::choose_save_file(app->mHWnd, "track_bc").has_value(), c.saves);
        const int updates = app->mUpdateCount, draws = app->mDrawCount;
        bool focused = false;
        for (int i = 0; i < 200 && !(focused = app->mHasFocus && driver.has_focus(driver)); ++i)
            app->RunPasses(1);
        EXPECT_TRUE(focused) << "the window has no focus after the chooser";
        app->RunPasses(3);
        EXPECT_GT(app->mUpdateCount, updates);
        EXPECT_GT(app->mDrawCount, draws);
    }
}
