#pragma once
// The pictures and animations of the game resources placed by a menu node: its "spots_count" spots,
// each a node "spot_" + i naming by "res_id" a picture (or, when the id is an animation's or no
// picture has it, a 3-D animation), with its "position" and "deep_level". Every value is live: an
// edit of the count rebuilds all spots, an edit of a spot's attribute changes that spot only. Read
// from the properties of the manager given (the common ones by default) between `attach` and
// `detach`.
#include "game/render/BaseRenderable.h"
#include "game/render/RenderLayers.h"

#include "properties/popcap/PropertyManagerSelecter.h"

#include "tovak/Point2.h"

#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap {
class PopCapPropertyHolder;
}

namespace tovak::popcap_game {
class GameResources;
}

namespace tovak::popcap_game::kr_engine {

class MenuRenderable : public BaseRenderable {
public:
    struct SpotData {
        std::string res_id;
        int32_t deep_level = 0;
        math::Point2<int> position{0, 0};
        std::weak_ptr<BaseRenderable> renderable; // owned by the render layers
        std::shared_ptr<popcap::PopCapPropertyHolder> holder;
    };

    MenuRenderable(std::string path, std::weak_ptr<GameResources> resources,
                   std::string manager_id = popcap::common_property_manager_id);
    ~MenuRenderable() override; // detaches

    // Reads the node: its spots exist when it returns. Nothing when attached already.
    void attach();
    // Drops the spots, releasing each spot's resource from the game resources (when they are still
    // there). Nothing when detached already.
    void detach();
    bool is_attached() const { return !detached_; }

    void set_spots_count(int count);
    void set_spot_res_id(const std::string& id, const std::weak_ptr<SpotData>& spot);
    void set_spot_position(const math::Point2<int>& point, const std::weak_ptr<SpotData>& spot);
    void set_spot_deep_level(int level, const std::weak_ptr<SpotData>& spot);

    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;

    const std::string& path() const { return path_; }
    const std::vector<std::shared_ptr<SpotData>>& spots() const { return spots_; }
    // True when a spot shows a picture or an animation.
    bool shows_anything() const;
    RenderLayers& render_layers() { return layers_; }

private:
    std::string path_;
    std::weak_ptr<GameResources> resources_;
    std::string manager_id_;
    std::vector<std::shared_ptr<SpotData>> spots_;
    RenderLayers layers_;
    std::shared_ptr<popcap::PopCapPropertyHolder> holder_;
    bool detached_ = true;
};

} // namespace tovak::popcap_game::kr_engine
