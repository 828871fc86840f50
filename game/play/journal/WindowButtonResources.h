#pragma once
// The pictures and animations of the window buttons of the journal's screens (the guide's close
// and contents buttons, the map's back button), from the game's resources.
#include "game/engine/base/data/ObjectResources.h"

#include "resources/GameResources.h"

#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class WindowButtonResources : public ObjectResources {
public:
    explicit WindowButtonResources(std::shared_ptr<GameResources> resources) : resources_(std::move(resources)) {}
    std::shared_ptr<Sexy::Image> image(const std::string& id) override
    {
        return resources_ ? resources_->image(id) : nullptr;
    }
    std::shared_ptr<popcap::a3d::Animation> animation(const std::string& id) override
    {
        return resources_ ? resources_->animation(id) : nullptr;
    }
    int kind(const std::string&) override { return unknown; }
    void ids(std::vector<std::string>& out) override { out.clear(); }

private:
    std::shared_ptr<GameResources> resources_;
};

} // namespace tovak::popcap_game::kr_engine
