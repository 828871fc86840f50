#include "game/gui/menus/MenuRenderable.h"

#include "animation/render/AnimationRender.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/GameResources.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"

#include <algorithm>
#include <cstdlib>

namespace tovak::popcap_game::kr_engine {

MenuRenderable::MenuRenderable(std::string path, std::weak_ptr<GameResources> resources)
    : path_(std::move(path)), resources_(std::move(resources))
{}

MenuRenderable::~MenuRenderable() = default;

bool MenuRenderable::load()
{
    unload();
    const std::shared_ptr<GameResources> resources = resources_.lock();
    if (!resources)
        return false;
    popcap::PopCapPropertyHolder node(path_, "common_property_manager_id");
    const int count = std::atoi(node.value("spots_count", "0").c_str());
    for (int i = 1; i <= count; ++i) {
        popcap::PopCapPropertyHolder holder(path_ + "/spot_" + std::to_string(i), "common_property_manager_id");
        Spot spot;
        spot.res_id = holder.value("res_id", "");
        spot.position = holder.position_value("position", math::Point2<int>(0, 0));
        spot.deep_level = std::atoi(holder.value("deep_level", "0").c_str());
        if (spot.res_id.empty())
            continue;
        spot.image = resources->image(spot.res_id);
        if (!spot.image)
            if (std::shared_ptr<popcap::a3d::Animation> animation = resources->animation(spot.res_id)) {
                spot.player = std::make_shared<popcap::a3d::AnimationRender>();
                spot.player->set_animation(std::move(animation));
                spot.player->set_time(0);
                spot.player->set_position(static_cast<float>(spot.position.x()), static_cast<float>(spot.position.y()));
            }
        if (spot.image || spot.player)
            spots_.push_back(std::move(spot));
    }
    std::stable_sort(spots_.begin(), spots_.end(),
                     [](const Spot& a, const Spot& b) { return a.deep_level < b.deep_level; });
    return is_loaded();
}

void MenuRenderable::unload() { spots_.clear(); }

void MenuRenderable::update(float seconds)
{
    for (Spot& spot : spots_)
        if (spot.player)
            spot.player->update(seconds);
}

void MenuRenderable::draw(Sexy::Graphics& g)
{
    for (Spot& spot : spots_) {
        if (spot.image)
            g.DrawImage(spot.image.get(), spot.position.x(), spot.position.y());
        else if (spot.player)
            spot.player->draw(g);
    }
}

} // namespace tovak::popcap_game::kr_engine
