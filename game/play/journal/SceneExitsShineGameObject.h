#pragma once
// The shine of the scene exit under the cursor: a picture faded in over the exit the scene's input
// handler reports, removed when the cursor leaves it. Its picture, offset and alignment are settings
// of the exit per screen shape.
#include "game/logic/GameObjects.h"

#include "tovak/Point2.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Sexy {
class Image;
}

namespace tovak::popcap_game::kr_engine {

class AlphaFaderImageRenderable;
class KestrelRoadSceneInputHandler;

class SceneExitsShineGameObject : public logic::BaseGameObject {
public:
    struct ShineSettings {
        math::Point2<int> offset{0, 0};
        std::string h_align = "left";
        std::string v_align = "top";
        std::string name;
        std::shared_ptr<popcap::PopCapPropertyHolder> holder;
    };

    SceneExitsShineGameObject();
    ~SceneExitsShineGameObject() override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::SceneExitsShineGameObject"; }
    void save(io::OStream& out) const override;
    // Raises IOVersionException for a form newer than 0.
    void load(io::IStream& in) override;
    void update(float dt) override;
    void attach() override;
    void detach() override;

    const std::string& shown_exit() const { return shown_exit_; }
    const std::shared_ptr<AlphaFaderImageRenderable>& shine() const { return shine_; }
    // The shine of the exit, placed; empty without its picture.
    std::shared_ptr<AlphaFaderImageRenderable> make_shine(const std::string& exit);
    // The screen's shape for tests: wide or 4:3 (empty asks the application).
    static void set_wide_screen_override(std::optional<bool> wide);

protected:
    // The picture of the id from the game's resources.
    virtual std::shared_ptr<Sexy::Image> shine_picture(const std::string& id) const;
    // The exit the attached scene's input handler reports under the pointer; empty without one.
    virtual std::optional<std::string> hovered_exit() const;

private:
    void on_action(const logic::BaseAction& action);
    void drop_shine();

    std::string shown_exit_;
    std::shared_ptr<AlphaFaderImageRenderable> shine_;
    std::weak_ptr<KestrelRoadSceneInputHandler> input_handler_;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
    std::map<std::string, std::map<std::string, ShineSettings>> settings_;
};

} // namespace tovak::popcap_game::kr_engine
