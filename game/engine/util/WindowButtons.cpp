/*
 * Builds one skinned button from property nodes and adds three spots to it: animation, image, then
 * text. Two small adapters pass picture and animation requests on to an ObjectResources they hold
 * weakly, so a button does not keep those resources alive. The order of calls matters: the
 * property holder comes first because the skin path is read through it, and the template bases are
 * added before the spots because A3DButtonSpot::create reads its properties at once.
 */
#include "game/engine/util/WindowButtons.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/base/data/ObjectResources.h"
#include "game/engine/util/EngineNames.h"

#include "game/gui/base/A3DButtonSpot.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/ImageButtonSpot.h"
#include "game/gui/base/TextButtonSpot.h"
#include "game/logic/GameSession.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/Animation3D.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/SkinAccess.h"

namespace tovak::popcap_game::kr_engine {

namespace {

class ImagesOf : public popcap::ImageLoader {
public:
    explicit ImagesOf(std::weak_ptr<ObjectResources> resources) : resources_(std::move(resources)) {}
    std::shared_ptr<Sexy::Image> load(const std::string& name) override
    {
        // The locked pointer keeps the resources alive for the length of this call; once they are
        // gone, the load gives null.
        auto r = resources_.lock();
        return r ? r->image(name) : nullptr;
    }

private:
    std::weak_ptr<ObjectResources> resources_;
};

// A null result is allowed here: A3DButtonSpot neither draws nor hits a state that has no
// animation.
class AnimationsOf : public popcap::AnimationLoader {
public:
    explicit AnimationsOf(std::weak_ptr<ObjectResources> resources) : resources_(std::move(resources)) {}
    std::shared_ptr<popcap::a3d::Animation> load(const std::string& name) override
    {
        auto r = resources_.lock();
        return r ? r->animation(name) : nullptr;
    }

private:
    std::weak_ptr<ObjectResources> resources_;
};

} // namespace

// The holder and the parent get the bare pointer, and ownership goes to the caller in the returned
// one.
std::shared_ptr<gui::ButtonWithSpots> make_window_button(const std::string& settings_path,
                                                         const std::string& button_name,
                                                         const std::weak_ptr<ObjectResources>& resources,
                                                         popcap::Control* parent)
{
    auto images = std::make_shared<ImagesOf>(resources);
    auto animations = std::make_shared<AnimationsOf>(resources);
    auto button = std::make_shared<gui::ButtonWithSpots>();
    button->set_sound(in_game_menu_button_sound_id());
    // The holder places and sizes the button by the node's "position" and "dimensions".
    auto holder = std::make_shared<popcap::PropertyControlHolder>(button.get(), settings_path,
                                                                  popcap::common_property_manager_id);
    button->set_property_holder(holder);
    // With no "skin_id" on the node the path is "root/common/window_buttons/simple", and the
    // animation spot then reads "root/common/window_buttons/simple/a3d_back".
    const std::string skin = "root/common/window_buttons/" + holder->value("skin_id", "simple");
    // What the skin's nodes leave out comes from the button templates.
    add_template_base(skin + "/a3d_back", popcap::common_property_manager_id, "root/templates/gui/button/animation");
    add_template_base(skin + "/back", popcap::common_property_manager_id, "root/templates/gui/button/image");
    add_template_base(skin + "/text", popcap::common_property_manager_id, "root/templates/gui/button/text");
    button->add_spot(gui::A3DButtonSpot::create(skin + "/a3d_back", popcap::common_property_manager_id, animations), 0);
    button->add_spot(gui::ImageButtonSpot::create(skin + "/back", popcap::common_property_manager_id, images), 0);
    // The name is part of the key, so "cancel" looks up "root/buttons/@cancel". The text is
    // widened from UTF-8 below.
    const std::string caption = popcap::SkinAccess::skin().language_text("root/buttons/@" + button_name);
    // The caption's font comes from the running session's game resources.
    const logic::BaseGameSession* session = logic::current_game_session();
    // Without a running session the font loader is created over null resources.
    auto fonts = gui::GameResourcesFontLoader::create(session ? session->resources() : nullptr);
    button->add_spot(
        gui::TextButtonSpot::create(widen_utf8(caption), skin + "/text", popcap::common_property_manager_id, fonts), 0);
    if (parent)
        parent->add_child(button.get());
    return button;
}

} // namespace tovak::popcap_game::kr_engine
