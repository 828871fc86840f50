/*
 * Puts a live button on a dialog page and keeps a picture of it to show while the page fades. The
 * constructor ties the button's own property node and its "/actions" child to the methods here, so
 * that edits of the position, the sub-spot list and the actions are followed. update() moves the
 * button on and off the owner by alpha(), and draw() shows the picture while the button has no
 * parent. rebuild_spots() drops the picture, and the next draw() captures another through
 * make_snapshot(). A click goes through run_actions() to the dispatcher.
 */
#include "game/gui/base/dialogs/DialogPageButtonSpot.h"

#include "game/gui/base/dialogs/DialogResources.h"
#include "game/gui/base/dialogs/DialogSpotPictures.h"

#include "game/gui/base/A3DButtonSpot.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/ImageButtonSpot.h"
#include "game/gui/base/TextButtonSpot.h"
#include "media/ImageDrawing.h"
#include "properties/Properties.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/SplitList.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/popcap/gui/Animation3D.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/Skin.h"

namespace tovak::popcap_game::gui {

namespace {

const char* const template_path = "root/common/dialog/button";

// The resources of one sub-spot: the dialog's, as common resources or the owner's. The three
// loader kinds share one load name, so each is its own small class over these fields.
struct DialogPageButtonSpotLoader {
    std::shared_ptr<DialogResources> resources;
    bool common = true;
};

// The loaders keep their own shared reference to the resources, so a sub-spot can still load by
// name later. Without resources each load gives null.
class SubSpotImages : public popcap::ImageLoader {
public:
    explicit SubSpotImages(DialogPageButtonSpotLoader from) : from_(std::move(from)) {}
    std::shared_ptr<Sexy::Image> load(const std::string& name) override
    {
        return from_.resources ? from_.resources->image(name, from_.common) : nullptr;
    }

private:
    DialogPageButtonSpotLoader from_;
};

class SubSpotFonts : public popcap::FontLoader {
public:
    explicit SubSpotFonts(DialogPageButtonSpotLoader from) : from_(std::move(from)) {}
    std::shared_ptr<Sexy::Font> load(const std::string& name) override
    {
        return from_.resources ? from_.resources->font(name, from_.common) : nullptr;
    }

private:
    DialogPageButtonSpotLoader from_;
};

class SubSpotAnimations : public popcap::AnimationLoader {
public:
    explicit SubSpotAnimations(DialogPageButtonSpotLoader from) : from_(std::move(from)) {}
    std::shared_ptr<popcap::a3d::Animation> load(const std::string& name) override
    {
        return from_.resources ? from_.resources->animation(name, from_.common) : nullptr;
    }

private:
    DialogPageButtonSpotLoader from_;
};

} // namespace

// The order matters: an updater may run inside the value() call that registers it. rebuild_spots()
// takes its path and manager id from button_holder_, and reload_actions() from actions_holder_, so
// each holder must exist before "button_spots" or "actions" is read.
DialogPageButtonSpot::DialogPageButtonSpot(std::shared_ptr<DialogResources> resources, DialogSpotDispatcher* dispatcher,
                                           DialogActionsReader actions_reader, popcap::Control* owner,
                                           const std::string& path, const std::string& manager_id, bool design_mode)
    : resources_(std::move(resources)), dispatcher_(dispatcher), actions_reader_(std::move(actions_reader)),
      owner_(owner), button_(std::make_unique<ButtonWithSpots>()),
      actions_holder_(std::make_unique<popcap::PopCapPropertyHolder>(path + "/actions", manager_id))
{
    if (design_mode) {
        popcap::PopCapPropertyHolder common(template_path, popcap::common_property_manager_id);
        common.value("sound", popcap::Skin::data_path("sounds/dialog_button_%state%"));
    }
    button_holder_ = std::make_shared<popcap::PropertyControlHolder>(button_.get(), path, manager_id);
    // The shared template becomes a base just for buttons kept in the common property manager, and
    // just when the node exists.
    if (button_holder_->properties() && manager_id == popcap::common_property_manager_id)
        button_holder_->properties()->add_base(template_path);
    button_->set_sound(button_holder_->value(
        "sound", "", properties::make_property_value_updater([this](const std::string& v) { button_->set_sound(v); })));
    button_->set_property_holder(button_holder_);
    button_->use_manual_finger_cursor();
    button_->set_on_click([this] { run_actions(); });
    // The owner gets a plain pointer while button_ keeps the ownership, which is why the
    // destructor has to take the button off again.
    if (owner_)
        owner_->add_child(button_.get());

    popcap::PopCapPropertyHolder& h = *button_holder_;
    read_die_on_page(h);
    read_deep_level(h);
    set_button_position(h.position_value(
        "position", math::Point2<int>(0, 0),
        properties::make_point_updater([this](const math::Point2<int>& p) { set_button_position(p); })));
    // With a node the updaters take the first values at once; without one only the defaults remain.
    const std::string spots =
        h.value("button_spots", "",
                properties::make_property_value_updater([this](const std::string& v) { rebuild_spots(v); }));
    if (!h.properties())
        rebuild_spots(spots);
    if (properties::SelecterRegistry* registry = properties::selecter_registry())
        properties::register_value_selecter(
            *registry, h.path().str(), "button_spots",
            properties::make_strings_selecter("text; image; animation_3d", false, true, true));
    const std::string actions = actions_holder_->value(
        "actions", "", properties::make_property_value_updater([this](const std::string& v) { reload_actions(v); }));
    if (!actions_holder_->properties())
        reload_actions(actions);
}

DialogPageButtonSpot::~DialogPageButtonSpot()
{
    // The button leaves its parent before button_ frees it; otherwise the owner would be left with
    // a child that no longer exists.
    button_->remove_from_parent();
    button_->remove_spots();
}

void DialogPageButtonSpot::update(float dt)
{
    // The base update goes first, so the test below sees alpha() as it stands after this step.
    DialogPageSpot::update(dt);
    // At alpha 0.99 the button is already off the owner; it comes back at 1. The parent check
    // keeps it from being added again on each update.
    if (alpha() < 1)
        button_->remove_from_parent();
    else if (!button_->parent() && owner_)
        owner_->add_child(button_.get());
}

void DialogPageButtonSpot::draw(Sexy::Graphics& g)
{
    // The capture is made even while the button is live, so a picture is ready when a fade takes
    // the button off. A lost picture is made again here too.
    if (!snapshot_ || spot_picture_lost(snapshot_))
        make_snapshot();
    // A button with a parent is drawn by the controls; drawing the picture as well would show it
    // twice.
    if (button_->parent())
        return;
    if (snapshot_)
        popcap::draw_image_alpha(snapshot_.get(), &g, position().x(), position().y(), alpha());
}

bool DialogPageButtonSpot::hit_test(const math::Point2<int>& p)
{
    // The point comes relative to the owner, while the button is asked in absolute coordinates.
    // With the owner at (100, 50), the point (10, 5) is tested as (110, 55). Without an owner
    // nothing is added.
    const math::Point2<int> base = owner_ ? owner_->absolute_position() : math::Point2<int>(0, 0);
    return button_->hit_test({p.x() + base.x(), p.y() + base.y()});
}

void DialogPageButtonSpot::run_actions()
{
    if (dispatcher_)
        dispatcher_->dispatch(actions_);
}

void DialogPageButtonSpot::set_button_position(const math::Point2<int>& p)
{
    // Both positions must stay equal: the live button is placed by its own, the captured picture
    // by the spot's. If they differed, the button would jump when a fade starts or ends.
    set_position(p.x(), p.y());
    button_->set_position(p);
}

void DialogPageButtonSpot::reload_actions(const std::string& value)
{
    // Emptied first, so that no action of the earlier value stays in the list.
    actions_.clear();
    actions_reader_(value, actions_holder_->path().str(), actions_holder_->manager_id(), actions_);
}

void DialogPageButtonSpot::rebuild_spots(const std::string& value)
{
    // The whole set is replaced on each edit of the list; sub-spots are not matched with the
    // earlier ones.
    button_->remove_spots();
    std::vector<std::string> names;
    split_list(names, value);
    const std::string base = button_holder_->path().str();
    const std::string manager_id = button_holder_->manager_id();
    for (const std::string& name : names) {
        // Each sub-spot has its own node under the button: for the button at "root/a" and the name
        // "text1" it is "root/a/spots/text1".
        const std::string node = base + "/spots/" + name;
        const std::string kind = dialog_spot_kind(name);
        std::shared_ptr<ButtonWithSpots::BaseSpot> spot;
        if (kind == "text") {
            // Fonts come from the common resources whatever the node says; the "common_resource"
            // choice below is for pictures and animations.
            spot = TextButtonSpot::create(node, manager_id,
                                          std::make_shared<SubSpotFonts>(DialogPageButtonSpotLoader{resources_, true}));
        } else if (kind == "image" || kind == "animation_3d") {
            // Read once, without an updater: the loader keeps this value until the list is
            // rebuilt. A node without the property uses the common resources.
            const bool common = popcap::PopCapPropertyHolder(node, manager_id).bool_value("common_resource", true);
            const DialogPageButtonSpotLoader from{resources_, common};
            if (kind == "image")
                spot = ImageButtonSpot::create(node, manager_id, std::make_shared<SubSpotImages>(from));
            else
                spot = A3DButtonSpot::create(node, manager_id, std::make_shared<SubSpotAnimations>(from));
        }
        // A name of another kind leaves the pointer null and is passed over, while the rest of the
        // list is still built.
        if (spot)
            button_->add_spot(std::move(spot), 0);
    }
    // The old picture shows the earlier sub-spots, so it is dropped and the next draw() captures
    // the new set.
    snapshot_.reset();
}

void DialogPageButtonSpot::make_snapshot()
{
    // A button without a parent is lent to the owner for the capture and taken off afterwards. The
    // parent state that update() and draw() go by is thus the same after the call as before it.
    const bool lent = !button_->parent() && owner_;
    if (lent)
        owner_->add_child(button_.get());
    const math::Dimensions2<int> size = button_->dimensions();
    // The button is drawn with its corner at (0, 0), so the picture holds no page offset; draw()
    // adds the position.
    snapshot_ = render_spot_picture(size.width(), size.height(), [&](Sexy::Graphics& g) { button_->draw_to(g, 0, 0); });
    if (lent)
        button_->remove_from_parent();
}

} // namespace tovak::popcap_game::gui
