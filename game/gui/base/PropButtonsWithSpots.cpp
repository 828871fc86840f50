/*
 * Builds a button's spots from a text list and rebuilds them whenever the list is set again. The
 * constructor makes the button, gives it a property holder and ties the holder's "spots" value to
 * set_spots, which turns each name into a spot with its own child path. The image, animation and
 * font loaders are made once and shared by the spots of their kind.
 */
#include "game/gui/base/PropButtonsWithSpots.h"

#include "game/gui/base/A3DButtonSpot.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/ImageButtonSpot.h"
#include "game/gui/base/TextButtonSpot.h"
#include "game/logic/GameSession.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/SplitList.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"

#include <vector>

namespace tovak::popcap_game::kr_engine {

namespace {

// The result is empty when no session is running, and being weak it does not by itself keep the
// resources alive.
std::weak_ptr<GameResources> session_resources()
{
    const logic::BaseGameSession* session = logic::current_game_session();
    return session ? session->resources() : nullptr;
}

} // namespace

PropButtonsWithSpots::PropButtonsWithSpots(const std::string& path, const std::string& manager_id)
    : path_(path), manager_id_(manager_id), button_(std::make_shared<gui::ButtonWithSpots>())
{
    holder_ = std::make_shared<popcap::PropertyControlHolder>(button_.get(), path, manager_id);
    button_->set_property_holder(holder_);
    // The holder is the button's and the button this object's, so the updater never outlives it.
    holder_->value("spots", "",
                   std::make_shared<properties::PropertyValueUpdater<const std::string&>>(
                       [this](const std::string& list) { set_spots(list); }));
    if (properties::SelecterRegistry* registry = properties::selecter_registry(); registry && holder_->properties())
        properties::register_value_selecter(*registry, holder_->path().str(), "spots",
                                            properties::make_strings_selecter("image; animation; text"));
}

PropButtonsWithSpots::~PropButtonsWithSpots() = default;

void PropButtonsWithSpots::set_spots(const std::string& list)
{
    // The three loaders are made together, so testing one stands for all; later lists keep using
    // the resources found the first time.
    if (!images_) {
        images_ = gui::GameResourcesImageLoader::create(session_resources());
        animations_ = gui::GameResourcesAnimationLoader::create(session_resources());
        fonts_ = gui::GameResourcesFontLoader::create(session_resources());
    }
    button_->remove_spots();
    std::vector<std::string> names;
    split_list(names, list);
    for (const std::string& name : names) {
        // With path_ "menu/play", the name "image_2" gives the kind "image" and the child path
        // "menu/play/image_2", so one list can hold several images with separate settings.
        const std::string kind = strip_number_suffix(name);
        const std::string path = path_ + "/" + name;
        // Tested before the template path is formed, so an unknown kind registers nothing.
        if (kind != "image" && kind != "animation" && kind != "text")
            continue;
        popcap::register_property_view(path, manager_id_, "root/templates/gui/button/" + kind);
        if (kind == "image")
            button_->add_spot(gui::ImageButtonSpot::create(path, manager_id_, images_), 0);
        else if (kind == "animation")
            button_->add_spot(gui::A3DButtonSpot::create(path, manager_id_, animations_), 0);
        else
            button_->add_spot(gui::TextButtonSpot::create(path, manager_id_, fonts_), 0);
    }
}

} // namespace tovak::popcap_game::kr_engine
