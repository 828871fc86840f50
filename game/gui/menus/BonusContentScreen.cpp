/*
 * Builds the bonus content screen and holds two helpers for menu screens, one for hints and one
 * for buttons. The constructor reads the list of content kinds, gives the viewer a button for each
 * and a factory for the panels, then adds the exit button. A click on locked content comes back
 * through the factory's callback to show_locked_hint, which pushes a dialog; the dialog manager's
 * own callback, attach_dialog_control, puts it on the screen. update passes the frame time on to
 * the dialogs, and the destructor takes the children off the screen before their owners go.
 */
#include "game/gui/menus/BonusContentScreen.h"

#include "game/gui/menus/BonusContentFactory.h"
#include "game/gui/menus/ContentListViewer.h"

#include "game/engine/base/app/EngineApp.h"
#include "game/engine/base/data/DialogResources.h"
#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/util/EngineNames.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/base/ImageButtonSpot.h"
#include "game/gui/base/TextButtonSpot.h"
#include "game/gui/base/dialogs/DialogControl.h"
#include "game/logic/GameSession.h"

#include "app/App.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceLookup.h"
#include "resources/SplitList.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/ScreenControl.h"
#include "tovak/popcap/gui/Skin.h"

namespace tovak::popcap_game::kr_engine {

namespace {

const std::string base_path = "root/gui/bonus_content";
// These are exactly the names BonusContentFactory::create compares against; for a misspelt kind it
// would return null.
const char* const default_content_set = "minigames; hoses; screenshots; musics";

} // namespace

void show_menu_hint(gui::DialogManager& dialogs, const std::string& text_key)
{
    // The queue is checked too: there may be no current dialog while one still waits and would
    // compete with the new hint.
    if (dialogs.current_dialog() || !dialogs.queue().empty())
        dialogs.clear();
    const std::string common = common_scene_name().str();
    level_files(common);
    logic::BaseGameSession* session = logic::current_game_session();
    auto resources = std::make_shared<DialogResources>(session ? session->resources() : nullptr);
    dialogs.push_text_dialog(resources, scene_dialogs_path(common) + "/text_hint_dialog", common, text_key);
}

std::shared_ptr<gui::ButtonWithSpots> make_menu_button(const std::string& path, const std::string& caption_key,
                                                       const std::weak_ptr<GameResources>& resources,
                                                       popcap::Control& parent,
                                                       std::shared_ptr<popcap::PopCapPropertyHolder>& holder)
{
    auto button = std::make_shared<gui::ButtonWithSpots>();
    // The holder works on a raw pointer to the button and goes out through the reference, so that
    // the caller can keep it with the button.
    holder = std::make_shared<popcap::PropertyControlHolder>(button.get(), path, popcap::common_property_manager_id);
    button->set_property_holder(holder);
    popcap::register_property_view(path + "/back", popcap::common_property_manager_id,
                                   "root/templates/gui/button/image");
    button->add_spot(gui::ImageButtonSpot::create(path + "/back", popcap::common_property_manager_id,
                                                  gui::GameResourcesImageLoader::create(resources)),
                     0);
    popcap::register_property_view(path + "/text", popcap::common_property_manager_id,
                                   "root/templates/gui/button/text");
    popcap::Skin* skin = popcap::Skin::instance();
    button->add_spot(gui::TextButtonSpot::create(skin ? skin->value(caption_key) : std::wstring(), path + "/text",
                                                 popcap::common_property_manager_id,
                                                 gui::GameResourcesFontLoader::create(resources)),
                     0);
    button->set_sound(in_game_menu_button_sound_id());
    // Only a raw pointer goes to the parent: the caller must keep the returned pointer and take
    // the button off the parent before releasing it, as ~BonusContentScreen does.
    parent.add_child(button.get());
    return button;
}

BonusContentScreen::BonusContentScreen(gui::GameScreenSystem& system)
    : BaseKRScreen(system, "bonus_content"), dialogs_([this] { attach_dialog_control(); }, {}, {}, design_mode())
{
    if (auto* root = dynamic_cast<popcap::ScreenControl*>(&control()))
        root->set_heatmap_names("menu", "bonus_content");
    // The scope lasts to the end of the constructor, so the loading and property reading below
    // happen inside it.
    popcap::GroupScope group("bonus_content");
    // The whole layout, of which the screen shows its middle when narrower.
    const math::Dimensions2<int> screen = popcap::GuiHost::get().layout_size();
    control().set_dimensions(screen);
    const std::weak_ptr<GameResources> resources = game_resources();
    auto images = gui::GameResourcesImageLoader::create(resources);
    auto fonts = gui::GameResourcesFontLoader::create(resources);
    auto factory = std::make_shared<BonusContentFactory>(base_path + "/concrete_contents", images, fonts,
                                                         [this] { show_locked_hint(); });
    const std::string viewer_path = base_path + "/control";
    viewer_ = std::make_shared<ContentListViewer>(viewer_path, images, fonts, factory);
    viewer_->set_dimensions(screen);
    popcap::PopCapPropertyHolder holder(viewer_path, popcap::common_property_manager_id);
    const std::string content_set = holder.value("content_set", default_content_set);
    // The default list doubles as the set of choices; nothing is registered without a registry or
    // when the node has no properties.
    if (properties::SelecterRegistry* registry = properties::selecter_registry(); registry && holder.properties())
        properties::register_value_selecter(*registry, viewer_path, "content_set",
                                            properties::make_strings_selecter(default_content_set, true, false, false));
    std::vector<std::string> kinds;
    split_list(kinds, content_set);
    // Only the last kind is flagged: with the default four, i = 3 gives true.
    for (size_t i = 0; i < kinds.size(); ++i)
        viewer_->add_button(kinds[i], i + 1 == kinds.size());
    control().add_child(viewer_.get());
    exit_ = make_menu_button(base_path + "/exit_button", "root/buttons/@bonus_content_back", resources, control(),
                             exit_holder_);
    exit_->set_on_click([this] { close(); });
}

BonusContentScreen::~BonusContentScreen()
{
    // attach_dialog_control added the current dialog to control() by raw pointer, so the manager
    // is emptied while that control still exists.
    dialogs_.clear();
    if (exit_)
        exit_->remove_from_parent();
    if (viewer_)
        viewer_->remove_from_parent();
}

void BonusContentScreen::update()
{
    BaseKRScreen::update();
    // Milliseconds become seconds: a frame time of 20 ms is passed as 0.02.
    dialogs_.update(static_cast<float>(game_screen_system().app().frame_time_ms()) / 1000.0f);
}

void BonusContentScreen::show_locked_hint() { show_menu_hint(dialogs_, "root/bonus_content/@bonus_content_locked"); }

void BonusContentScreen::attach_dialog_control()
{
    // With no current dialog the callback adds nothing.
    if (const auto& dialog = dialogs_.current_dialog())
        control().add_child(dialog.get());
}

} // namespace tovak::popcap_game::kr_engine
