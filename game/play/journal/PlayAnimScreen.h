#pragma once
// The full-screen player a diary still opens: the animation grows from the still's rectangle to
// the screen's width while it fades in, then plays with its subtitles and a skip button, then fades
// out; at the end the screen closes itself. While the player is the active screen the game's music
// and the sound channels of groups 0 and 2 are paused.
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"
#include "tovak/popcap/gui/BasicScreen.h"
#include "tovak/popcap/gui/Control.h"

#include <functional>
#include <memory>
#include <string>

namespace tovak::popcap {
class TextRenderControl;
namespace a3d {
class Animation;
}
} // namespace tovak::popcap
namespace tovak::popcap_game {
class GameResources;
}
namespace tovak::popcap_game::logic {
class BaseGame;
}

namespace tovak::popcap_game::kr_engine {

class MovieSkipControl;

class PlayAnimControl : public popcap::Control {
public:
    enum State : unsigned { growing = 0, playing = 1, fading_out = 2, finished = 4 };

    PlayAnimControl(std::shared_ptr<GameResources> resources, std::shared_ptr<popcap::a3d::Animation> animation,
                    const std::string& path, const math::Point2<int>& start_position,
                    const math::Dimensions2<int>& start_size);
    ~PlayAnimControl() override;

    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override; // every event handled
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;

    void set_growth(float f);
    void set_fade(float f);

    // The subtitles of an animation file: up to its last "." and "_phrases.bin"; empty without one.
    static std::string phrases_file(const std::string& animation_path);

    unsigned state() const { return state_; }
    const std::string& phrases_path() const { return phrases_path_; }
    const std::shared_ptr<popcap::TextRenderControl>& player() const { return player_; }
    const std::shared_ptr<MovieSkipControl>& skip() const { return skip_; }
    float end_time() const { return end_time_; }

private:
    std::shared_ptr<GameResources> resources_;
    std::string phrases_path_;
    math::Point2<int> start_position_;
    math::Dimensions2<int> start_size_;
    std::shared_ptr<MovieSkipControl> skip_;
    std::shared_ptr<popcap::TextRenderControl> player_;
    unsigned state_ = growing;
    float alpha_span_ = 0.5f;
    float grow_time_ = 0.25f;
    float fade_time_ = 0.5f;
    float end_time_ = 0;
};

class PlayAnimScreen : public popcap::BasicScreen {
public:
    // Where the pauses of the game's sounds go (tests): the group (-1 the music) and on or off;
    // empty: the session's music manager and the application's sound manager.
    using SoundPauser = std::function<void(int group, bool paused)>;
    static SoundPauser set_sound_pauser(SoundPauser pauser);

    PlayAnimScreen(const math::Dimensions2<int>& size, std::shared_ptr<popcap::a3d::Animation> animation,
                   const std::string& path, const math::Point2<int>& start_position,
                   const math::Dimensions2<int>& start_size);
    ~PlayAnimScreen() override;

    void on_activated() override;
    void on_deactivated() override;
    void update() override;

    // Pauses (or resumes) the game's music and the channels of groups 0 and 2; nothing without a
    // game or its current scene.
    static void set_game_sounds_paused(const logic::BaseGame* game, bool paused);

    const std::shared_ptr<PlayAnimControl>& anim_control() const { return control_; }
    // The screen asked to be closed (once its player finished).
    bool closed() const { return closed_; }

private:
    std::shared_ptr<logic::BaseGame> game_;
    math::Dimensions2<int> size_;
    std::shared_ptr<PlayAnimControl> control_;
    bool closed_ = false;
};

} // namespace tovak::popcap_game::kr_engine
