#include "game/gui/menus/MenuRenderable.h"

#include "animation/render/AnimationRender.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/GameResources.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"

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
    popcap::PopCapPropertyHolder holder(path_, "common_property_manager_id");
    position_ = holder.position_value("position", math::Point2<int>(0, 0));
    if (const std::string id = holder.value("image", ""); !id.empty())
        image_ = resources->image(id);
    if (!image_)
        if (const std::string id = holder.value("animation", ""); !id.empty())
            if (std::shared_ptr<popcap::a3d::Animation> animation = resources->animation(id)) {
                player_ = std::make_shared<popcap::a3d::AnimationRender>();
                player_->set_animation(std::move(animation));
                player_->set_position(static_cast<float>(position_.x()), static_cast<float>(position_.y()));
            }
    return is_loaded();
}

void MenuRenderable::unload()
{
    image_.reset();
    player_.reset();
}

void MenuRenderable::update(float seconds)
{
    if (player_)
        player_->update(seconds);
}

void MenuRenderable::draw(Sexy::Graphics& g)
{
    if (image_)
        g.DrawImage(image_.get(), position_.x(), position_.y());
    else if (player_)
        player_->draw(g);
}

} // namespace tovak::popcap_game::kr_engine
