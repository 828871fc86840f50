/*
 * Builds a column of track rows from a property list and turns their button presses into music
 * calls. A row flips its own play button and reports the new state through a callback;
 * on_play_toggled then pauses the track named by current_, if there is one, and opens or resumes
 * the reported one. The map tracks_ ties a track name to its row and song id, and that id tells a
 * first play from a resume. Saving does not touch this state: the row finds a separate file in the
 * pak and copies it to disk.
 */
#include "game/gui/menus/MusicsBonusContent.h"

#include "game/gui/menus/BonusFiles.h"

#include "game/engine/base/app/EngineApp.h"
#include "game/engine/util/EngineNames.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/ImageButtonSpot.h"
#include "game/logic/GameSession.h"
#include "game/logic/Paths.h"
#include "media/MusicManager.h"

#include "paklib/PakApi.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/SoundPlayback.h"
#include "resources/SplitList.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "sexy/SexyAppBase.h"
#include "tovak/FilePlacement.h"
#include "tovak/LogChannel.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/Skin.h"

#include <climits>

namespace tovak::popcap_game::kr_engine {

namespace {

const char* const image_template = "root/templates/gui/button/image";

// Null when there is no session or the session is of another type, so callers test the result
// before they switch music.
MusicManager* session_music()
{
    auto* session = dynamic_cast<KestrelRoadGameSession*>(logic::current_game_session());
    return session ? session->music() : nullptr;
}

const char* const titles_node = "root/bonus_content/musics";

// The track's title as the row shows it, from the language file.
std::wstring track_title(const std::string& track)
{
    popcap::Skin* skin = popcap::Skin::instance();
    return skin ? skin->value(std::string(titles_node) + "/@" + track) : std::wstring();
}

// The same where the language file has it; empty otherwise (the row then shows the text's path).
std::wstring known_track_title(const std::string& track)
{
    popcap::Skin* skin = popcap::Skin::instance();
    return skin && skin->exists(titles_node, track) ? track_title(track) : std::wstring();
}

// Without an application object the answer is false, and the destructor then still tries to bring
// the menu music back.
bool shutting_down() { return Sexy::gSexyAppBase && Sexy::gSexyAppBase->mShutdown; }

// Gives the holder the extent between the two corners of the button's spots: corners (10, 5) and
// (110, 35) make 100 by 30. Without spots, or with the end before the start on either axis, the
// dimensions stay as they were; equal corners pass and give a size of 0.
void size_to_spots(popcap::PropertyControlHolder& holder, const gui::ButtonWithSpots& button)
{
    const math::Point2<int> from = button.spots_position(), to = button.spots_end_position();
    if (!button.spots().empty() && to.x() >= from.x() && to.y() >= from.y())
        holder.set_dimensions({to.x() - from.x(), to.y() - from.y()});
}

} // namespace

const std::string& MusicsBonusContent::music_folder()
{
    // The path is worked out at the first call and kept, so the returned reference stays valid for
    // later callers.
    static const std::string folder = popcap::Skin::data_path("musics");
    return folder;
}

// saved_volume_ is read in the initialiser list, before a played track can raise the volume,
// because the destructor puts back exactly this value.
MusicsBonusContent::MusicsBonusContent(const std::string& path, std::shared_ptr<popcap::ImageLoader> images,
                                       std::shared_ptr<popcap::FontLoader> fonts)
    : path_(path), images_(std::move(images)), fonts_(std::move(fonts)), saved_volume_(popcap::music_volume())
{
    holder_ = std::make_unique<popcap::PopCapPropertyHolder>(path_, popcap::common_property_manager_id);
    const std::string background = holder_->value("background", "");
    // The picture is optional: without a loader or a name background_ stays empty and draw skips
    // it.
    if (images_ && !background.empty())
        background_ = images_->load(background);
    const math::Dimensions2<int> row_size = holder_->dimensions_value("button_dim", math::Dimensions2<int>(500, 30));
    std::vector<std::string> names;
    split_list(names, holder_->value("buttons", ""));
    for (const std::string& name : names) {
        // The name becomes a music path and a file name: one that could leave the folder gets no row.
        if (!is_safe_path_name(name)) {
            if (auto s = logs::warning().stream())
                s << "bonus music: the track name \"" << name << "\" is not a plain file name; it is left out"
                  << std::endl;
            continue;
        }
        // The callback copies the name, since the list of names ends with the constructor while
        // the row can be clicked much later.
        auto row = std::make_shared<PlayMusicControl>(path_ + "/control", name, images_, fonts_,
                                                      [this, name](bool play) { on_play_toggled(name, play); });
        row->set_dimensions(row_size);
        add_child(row.get());
        arranger_.add_item(std::make_shared<gui::SameInterfaceArrangerItem<popcap::Control>>(row));
        // The lookup creates the entry when a name first appears, with a null row; a row already
        // present here means that the list named the track before.
        MusicEntry& entry = tracks_[name];
        if (entry.row)
            entry.row->remove_from_parent(); // a repeated name keeps its last row
        entry.row = std::move(row);
        entry.song_id = -1;
    }
    if (MusicManager* music = session_music())
        music->switch_to("");
}

MusicsBonusContent::~MusicsBonusContent()
{
    // The rows were added as plain pointers, so they leave their parent before the map lets go of
    // them. A song is stopped before it is closed.
    for (auto& [name, entry] : tracks_) {
        popcap::stop_music(entry.song_id);
        popcap::close_music(entry.song_id);
        if (entry.row)
            entry.row->remove_from_parent();
    }
    // The volume goes back even during a shutdown; just the switch to the menu track is skipped
    // then.
    popcap::set_music_volume(saved_volume_);
    if (!shutting_down())
        if (MusicManager* music = session_music())
            music->switch_to("menu");
}

void MusicsBonusContent::draw(Sexy::Graphics& g)
{
    if (background_)
        g.DrawImage(background_.get(), 0, 0);
}

void MusicsBonusContent::on_resized()
{
    popcap::Control::on_resized();
    const math::Dimensions2<int> size = dimensions();
    arranger_.set_layout(math::Box2<int>(0, 0, size.width(), size.height()), {0, 0}, 1, false, 1);
    arranger_.arrange();
}

// Runs from a row's click, after that row has flipped its button. The current track is switched
// off first, whatever was pressed: with A playing, a press on B arrives as (B, true), so A's
// button is reset, A is paused and B becomes current_. A second press on B arrives as (B, false)
// and ends after the pause, with current_ empty.
void MusicsBonusContent::on_play_toggled(const std::string& track, bool play)
{
    if (!current_.empty()) {
        auto it = tracks_.find(current_);
        if (it != tracks_.end()) {
            it->second.row->play_button().set_toggled(false);
            popcap::pause_music(it->second.song_id);
        }
        current_.clear();
    }
    if (!play)
        return;
    auto it = tracks_.find(track);
    if (it == tracks_.end())
        return;
    // The test uses the volume found at the opening, not the present one: a saved 30 becomes 50 at
    // the first play, while a saved 80 leaves the volume alone. Opening the content without
    // playing a track raises nothing.
    if (saved_volume_ < 50)
        popcap::set_music_volume(50);
    current_ = track;
    MusicEntry& entry = it->second;
    // A song is opened at its first play and its id is kept, so a later play resumes the paused
    // song instead of opening it again.
    if (entry.song_id == -1) {
        entry.song_id = popcap::open_music(music_folder() + "/" + track);
        popcap::play_music(entry.song_id, 0, false);
    } else {
        popcap::resume_music(entry.song_id);
    }
}

// --- a row ----------------------------------------------------------------------------------------

MusicsBonusContent::PlayMusicControl::PlayMusicControl(const std::string& path, const std::string& track,
                                                       std::shared_ptr<popcap::ImageLoader> images,
                                                       std::shared_ptr<popcap::FontLoader> fonts,
                                                       std::function<void(bool)> toggled)
    : toggled_(std::move(toggled)), play_(std::make_shared<gui::ButtonWithSpots>()),
      save_(std::make_shared<gui::ButtonWithSpots>())
{
    title_.add_spot(gui::SpotsPanelTextSpot::create(track_title(track), path + "/title",
                                                    popcap::common_property_manager_id, fonts));

    const std::string play_path = path + "/play_button";
    play_holder_ =
        std::make_shared<popcap::PropertyControlHolder>(play_.get(), play_path, popcap::common_property_manager_id);
    play_->set_property_holder(play_holder_);
    add_child(play_.get());
    // The views for the two pictures are registered from the shared template before
    // ImageButtonSpot::create is given the same paths below.
    popcap::register_property_view(play_path + "/play", popcap::common_property_manager_id, image_template);
    popcap::register_property_view(play_path + "/pause", popcap::common_property_manager_id, image_template);
    play_->add_spot(gui::ImageButtonSpot::create(play_path + "/play", popcap::common_property_manager_id, images), 2);
    play_->add_spot(gui::ImageButtonSpot::create(play_path + "/pause", popcap::common_property_manager_id, images), 1);
    play_->set_on_click([this] { on_play_clicked(); });
    play_->set_sound(in_game_menu_button_sound_id());
    if (design_mode())
        size_to_spots(*play_holder_, *play_);

    const std::string save_path = path + "/save_button";
    save_holder_ =
        std::make_shared<popcap::PropertyControlHolder>(save_.get(), save_path, popcap::common_property_manager_id);
    save_->set_property_holder(save_holder_);
    add_child(save_.get());
    popcap::register_property_view(save_path + "/back", popcap::common_property_manager_id, image_template);
    save_->add_spot(gui::ImageButtonSpot::create(save_path + "/back", popcap::common_property_manager_id, images), 0);
    // The handler keeps its own copy of track, as the parameter is a reference that need not
    // outlive the constructor.
    save_->set_on_click([this, track] { save_to_file(track); });
    save_->set_sound(in_game_menu_button_sound_id());
    if (design_mode())
        size_to_spots(*save_holder_, *save_);
}

// Both buttons were added as plain pointers, so they are taken out while the base class part of
// the row still exists.
MusicsBonusContent::PlayMusicControl::~PlayMusicControl()
{
    play_->remove_from_parent();
    save_->remove_from_parent();
}

void MusicsBonusContent::PlayMusicControl::draw(Sexy::Graphics& g) { title_.draw_spots(g); }

// Flips first and reports second, so the listener receives the new state: a row that was off
// reports true.
void MusicsBonusContent::PlayMusicControl::on_play_clicked()
{
    play_->set_toggled(!play_->toggled());
    if (toggled_)
        toggled_(play_->toggled());
}

bool MusicsBonusContent::PlayMusicControl::save_to_file(const std::string& track)
{
    // The saved file is not the one that is played: track "theme" is opened as "theme" but saved
    // from "theme_bc" with an extension. The candidates are tried in order, so an .ogg is taken
    // even where a .wav exists too.
    const std::string base = track + "_bc";
    std::string extension;
    for (const char* candidate : {".ogg", ".wav", ".mp3"})
        if (paklib::pak_file_exists(music_folder() + "/" + base + candidate)) {
            extension = candidate;
            break;
        }
    if (extension.empty()) { // nothing to save: the player is not asked for a place
        if (auto s = logs::warning().stream())
            s << "bonus music: no file \"" << music_folder() << "/" << base << "\" to save" << std::endl;
        return false;
    }
    std::optional<std::string> chosen =
        choose_bonus_save_path(bonus_file_name(known_track_title(track), base), extension, win32::SaveFileKind::music);
    // No choice and an empty path both end quietly, without a message to the player.
    if (!chosen || chosen->empty())
        return false;
    std::string target = *chosen;
    // The sizes are compared first because the subtraction is unsigned and would wrap for a path
    // shorter than the extension. With ".ogg", "song" becomes "song.ogg" and "song.ogg" stays as
    // it is.
    if (target.size() < extension.size() ||
        target.compare(target.size() - extension.size(), extension.size(), extension) != 0)
        target += extension;
    create_parent_folders(target);
    if (paklib::copy_file_to_disk(music_folder() + "/" + base + extension, target) == paklib::CopyResult::copied) {
        tell_bonus_saved(target);
        return true;
    }
    tell_bonus_save_failed(target);
    return false;
}

} // namespace tovak::popcap_game::kr_engine
