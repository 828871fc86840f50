#pragma once
// One search for a hint on the hint button's request and its follow-up steps: a busy input handler
// settles it with nothing shown; a scene first zooms out; an open close-up with nothing to show in
// it is closed and searched again once it has closed. The hinter finds the hint data.
#include "game/engine/hints/LuaHinter.h"

#include <memory>
#include <string>

namespace tovak::popcap_game::logic {
class BaseScene;
}

namespace tovak::popcap_game::kr_engine {

class BaseHintData;
class BaseHintGameObject;
class ContainerSceneObject;
class KestrelRoadScene;

class HintPerformer {
public:
    using StatisticsSink = void (*)(const std::string& event);

    explicit HintPerformer(BaseHintGameObject* hint) : hint_(hint) {}
    void set_hinter(std::shared_ptr<Hinter> hinter) { hinter_ = std::move(hinter); }
    const std::shared_ptr<Hinter>& hinter() const { return hinter_; }
    // True when the request is settled.
    bool perform(const std::shared_ptr<logic::BaseScene>& scene);
    // Goes on with a search that waits for a close-up to close.
    void update(const std::shared_ptr<logic::BaseScene>& scene);
    // A new request starts without the zoom-out of the one before.
    void reset() { zoomed_out_ = false; }

private:
    BaseHintGameObject* hint_;
    std::shared_ptr<Hinter> hinter_;
    std::weak_ptr<ContainerSceneObject> closing_;
    bool zoomed_out_ = false;
};

} // namespace tovak::popcap_game::kr_engine
