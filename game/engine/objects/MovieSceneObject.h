#pragma once
// A cut-scene: an object of the type "movie" whose 3-D animation (often mapped with a video) plays
// once over the scene. While its animation holds the scene's input lock the movie hides the game
// interface, quiets the ambient sounds and the music, raises the scene's minimum deep level (unless
// it is partly transparent), drops the item in hand, offers a skip control through an input handler
// of its own and reports its start and end to the usage statistics. A movie that leads straight to
// another scene lays a black cover over the screen until the scene changes.
#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/MovieSkipControl.h"

#include "game/logic/BaseInputHandler.h"
#include "game/render/BaseRenderable.h"

#include "tovak/popcap/gui/Control.h"

#include <memory>
#include <string>

namespace tovak::popcap_game {
class GameResources;
}

namespace tovak::popcap_game::kr_engine {

class MovieSceneObject;

// Covers the screen in opaque black while its scene is the current game's current scene.
class BlackRenderable : public BaseRenderable {
public:
    explicit BlackRenderable(const logic::BaseScene* scene) : scene_(scene) {}
    void update(float dt) override;
    void draw(Sexy::Graphics& g) override;

private:
    const logic::BaseScene* scene_;
};

// The scene's input handler while a movie plays: it carries the skip control and passes a skip to
// the movie.
class MovieInputHandler : public logic::BaseInputHandler {
public:
    MovieInputHandler() = default;
    explicit MovieInputHandler(std::weak_ptr<MovieSceneObject> movie) : movie_(std::move(movie)) {}

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::MovieInputHandler"; }
    void update(float elapsed) override;
    void attach() override;
    void detach() override;
    void mouse_move(bool) override {}
    void mouse_down(bool) override {}
    void mouse_up(bool) override {}

    // As the player's skip: the movie ends at its next update.
    void request_skip();
    const std::shared_ptr<MovieSkipControl>& skip_control() const { return skip_control_; }
    std::shared_ptr<MovieSceneObject> movie() const { return movie_.lock(); }

private:
    std::weak_ptr<MovieSceneObject> movie_;
    std::shared_ptr<MovieSkipControl> skip_control_;
};

class MovieSceneObject : public MaterialSceneObject {
public:
    MovieSceneObject() = default;
    MovieSceneObject(const std::string& name, int deep_level) : MaterialSceneObject(name, deep_level) {}
    ~MovieSceneObject() override;
    // The player skipped the movie (its end is then posted as a skip).
    bool was_skipped() const { return play_over_requested(); }

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::MovieSceneObject"; }
    void attach() override;
    Renderable create_renderable(const std::shared_ptr<ObjectResources>& resources) override;
    void on_input_lock_changed(bool locked) override;

    // The scene-wide effects of a start (true) or an end (false).
    void apply_playing_effects(bool starting);

    bool playing() const { return playing_; }
    bool have_alpha() const { return have_alpha_; }
    const std::shared_ptr<MovieInputHandler>& input_handler() const { return input_handler_; }

private:
    void run_one(const std::shared_ptr<NamedProperties>& action);

    bool auto_hide_interface_ = true;
    bool hide_interface_instantly_ = true;
    bool have_alpha_ = false;
    bool fade_out_ambients_ = true;
    bool playing_ = false;
    std::shared_ptr<MovieInputHandler> input_handler_;
};

// The scene's first movie of the name; empty when there is none.
std::shared_ptr<MovieSceneObject> find_movie_object(logic::BaseScene& scene, const std::string& name);

} // namespace tovak::popcap_game::kr_engine
