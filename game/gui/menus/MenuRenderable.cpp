/*
 * Turns a property node into pictures and animations and keeps them in step with later edits.
 * attach() opens the node and reads the spot count; that builds the spots, whose own updaters call
 * the three spot setters. Each setter stores its value in the spot and passes it to the
 * renderable, so the values may arrive in any order. The layers own the renderables and the spots
 * point to them weakly; detach() drops both and lets attach() start again.
 */
#include "game/gui/menus/MenuRenderable.h"

#include "game/render/Animation3DRenderable.h"
#include "game/render/ImageRenderable.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"

namespace tovak::popcap_game::kr_engine {

namespace {} // namespace

MenuRenderable::MenuRenderable(std::string path, std::weak_ptr<GameResources> resources, std::string manager_id)
    : path_(std::move(path)), resources_(std::move(resources)), manager_id_(std::move(manager_id))
{}

MenuRenderable::~MenuRenderable() { detach(); }

void MenuRenderable::attach()
{
    if (!detached_)
        return;
    detached_ = false;
    holder_ = std::make_shared<popcap::PopCapPropertyHolder>(path_, manager_id_);
    // holder_ is already set here because set_spots_count() takes the manager id from it. The
    // returned count is not needed: the updater does the building.
    holder_->int_value("spots_count", 0, properties::make_int_updater([this](int count) { set_spots_count(count); }));
}

void MenuRenderable::detach()
{
    if (detached_)
        return;
    detached_ = true;
    // The renderables go first, so the layers have let go of them before their resources are
    // released.
    layers_.clear();
    // The resources may be gone before the menu: then there is nothing to release.
    if (const std::shared_ptr<GameResources> resources = resources_.lock())
        for (const std::shared_ptr<SpotData>& spot : spots_)
            if (!spot->res_id.empty())
                resources->release(spot->res_id);
    spots_.clear();
    holder_.reset();
}

void MenuRenderable::set_spots_count(int count)
{
    // Every spot is built anew, so weak pointers to the old ones expire and the setters ignore
    // them.
    layers_.clear();
    spots_.clear();
    // Nodes count from 1: a count of 2 reads spot_1 and spot_2, and 0 or less leaves no spots.
    for (int i = 1; i <= count; ++i) {
        auto spot = std::make_shared<SpotData>();
        spots_.push_back(spot);
        spot->holder = std::make_shared<popcap::PopCapPropertyHolder>(
            path_ + "/spot_" + std::to_string(i), holder_ ? holder_->manager_id() : popcap::common_property_manager_id);
        // The spot owns its holder, which keeps the updaters; a shared pointer in them would make
        // the spot own itself and it would not be freed.
        const std::weak_ptr<SpotData> weak = spot;
        spot->holder->value("res_id", "", properties::make_property_value_updater([this, weak](const std::string& id) {
                                set_spot_res_id(id, weak);
                            }));
        spot->holder->position_value(
            "position", math::Point2<int>(0, 0),
            properties::make_point_updater([this, weak](const math::Point2<int>& p) { set_spot_position(p, weak); }));
        spot->holder->int_value("deep_level", 0, properties::make_int_updater([this, weak](int level) {
                                    set_spot_deep_level(level, weak);
                                }));
    }
}

void MenuRenderable::set_spot_res_id(const std::string& id, const std::weak_ptr<SpotData>& weak)
{
    const std::shared_ptr<SpotData> spot = weak.lock();
    if (!spot)
        return;
    // Kept even when nothing can be shown for it, since detach() releases by this id.
    spot->res_id = id;
    if (const std::shared_ptr<BaseRenderable> old = spot->renderable.lock())
        old->kill();
    // shows_anything() must stop counting the old renderable now, whether or not the layers have
    // dropped it yet.
    spot->renderable.reset();
    const std::shared_ptr<GameResources> resources = resources_.lock();
    if (!resources || id.empty())
        return;
    // An id the catalogue knows as an animation is never read as a picture first.
    ResourceDescription found;
    const bool animation_id = resources->find_data(id, found) && found.kind == ResourceKind::animation;
    std::shared_ptr<BaseRenderable> made;
    if (std::shared_ptr<Sexy::Image> image = animation_id ? nullptr : resources->image(id)) {
        auto picture = std::make_shared<ImageRenderable>(std::move(image), 0);
        picture->set_position(spot->position);
        made = picture;
    } else if (std::shared_ptr<popcap::a3d::Animation> animation = resources->animation(id)) {
        auto player = std::make_shared<Animation3DRenderable>();
        player->set_animation(std::move(animation));
        player->set_time(0);
        player->set_position(spot->position);
        made = player;
    }
    if (!made)
        return;
    made->set_deep_level(spot->deep_level);
    layers_.add(made, 0);
    // Once this method returns the layers are the owner, so the weak pointer expires when they
    // drop the renderable.
    spot->renderable = made;
}

void MenuRenderable::set_spot_position(const math::Point2<int>& point, const std::weak_ptr<SpotData>& weak)
{
    const std::shared_ptr<SpotData> spot = weak.lock();
    if (!spot)
        return;
    spot->position = point;
    const std::shared_ptr<BaseRenderable> renderable = spot->renderable.lock();
    // An empty spot gives null to both casts, and the position waits in the spot until a
    // renderable is made.
    if (auto* picture = dynamic_cast<ImageRenderable*>(renderable.get()))
        picture->set_position(point);
    else if (auto* player = dynamic_cast<Animation3DRenderable*>(renderable.get()))
        player->set_position(point);
}

void MenuRenderable::set_spot_deep_level(int level, const std::weak_ptr<SpotData>& weak)
{
    const std::shared_ptr<SpotData> spot = weak.lock();
    if (!spot)
        return;
    spot->deep_level = level;
    if (const std::shared_ptr<BaseRenderable> renderable = spot->renderable.lock())
        renderable->set_deep_level(level);
}

bool MenuRenderable::shows_anything() const
{
    for (const std::shared_ptr<SpotData>& spot : spots_)
        if (!spot->renderable.expired())
            return true;
    return false;
}

void MenuRenderable::update(float seconds) { layers_.update(seconds); }

void MenuRenderable::draw(Sexy::Graphics& g) { layers_.draw(g); }

} // namespace tovak::popcap_game::kr_engine
