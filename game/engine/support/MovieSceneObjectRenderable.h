#pragma once
// The renderable of a movie scene object: a 3-D animation shown with its subtitles by a subtitle
// control above the scene. While the renderable is visible it hands its animation to the control
// and asks the game screen to show that control ("attach_control", control layer 2, just below the
// top order); it draws nothing itself, keeps the animation placed, pauses and resumes the control
// with the game, and drops the control when it is hidden or killed. A full-screen movie (without
// alpha) on a window whose size differs from the design size in both directions is stretched to
// cover the screen.
#include "game/engine/objects/Animation3dSceneObjectRenderable.h"

#include "tovak/popcap/gui/Loaders.h"

#include <memory>
#include <string>

namespace tovak::popcap {
class TextRenderControl;
}
namespace tovak::popcap_game {
class GameResources;
}
namespace tovak::popcap_game::logic {
class ActionDispatcher;
class BaseAction;
class PacketActionRegistrator;
} // namespace tovak::popcap_game::logic

namespace tovak::popcap_game::kr_engine {

// Fonts of the game resources by id; an id is cut at its last ".txt".
class MovieFontLoader : public popcap::FontLoader {
public:
    explicit MovieFontLoader(std::shared_ptr<GameResources> resources) : resources_(std::move(resources)) {}
    std::shared_ptr<Sexy::Font> load(const std::string& id) override;
    static std::string font_id(const std::string& id);

private:
    std::shared_ptr<GameResources> resources_;
};

// The same loading serves the title's and the diary animations' fonts.
class FW3FontLoader : public MovieFontLoader {
public:
    using MovieFontLoader::MovieFontLoader;
};
class DiaryControlAnimFontLoader : public MovieFontLoader {
public:
    using MovieFontLoader::MovieFontLoader;
};

class MovieSceneObjectRenderable : public Animation3dSceneObjectRenderable {
public:
    // The animation by id through the loader, on first use.
    MovieSceneObjectRenderable(std::string animation_id, bool have_alpha, int deep_level,
                               const std::string& animation_path, logic::ActionDispatcher* dispatcher,
                               std::shared_ptr<GameResources> fonts, std::shared_ptr<ObjectAnimationLoader> loader,
                               bool paused = false);
    MovieSceneObjectRenderable(std::shared_ptr<popcap::a3d::Animation> animation, bool have_alpha, int deep_level,
                               const std::string& animation_path, logic::ActionDispatcher* dispatcher,
                               std::shared_ptr<GameResources> fonts, bool paused = false);
    ~MovieSceneObjectRenderable() override;

    // The subtitles file of an animation file: up to its last "." and "_phrases.bin"; empty
    // without a ".".
    static std::string phrases_file(const std::string& animation_path);

    void update(float dt) override;
    void on_inserted() override;
    void on_kill() override;
    void on_visibility_changed() override;
    void draw(Sexy::Graphics&) override {}

    const std::string& phrases_path() const { return phrases_path_; }
    bool have_alpha() const { return have_alpha_ != 0; }
    const std::shared_ptr<popcap::TextRenderControl>& control() const { return control_; }
    bool paused() const { return paused_ != 0; }

private:
    void create_movie_control();
    void place_animation();
    void on_pause_action(const logic::BaseAction& action);

    std::string phrases_path_;
    logic::ActionDispatcher* dispatcher_;
    std::shared_ptr<GameResources> fonts_;
    std::shared_ptr<popcap::TextRenderControl> control_;
    uint8_t paused_;
    uint8_t have_alpha_;
    math::Point2<float> position_{0, 0};
    float scale_ = 1;
    std::shared_ptr<logic::PacketActionRegistrator> registrations_;
};

} // namespace tovak::popcap_game::kr_engine
