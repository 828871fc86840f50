// The bonus content's "save a copy" in the German game, on the demo's built packages: the chooser
// is asked with the track's title as the player sees it ("Nacht im Keller", not the internal
// "night_theme_bc") and with the German texts of the language file, which the framework's chooser
// says on its buttons and in its messages; the chooser as the player sees it is written beside the
// build for looking at (save_copy_chooser_de.png).
#include "titles/velmora/TitleMenuFixture.h"

#include "game/gui/menus/BonusContentScreen.h"
#include "game/gui/menus/BonusUnlock.h"
#include "game/gui/menus/ContentListViewer.h"
#include "game/gui/menus/MusicsBonusContent.h"
#include "sexy/MemoryImage.h"
#include "sexy/SaveFileDialog.h"
#include "tovak/popcap/gui/BasicButton.h"
#include "win32/SaveFileChooser.h"

#include "support/GoldenPicture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace titletest;
namespace kr = tovak::popcap_game::kr_engine;
namespace popcap = tovak::popcap;

class TitleSaveCopy : public TitleMenuFixture {
protected:
    TitleSaveCopy() : TitleMenuFixture(1280, 768, "de") {}
    void SetUp() override
    {
        TitleMenuFixture::SetUp();
        if (HasFatalFailure())
            return;
        use_publisher_settings("<app language=\"de\" edition=\"ce\"/>"
                               "<bonus game_enabled=\"true\" content_enabled=\"true\"/>");
    }
};

TEST_F(TitleSaveCopy, TheGermanChooserProposesTheTracksTitleAndSaysTheLanguageFilesTexts)
{
    kr::BonusContentScreen* screen = open_the_unlocked_bonus_content();
    ASSERT_TRUE(screen);
    frames(60);
    screen->viewer().on_button_clicked("musics");
    frames(40);
    auto musics = std::dynamic_pointer_cast<kr::MusicsBonusContent>(screen->viewer().current_panel()->content());
    ASSERT_TRUE(musics);

    win32::RecordingSaveFileChooser chooser;
    win32::SaveFileChooserScope scope(chooser);
    EXPECT_FALSE(musics->tracks().at("night_theme").row->save_to_file("night_theme")); // cancelled
    ASSERT_EQ(chooser.requests().size(), 1u);
    const win32::SaveFileRequest asked = chooser.requests()[0];
    EXPECT_EQ(asked.preset_name, "Nacht im Keller");
    EXPECT_EQ(asked.extension, ".ogg");
    EXPECT_EQ(asked.texts.title, "Eine Kopie speichern");
    EXPECT_EQ(asked.texts.prompt, "Kopie speichern als:");
    EXPECT_EQ(asked.texts.pictures, "In Bilder speichern");
    EXPECT_EQ(asked.texts.music, "In Musik speichern");
    EXPECT_EQ(asked.texts.cancel, "Abbrechen");
    EXPECT_EQ(asked.texts.too_long_with_extension,
              "Zu lang: Ein Dateiname fasst %bytes% Bytes, \"%extension%\" eingeschlossen.");

    // A copy the disk refuses is told in German too, under the chooser's title.
    testsupport::MessageBoxRecorder boxes(win32::IDOK);
    testsupport::write_file(profiles.file("blocker"), "a file, not a folder");
    chooser.answer(profiles.file("blocker/x"));
    EXPECT_FALSE(musics->tracks().at("night_theme").row->save_to_file("night_theme"));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text.rfind(
                  "Die Kopie lie\xC3\x9F sich nicht nach \"" + profiles.file("blocker/x.ogg") + "\"", 0),
              0u)
        << boxes.boxes()[0].text;
    EXPECT_EQ(boxes.boxes()[0].caption, "Eine Kopie speichern");

    // The framework's chooser with that request, as the player sees it.
    Sexy::SaveFileDialog dialog(asked.preset_name,
                                {{"In Bilder speichern", "/p/Bilder"}, {"In Musik speichern", "/p/Musik"}},
                                asked.extension, asked.texts);
    ASSERT_EQ(dialog.GetDialog().spec().buttons.size(), 3u);
    EXPECT_EQ(dialog.GetDialog().spec().buttons[1].label, "In Musik speichern");
    EXPECT_EQ(dialog.GetDialog().spec().buttons[2].label, "Abbrechen");
    EXPECT_EQ(dialog.GetDialog().Text(), "Nacht im Keller");
    Sexy::MemoryImage drawn;
    dialog.GetDialog().Draw(drawn);
    std::vector<uint32_t> pixels(drawn.GetBits(), drawn.GetBits() + size_t(drawn.GetWidth()) * drawn.GetHeight());
    EXPECT_TRUE(testsupport::write_argb_png(std::string(VELMORA_BUILD_DIR) + "/save_copy_chooser_de.png", pixels,
                                            drawn.GetWidth(), drawn.GetHeight()));
}

} // namespace
