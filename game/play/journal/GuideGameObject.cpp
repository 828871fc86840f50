/*
 * Keeps the two interface buttons and what lies behind them, for as long as their objects are
 * attached to a game with a session. The guide object builds a new guide control on each click,
 * hands it its last chapter and page, and drops it in update() once it reports itself closed. The
 * info object listens for custom actions, keeps the text key they set, and shows one of two
 * buttons by whether that key is empty. Controls reach the screen through attach_control(), while
 * the objects here keep the ownership.
 */
#include "game/play/journal/GuideGameObject.h"

#include "game/engine/actions/ActionLists.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/PropButtonsWithSpots.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/Constants.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameSession.h"
#include "game/logic/GameStat.h"
#include "game/play/SavedForms.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

namespace tovak::popcap_game::kr_engine {

namespace {

const char* const guide_block = "GuideGameObject";
const char* const info_block = "InfoGameObject";
const char* const guide_button_path = "root/gui/interface/guide/button";
const char* const info_path = "root/gui/interface/info";
const BasicStrDup key_text_key(std::string("text_key"));

// Null when there is no game or when the game is no PlayTimeSource.
std::shared_ptr<logic::BaseScene> current_scene_of(const logic::BaseGame* game)
{
    const auto* source = dynamic_cast<const PlayTimeSource*>(game);
    return source ? source->current_scene() : nullptr;
}

// Passes on a raw pointer, so the caller has to hold the control for as long as it is attached.
// Does nothing without a control, a game or a session.
void attach_control(logic::BaseGame* game, popcap::Control* control, int layer, int order)
{
    if (control && game && game->session())
        game->session()->actions_dispatcher().dispatch(AttachControlAction(control, layer, order));
}

} // namespace

// Guide object

GuideGameObject::GuideGameObject() = default;
// Defined here because the header only declares PropButtonsWithSpots, and its unique_ptr needs the
// full type to delete it.
GuideGameObject::~GuideGameObject() = default;

// Three 32-bit values: the version, the chapter and the page. load() reads them in this order, so
// a change of form needs a new version there as well.
void GuideGameObject::save(io::OStream& out) const
{
    out.write_i32_le(1);
    out.write_i32_le(last_chapter_);
    out.write_i32_le(last_page_);
}

void GuideGameObject::load(io::IStream& in)
{
    const int32_t version = io::read_block_version(in, guide_block, 1);
    // An older form has no position to read: the members keep their values, -1 and -1 in a new
    // object, which open the contents.
    if (version < 1)
        return;
    in.read_i32_le(last_chapter_);
    in.read_i32_le(last_page_);
    // One check after both reads covers them together.
    saved_forms::check(in, guide_block, "chapter and page");
}

void GuideGameObject::attach()
{
    logic::BaseGameObject::attach();
    if (!owner() || !owner()->session())
        return;
    registrator_ = std::make_shared<logic::PacketActionRegistrator>(&owner()->session()->actions_dispatcher());
    // A new application window gets a new button, but only if there was one already.
    registrator_->add(ids::make_app_window, [this](const logic::BaseAction&) {
        if (button_)
            create_button();
    });
    create_button();
}

void GuideGameObject::detach()
{
    // The handlers and clicks capture this object, so the controls and the registrator are
    // released before the base class detaches.
    guide_control_.reset();
    button_.reset();
    button_builder_.reset();
    registrator_.reset();
    logic::BaseGameObject::detach();
}

void GuideGameObject::create_button()
{
    button_builder_ = std::make_unique<PropButtonsWithSpots>(guide_button_path, popcap::common_property_manager_id);
    const std::shared_ptr<gui::ButtonWithSpots> button = button_builder_->button();
    button->use_manual_finger_cursor();
    button->set_on_click([this] { open_guide(); });
    button_ = button;
    attach_control(owner(), button_.get(), 1, 2);
}

// Virtual, so a derived class can supply its own control; open_guide() accepts a null one.
std::shared_ptr<KRGuideControl> GuideGameObject::make_guide_control()
{
    return std::make_shared<KRGuideControl>(owner() ? owner()->session() : nullptr, this);
}

void GuideGameObject::open_guide()
{
    // Stored before it is attached, as this member is what keeps the control alive. A new control
    // reads the remembered position in its constructor.
    guide_control_ = make_guide_control();
    if (guide_control_)
        attach_control(owner(), guide_control_.get(), 2, 3);
}

void GuideGameObject::update(float)
{
    // Polled here, because closed_ is set from inside the control's own effect, where releasing
    // the control would destroy it while its code still runs.
    if (guide_control_ && guide_control_->closed()) {
        guide_control_->remove_from_parent();
        guide_control_.reset();
    }
}

// Info object

InfoGameObject::InfoGameObject() = default;
InfoGameObject::~InfoGameObject() = default;

void InfoGameObject::save(io::OStream& out) const
{
    out.write_i32_le(0);
    out.write_string(game_info_key_);
}

void InfoGameObject::load(io::IStream& in)
{
    // The version is not needed afterwards: 0 is the only form there is.
    io::read_block_version(in, info_block, 0);
    game_info_key_ = saved_forms::read_text(in, info_block, "game info key");
}

void InfoGameObject::attach()
{
    BaseInfoGameObject::attach();
    if (!owner() || !owner()->session())
        return;
    registrator_ = std::make_shared<logic::PacketActionRegistrator>(&owner()->session()->actions_dispatcher());
    // Registered before the "enabled" test, so the key is followed and saved even where the
    // interface has no info buttons.
    registrator_->add(ids::custom_action, [this](const logic::BaseAction& action) { on_action(action); });
    popcap::PopCapPropertyHolder node(info_path, popcap::common_property_manager_id);
    if (!node.bool_value("enabled", false))
        return;
    info_builder_ =
        std::make_unique<PropButtonsWithSpots>(std::string(info_path) + "/button", popcap::common_property_manager_id);
    info_button_ = info_builder_->button();
    info_button_->use_manual_finger_cursor();
    info_button_->set_on_click([this] { show_game_info(); });
    disabled_builder_ = std::make_unique<PropButtonsWithSpots>(std::string(info_path) + "/disabled_button",
                                                               popcap::common_property_manager_id);
    disabled_button_ = disabled_builder_->button();
    disabled_button_->use_manual_finger_cursor();
    disabled_button_->set_on_click([this] { show_disabled_text(); });
    // Chosen before the buttons are attached, so a key that is already set shows the right one
    // from the start.
    show_buttons();
    attach_buttons(info_button_, disabled_button_);
}

void InfoGameObject::detach()
{
    info_button_.reset();
    disabled_button_.reset();
    info_builder_.reset();
    disabled_builder_.reset();
    registrator_.reset();
    BaseInfoGameObject::detach();
}

// Both go to the same layer and order, which works because show_buttons() leaves just one of them
// visible.
void InfoGameObject::attach_buttons(const std::shared_ptr<gui::ButtonWithSpots>& info,
                                    const std::shared_ptr<gui::ButtonWithSpots>& disabled)
{
    attach_control(owner(), info.get(), 1, 1);
    attach_control(owner(), disabled.get(), 1, 1);
}

void InfoGameObject::show_buttons()
{
    // The buttons are missing when the interface has them disabled, yet on_action() still calls
    // this.
    if (!info_button_ || !disabled_button_)
        return;
    info_button_->set_visible(!game_info_key_.empty());
    disabled_button_->set_visible(game_info_key_.empty());
}

void InfoGameObject::on_action(const logic::BaseAction& action)
{
    // The cast is unchecked and relies on this handler being registered for custom_action alone.
    const NamedProperties& params = static_cast<const logic::CustomActionEvent&>(action).properties;
    if (params.name.str() != "set_game_info")
        return;
    // Emptied first, so that the key of an earlier action does not live on when this one brings no
    // text; the disabled button then shows.
    game_info_key_.clear();
    params.get_text(key_text_key, game_info_key_);
    show_buttons();
}

// Puts a single "show_game_info_dialog" record with the text key into an action list and runs it
// for the current scene. The scene pointer passed on is null when there is no scene or it is no
// ActionScene.
void InfoGameObject::run_game_info_dialog(const std::string& text_key)
{
    auto record = std::make_shared<NamedProperties>(BasicStrDup(std::string("show_game_info_dialog")));
    record->set_text(key_text_key, text_key);
    const std::shared_ptr<logic::BaseScene> scene = current_scene_of(owner());
    run_action_list(ActionList{record}, dynamic_cast<ActionScene*>(scene.get()));
}

void InfoGameObject::show_game_info() { run_game_info_dialog(game_info_key_); }

void InfoGameObject::show_disabled_text() { run_game_info_dialog("root/game_info/@disabled"); }

} // namespace tovak::popcap_game::kr_engine
