#pragma once
// The sibling title's scene: the engine's scene with the title's input handler, and the designer's
// "set_scene_objects_offset", which after a confirmation moves every object of the scene and the
// drop targets of its drop actions by one offset in the scene's live property tree, then restarts
// the scene. The level file names the nodes to move; the old position is the live tree's where it
// holds one (so shifts add up and live edits stay), else the file's. Saved: the version 0, then
// the engine scene's form.
#include "game/engine/core/scene/KestrelRoadScene.h"

#include <memory>
#include <string>

namespace tovak::popcap_game::logic {
class PacketActionRegistrator;
}

namespace tovak::popcap_game::kr_engine {

class Ferrowick3Scene : public KestrelRoadScene {
public:
    Ferrowick3Scene();
    explicit Ferrowick3Scene(std::string name);
    ~Ferrowick3Scene() override;

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::Ferrowick3Scene"; }
    void attach() override;
    void detach() override;
    std::shared_ptr<logic::BaseInputHandler> create_input_handler() override;

    void on_custom_action(const NamedProperties& action);
    // Moves the objects and the drop targets by the offset ("dx; dy") once the designer agrees;
    // false when nothing was moved.
    bool shift_objects(const std::string& offset);

private:
    std::shared_ptr<logic::PacketActionRegistrator> custom_action_handlers_;
};

} // namespace tovak::popcap_game::kr_engine
