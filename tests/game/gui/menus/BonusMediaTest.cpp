// The music player and the screenshots of the bonus content: the music interface's calls, the
// volume, the menu music set, saving through the recording chooser; the fitted screenshot and its
// PNG file.
#include "game/gui/menus/MusicsBonusContent.h"
#include "game/gui/menus/ScreenShotsContent.h"

#include "MenusFixture.h"

#include "game/gui/base/ButtonWithSpots.h"
#include "game/logic/GameSession.h"
#include "media/MusicInterface.h"
#include "media/MusicManager.h"
#include "resources/SoundPlayback.h"
#include "resources/SoundResources.h"
#include "sexy/Graphics.h"
#include "sexy/ImageLib.h"
#include "sexy/MemoryImage.h"
#include "sexy/SaveFileDialog.h"
#include "support/GlobalGuard.h"
#include "support/TestSupport.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/Loaders.h"
#include "win32/Folders.h"
#include "win32/SaveFileChooser.h"

#include <filesystem>
#include <functional>
#include <map>

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
using Calls = std::vector<std::string>;

namespace {

// Writes down every call; a load answers true for the paths it knows.
class RecordingMusic : public Sexy::MusicInterface {
public:
    // Every path answers true, so a track counts as loaded without a file on the disk.
    bool load_music(int32_t id, const std::string& path) override
    {
        calls.push_back("load " + std::to_string(id) + " " + path);
        return true;
    }
    void play_music(int32_t id, int32_t offset, bool no_loop) override
    {
        calls.push_back("play " + std::to_string(id) + " " + std::to_string(offset) + (no_loop ? " once" : " loop"));
    }
    void stop_music(int32_t id) override { calls.push_back("stop " + std::to_string(id)); }
    void pause_music(int32_t id) override { calls.push_back("pause " + std::to_string(id)); }
    void resume_music(int32_t id) override { calls.push_back("resume " + std::to_string(id)); }
    // The overrides with empty bodies leave no trace: a call to one of them does not show when
    // `calls` is compared.
    void stop_all_music() override {}
    void unload_music(int32_t id) override { calls.push_back("unload " + std::to_string(id)); }
    void unload_all_music() override {}
    void pause_all_music() override {}
    void resume_all_music() override {}
    void fade_in_music(int32_t, int32_t, double, bool) override {}
    void fade_out_music(int32_t, bool, double) override {}
    void fade_out_all_music(bool, double) override {}
    void set_song_volume(int32_t, double) override {}
    void set_song_max_volume(int32_t, double) override {}
    double song_volume(int32_t) override { return 1; }
    bool is_music_playing(int32_t) override { return false; }
    // The volume arrives as a fraction and is written as a whole percent. Adding 0.5 before the
    // cut to int rounds it, so 0.3 gives "volume 30" even when the product comes out a little
    // under 30.
    void set_volume(double volume) override { calls.push_back("volume " + std::to_string(int(volume * 100 + 0.5))); }
    Calls calls;
};

// Puts a system with its own profile folder in place of the base fixture's and gives its session a
// music manager that talks to the recorder. Tests build the player with content(), click its rows
// and compare the calls, clearing `calls` first so that a comparison covers one step alone.
class MediaTest : public menustest::MenusTest {
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        system = std::make_unique<menustest::TestSystem>(app, log, dir.file("profiles"));
        system->init();
        session = dynamic_cast<kr::KestrelRoadGameSession*>(system->game_session().get());
        ASSERT_TRUE(session);
        logic::set_current_game_session(session);
        tovak::popcap::set_sound_system(nullptr, &music);
        session->set_music(std::make_unique<kr::MusicManager>(music, "data"));
        previous_folder = win32::current_folder();
        // The manager asks for relative paths such as "data/musics/A", so the current folder must
        // be the test's own for the files written there to be found.
        win32::set_current_folder(dir.path());
    }
    void TearDown() override
    {
        win32::set_current_folder(previous_folder);
        // The manager refers to `music`, a member of this class, which is destroyed before the
        // system held by the base class. Dropping the manager here keeps it from outliving the
        // recorder.
        session->set_music(nullptr);
        tovak::popcap::set_sound_system(nullptr, nullptr);
        logic::set_current_game_session(nullptr);
        MenusTest::TearDown();
    }
    std::unique_ptr<kr::MusicsBonusContent> content(const std::string& buttons)
    {
        // The list goes into the attribute as it is, so it must not hold quotes or other
        // characters XML reserves.
        write_properties("<root><gui><m buttons=\"" + buttons + "\"/></gui></root>");
        return std::make_unique<kr::MusicsBonusContent>("root/gui/m", nullptr, nullptr);
    }
    kr::MusicsBonusContent::PlayMusicControl& row(kr::MusicsBonusContent& c, const std::string& name)
    {
        return *c.tracks().at(name).row;
    }

    kr::KestrelRoadGameSession* session = nullptr;
    RecordingMusic music;
    std::string previous_folder;
    testsupport::MessageBoxRecorder told{win32::IDOK}; // what a save tells the player, unless a test looks
};

TEST_F(MediaTest, OneTrackPlaysAtATimeAndClosingReleasesThemAll)
{
    // At 30 the music is raised to 50 whenever a track starts; closing sets 30 again.
    tovak::popcap::set_music_volume(30);
    auto c = content("A; B; C");
    // While the player is open the menu's music set is off, which shows as an empty name.
    EXPECT_EQ(session->music()->set_name(), "");
    music.calls.clear();
    row(*c, "A").on_play_clicked();
    EXPECT_EQ(music.calls, (Calls{"volume 50", "load 0 data/musics/A", "play 0 0 loop"}));
    EXPECT_TRUE(row(*c, "A").play_button().toggled());
    music.calls.clear();
    row(*c, "B").on_play_clicked();
    // The playing track is paused before the next is loaded, so the two do not sound together. A
    // is paused and not stopped, which is why its next click needs a resume of id 0 and no second
    // load.
    EXPECT_EQ(music.calls, (Calls{"pause 0", "volume 50", "load 1 data/musics/B", "play 1 0 loop"}));
    EXPECT_FALSE(row(*c, "A").play_button().toggled());
    music.calls.clear();
    row(*c, "A").on_play_clicked();
    EXPECT_EQ(music.calls, (Calls{"pause 1", "volume 50", "resume 0"}));
    music.calls.clear();
    row(*c, "A").on_play_clicked(); // off
    // A click on the playing track switches it off: one pause, no volume call, and no current
    // track afterwards.
    EXPECT_EQ(music.calls, (Calls{"pause 0"}));
    EXPECT_EQ(c->current_track(), "");
    music.calls.clear();
    // Closing stops and unloads both loaded tracks, although they are only paused by now, and sets
    // the volume back last.
    c.reset();
    // C never loaded (-1): the interface hears nothing of it.
    EXPECT_EQ(music.calls, (Calls{"stop 0", "unload 0", "stop 1", "unload 1", "volume 30"}));
    EXPECT_EQ(session->music()->set_name(), "menu");
}

TEST_F(MediaTest, FromSeventyPercentTheVolumeStaysAndShutdownKeepsTheMenuMusicOff)
{
    tovak::popcap::set_music_volume(70);
    auto c = content("A");
    music.calls.clear();
    row(*c, "A").on_play_clicked();
    // At 70 no "volume" call comes before the load, unlike the start at 30 in the test above.
    EXPECT_EQ(music.calls, (Calls{"load 0 data/musics/A", "play 0 0 loop"}));
    // During a shutdown the player is destroyed without turning the menu set on again. The flag
    // goes back before the fixture is taken down.
    app.mShutdown = true;
    c.reset();
    app.mShutdown = false;
    EXPECT_EQ(session->music()->set_name(), "");
}

TEST_F(MediaTest, UnsafeTrackNamesGetNoRow)
{
    // A track's name becomes part of a path under data/musics, so names with a slash and the
    // parent folder ".." are left out. Of these four entries only A gets a row.
    auto c = content("A; ../B; C/D; ..");
    EXPECT_EQ(c->tracks().size(), 1u);
    EXPECT_EQ(c->tracks().count("A"), 1u);
}

TEST_F(MediaTest, ATrackIsSavedWhereThePlayerChoosesAndTheFullScreenWindowComesBack)
{
    // The file's name is longer than the track's: saving "A" finds A_bc.ogg and offers the chooser
    // that name without its extension.
    testsupport::write_file(dir.file("data/musics/A_bc.ogg"), "OggS-track");
    auto c = content("A; N");
    win32::RecordingSaveFileChooser chooser;
    win32::SaveFileChooserScope scope(chooser);
    app.mIsWindowed = false;
    bool minimised_while_asked = false;
    // Stands in front of the recording chooser: it notes the window's state at the moment of the
    // question, then passes the request on. It refers to locals of this test, so the previous
    // chooser has to be put back before the test ends.
    auto previous = win32::set_save_file_chooser([&](const win32::SaveFileRequest& r) {
        minimised_while_asked = app.IsWindowMinimized();
        return chooser(r);
    });
    // Answers are used in this order, one for each request: a name without the extension, one that
    // already has it, and a cancel.
    chooser.answer(dir.file("out/x"));
    chooser.answer(dir.file("out/y.ogg"));
    chooser.answer(std::nullopt);
    EXPECT_TRUE(row(*c, "A").save_to_file("A"));
    ASSERT_EQ(chooser.requests().size(), 1u);
    EXPECT_EQ(chooser.requests()[0].preset_name, "A_bc");
    EXPECT_EQ(testsupport::read_file(dir.file("out/x.ogg")), "OggS-track");
    EXPECT_TRUE(minimised_while_asked);
    EXPECT_FALSE(app.IsWindowMinimized()); // restored after the chooser
    EXPECT_TRUE(row(*c, "A").save_to_file("A"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("out/y.ogg")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("out/y.ogg.ogg")));
    EXPECT_FALSE(row(*c, "A").save_to_file("A")); // cancelled
    EXPECT_FALSE(row(*c, "N").save_to_file("N")); // no file: nobody is asked
    EXPECT_EQ(chooser.requests().size(), 3u);
    win32::set_save_file_chooser(previous);
    app.mIsWindowed = true;
}

// A copy the disk does not take (here a folder that is a file) is not taken as saved, and the
// player is told where it failed; the chooser was told the extension the screens add, which the
// name's length counts.
TEST_F(MediaTest, ASaveTheDiskRefusesTellsThePlayer)
{
    testsupport::write_file(dir.file("data/musics/A_bc.ogg"), "OggS-track");
    testsupport::write_file(dir.file("blocker"), "a file, not a folder");
    auto c = content("A");
    win32::RecordingSaveFileChooser chooser;
    win32::SaveFileChooserScope scope(chooser);
    testsupport::MessageBoxRecorder boxes(win32::IDOK);
    // "blocker" is a plain file, so blocker/x.ogg cannot be written. The second answer shows that
    // a failure does not stop a later save.
    chooser.answer(dir.file("blocker/x"));
    chooser.answer(dir.file("out/fine"));
    EXPECT_FALSE(row(*c, "A").save_to_file("A"));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    // The message names the file that was tried, with the added extension, and not the bare answer
    // "blocker/x".
    EXPECT_NE(boxes.boxes()[0].text.find(dir.file("blocker/x.ogg")), std::string::npos) << boxes.boxes()[0].text;
    EXPECT_TRUE(row(*c, "A").save_to_file("A")); // a save that works says where the copy went
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[1].text, "The copy was saved as \"" + dir.file("out/fine.ogg") + "\".");
    EXPECT_EQ(boxes.boxes()[1].flags & win32::MB_ICONINFORMATION, win32::MB_ICONINFORMATION);
    ASSERT_EQ(chooser.requests().size(), 2u);
    EXPECT_EQ(chooser.requests()[0].extension, ".ogg");
    EXPECT_EQ(chooser.requests()[0].kind, win32::SaveFileKind::music);
}

// --- screenshots --------------------------------------------------------------------------------

class Pictures : public tovak::popcap::ImageLoader {
public:
    std::shared_ptr<Sexy::Image> load(const std::string& id) override
    {
        auto it = images.find(id);
        return it == images.end() ? nullptr : it->second;
    }
    std::map<std::string, std::shared_ptr<Sexy::Image>> images;
};

std::shared_ptr<Sexy::MemoryImage> picture(int w, int h, uint32_t argb)
{
    auto image = std::make_shared<Sexy::MemoryImage>(w, h);
    // The pixels are written straight into the buffer, so BitsChanged has to follow to tell the
    // image about them.
    std::fill(image->GetBits(), image->GetBits() + w * h, argb);
    image->BitsChanged();
    return image;
}

TEST_F(MediaTest, AScreenshotIsFittedConsumesPressesAndIsSavedOpaqueAsPng)
{
    auto pictures = std::make_shared<Pictures>();
    // The factory looks a name up under bonus_content/screenshots/. The alpha of 0x80 makes this
    // picture half transparent, which the check for opaque pixels at the end relies on.
    pictures->images["bonus_content/screenshots/wide"] = picture(1600, 1000, 0x80FF0000u);
    pictures->images["bonus_content/screenshots/small"] = picture(100, 100, 0xFF00FF00u);
    kr::ScreenShotsContentFactory factory("root/gui/shots", pictures);
    EXPECT_FALSE(factory.create("unknown"));
    auto wide = std::dynamic_pointer_cast<kr::ScreenShotImage>(factory.create("wide"));
    ASSERT_TRUE(wide);
    wide->set_dimensions({500, 500});
    const auto at = wide->placement();
    // The width decides the scale: 500 / 1600 gives a height of 312.5, rounded to 313. The 187
    // rows left over put the top at 93.
    EXPECT_EQ((std::vector<int>{at.x, at.y, at.width, at.height}), (std::vector<int>{0, 93, 500, 313}));
    auto small = std::dynamic_pointer_cast<kr::ScreenShotImage>(factory.create("small"));
    small->set_dimensions({500, 500});
    const auto all = small->placement();
    // A picture smaller than its room is enlarged, here from 100 by 100 to the full 500 by 500.
    EXPECT_EQ((std::vector<int>{all.x, all.y, all.width, all.height}), (std::vector<int>{0, 0, 500, 500}));
    // A press on the picture is consumed; one beside it is not, nor any key.
    tovak::popcap::Input input;
    input.set_cursor_position({250, 250});
    EXPECT_TRUE(wide->wants_event(tovak::popcap::SelectPressEvent(input, false, -1)).interested);
    EXPECT_TRUE(wide->process_event(tovak::popcap::SelectPressEvent(input, false, -1)).handled);
    EXPECT_FALSE(wide->wants_event(tovak::popcap::KeyPressEvent(input, 27)).interested);
    input.set_cursor_position({600, 250});
    EXPECT_FALSE(wide->process_event(tovak::popcap::SelectPressEvent(input, false, -1)).handled);
    Sexy::MemoryImage canvas(500, 500);
    Sexy::Graphics g(&canvas);
    wide->draw(g);
    // Row 92 is the last above the picture and row 93 its first, both at column 250. The shift by
    // 24 leaves the alpha, which is zero where nothing was drawn.
    EXPECT_EQ(canvas.GetBits()[92 * 500 + 250] >> 24, 0u);
    EXPECT_NE(canvas.GetBits()[93 * 500 + 250] >> 24, 0u);

    win32::RecordingSaveFileChooser chooser;
    win32::SaveFileChooserScope scope(chooser);
    // The extension is compared with its case: "shot.PNG" does not count as ending in ".png" and
    // becomes shot.PNG.png, while "shot.png" stays as it is.
    chooser.answer(dir.file("shots/shot.PNG"));
    chooser.answer(dir.file("shots/shot.png"));
    EXPECT_TRUE(wide->save_to_file("wide"));
    EXPECT_EQ(chooser.requests()[0].preset_name, "wide");
    EXPECT_TRUE(std::filesystem::exists(dir.file("shots/shot.PNG.png")));
    EXPECT_TRUE(small->save_to_file("small"));
    EXPECT_EQ(chooser.requests()[1].extension, ".png");
    EXPECT_EQ(chooser.requests()[1].kind, win32::SaveFileKind::picture);
    auto read = ImageLib::read_png(dir.file("shots/shot.png"));
    ASSERT_TRUE(read);
    EXPECT_FALSE(std::filesystem::exists(dir.file("shots/shot.png.png")));
    auto written = ImageLib::read_png(dir.file("shots/shot.PNG.png"));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->GetWidth(), 1600);
    // A step of 997 gives 1605 samples of the 1,600,000 pixels, and as it does not divide the row
    // width they fall in changing columns. The source alpha was 0x80, so 255 shows that saving
    // made the pixels opaque.
    for (int i = 0; i < written->GetWidth() * written->GetHeight(); i += 997)
        ASSERT_EQ(written->GetBits()[i] >> 24, 255u) << i;
}

} // namespace

namespace {

// The player at the framework's own chooser: keeps the proposed name and presses the button of a
// folder, the first whose label holds `folder`.
struct PlayerAtTheDialog {
    // Part of a label is enough: "Music" finds "Save in Music". The loop over the folders does not
    // stop at a match, so the text should fit one label only.
    std::string folder;
    std::vector<std::string> offered; // the proposed names
    std::vector<std::string> buttons; // the folders' buttons, all asks together
    // Builds the real dialog from the request, notes the labels, feeds it a mouse press and
    // release one pixel inside the matching button, and returns what the dialog then holds as
    // chosen. Without a match no event is sent.
    std::optional<std::string> operator()(const win32::SaveFileRequest& request)
    {
        offered.push_back(request.preset_name);
        Sexy::SaveFileDialog dialog(request.preset_name, Sexy::PlayerSaveFolders({}, request.kind), request.extension);
        for (const Sexy::SaveFolder& f : dialog.Folders())
            buttons.push_back(f.label);
        for (size_t i = 0; i < dialog.Folders().size(); ++i)
            if (dialog.Folders()[i].label.find(folder) != std::string::npos) {
                const Sexy::Rect& r = dialog.FolderButton(i);
                Sexy::WindowEvent e;
                e.x = r.mX + 1;
                e.y = r.mY + 1;
                e.type = Sexy::WindowEvent::MouseDown;
                dialog.Handle(e);
                e.type = Sexy::WindowEvent::MouseUp;
                dialog.Handle(e);
            }
        return dialog.Chosen();
    }
};

} // namespace

TEST_F(MediaTest, ThroughTheFrameworksChooserATrackGoesToTheMusicFolderAndAScreenshotToThePictures)
{
    // Home and configuration point into the test's folder, so the saves land there. Only the
    // pictures have an entry in user-dirs.dirs: they go to home/Bilder, while music goes to
    // home/Music.
    testsupport::EnvVar home("HOME", dir.file("home"));
    testsupport::EnvVar config("XDG_CONFIG_HOME", dir.file("config"));
    testsupport::write_file(dir.file("config/user-dirs.dirs"), "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    testsupport::write_file(dir.file("data/musics/A_bc.ogg"), "OggS-track");
    auto c = content("A");
    PlayerAtTheDialog player{"Music", {}};
    {
        // std::ref makes the chooser work on `player` itself; names and labels gathered by a copy
        // would not reach the checks at the end.
        auto previous = win32::set_save_file_chooser(std::ref(player));
        EXPECT_TRUE(row(*c, "A").save_to_file("A"));
        win32::set_save_file_chooser(previous);
    }
    EXPECT_EQ(testsupport::read_file(dir.file("home/Music/A_bc.ogg")), "OggS-track");

    auto pictures = std::make_shared<Pictures>();
    pictures->images["bonus_content/screenshots/hall"] = picture(40, 30, 0x80FF0000u);
    kr::ScreenShotsContentFactory factory("root/gui/shots", pictures);
    auto shot = std::dynamic_pointer_cast<kr::ScreenShotImage>(factory.create("hall"));
    ASSERT_TRUE(shot);
    player.folder = "Pictures";
    {
        auto previous = win32::set_save_file_chooser(std::ref(player));
        EXPECT_TRUE(shot->save_to_file("hall"));
        win32::set_save_file_chooser(previous);
    }
    auto written = ImageLib::read_png(dir.file("home/Bilder/hall.png"));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->GetWidth(), 40);
    EXPECT_EQ(written->GetBits()[0] >> 24, 255u);
    {
        testsupport::MessageBoxRecorder boxes(win32::IDOK);
        // A plain file takes the folder's place, so the dialog can still be answered but the
        // picture cannot be written.
        std::filesystem::remove_all(dir.file("home/Bilder"));
        testsupport::write_file(dir.file("home/Bilder"), "a file where the folder was");
        auto previous = win32::set_save_file_chooser(std::ref(player));
        EXPECT_FALSE(shot->save_to_file("hall"));
        win32::set_save_file_chooser(previous);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_NE(boxes.boxes()[0].text.find(dir.file("home/Bilder/hall.png")), std::string::npos);
    }
    EXPECT_EQ(player.offered, (std::vector<std::string>{"A_bc", "hall", "hall"}));
    // The label says "Pictures" although the folder on the disk is called Bilder. The failed save
    // asked too, hence the third entry.
    EXPECT_EQ(player.buttons, (std::vector<std::string>{"Save in Music", "Save in Pictures", "Save in Pictures"}));
}
