#pragma once
// The bonus content's music player: a background picture with one row per track (its title, a
// play/pause toggle and a save button). One track plays at a time; a track switched off is paused
// and resumes where it stopped. While the content is open the menu music is silent and the music
// volume is at least 50 percent; closing it releases the tracks, puts the volume back and brings
// the menu music back (not while the program shuts down).
#include "game/gui/base/SpotsPanel.h"
#include "game/gui/base/dialogs/Arranger.h"
#include "tovak/popcap/gui/Control.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Sexy {
class Image;
}

namespace tovak::popcap {
class FontLoader;
class ImageLoader;
class PopCapPropertyHolder;
class PropertyControlHolder;
} // namespace tovak::popcap

namespace tovak::popcap_game::gui {
class ButtonWithSpots;
}

namespace tovak::popcap_game::kr_engine {

class MusicsBonusContent : public popcap::Control {
public:
    class PlayMusicControl;
    struct MusicEntry {
        std::shared_ptr<PlayMusicControl> row;
        int32_t song_id = -1; // -1 while never loaded
    };

    MusicsBonusContent(const std::string& path, std::shared_ptr<popcap::ImageLoader> images,
                       std::shared_ptr<popcap::FontLoader> fonts);
    ~MusicsBonusContent() override;

    void draw(Sexy::Graphics& g) override;
    void on_resized() override;
    void on_play_toggled(const std::string& track, bool play);

    // "data/musics".
    static const std::string& music_folder();

    int32_t saved_music_volume() const { return saved_volume_; }
    const std::map<std::string, MusicEntry>& tracks() const { return tracks_; }
    const std::string& current_track() const { return current_; }

private:
    std::string path_;
    std::shared_ptr<popcap::ImageLoader> images_;
    std::shared_ptr<popcap::FontLoader> fonts_;
    int32_t saved_volume_ = 0;
    std::unique_ptr<popcap::PopCapPropertyHolder> holder_;
    std::shared_ptr<Sexy::Image> background_;
    gui::ColumnArranger arranger_;
    std::map<std::string, MusicEntry> tracks_;
    std::string current_;
};

class MusicsBonusContent::PlayMusicControl : public popcap::Control {
public:
    PlayMusicControl(const std::string& path, const std::string& track, std::shared_ptr<popcap::ImageLoader> images,
                     std::shared_ptr<popcap::FontLoader> fonts, std::function<void(bool)> toggled);
    ~PlayMusicControl() override;

    void draw(Sexy::Graphics& g) override;
    void on_play_clicked();
    // Asks where to write the track's file ("<track>_bc" and the first of ".ogg", ".wav", ".mp3"
    // found) and copies it there; false when nothing was written. A copy that fails is told to the
    // player in a message box.
    bool save_to_file(const std::string& track);

    gui::ButtonWithSpots& play_button() const { return *play_; }
    gui::ButtonWithSpots& save_button() const { return *save_; }
    // The track's name.
    const gui::SpotsPanel& title() const { return title_; }

private:
    gui::SpotsPanel title_;
    std::function<void(bool)> toggled_;
    std::shared_ptr<gui::ButtonWithSpots> play_;
    std::shared_ptr<gui::ButtonWithSpots> save_;
    std::shared_ptr<popcap::PropertyControlHolder> play_holder_;
    std::shared_ptr<popcap::PropertyControlHolder> save_holder_;
};

} // namespace tovak::popcap_game::kr_engine
