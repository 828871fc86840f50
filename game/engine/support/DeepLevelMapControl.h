#pragma once
// The developer overlay of a scene's deep levels (least form): a control made over the scene that
// knows whether there is anything to show (the scene has material objects); it draws nothing yet.
#include "game/logic/ObjectTree.h"

#include "tovak/popcap/gui/Control.h"

namespace tovak::popcap_game::kr_engine {

class DeepLevelMapControl : public popcap::Control {
public:
    // The scene's drawn objects, counted when the control is made.
    DeepLevelMapControl(logic::BaseScene& scene, size_t drawn_objects) : scene_(&scene), objects_(drawn_objects) {}
    bool empty() const { return objects_ == 0; }
    logic::BaseScene* scene() const { return scene_; }

private:
    logic::BaseScene* scene_;
    size_t objects_;
};

} // namespace tovak::popcap_game::kr_engine
