/*
 * Ties a step manager to the game that owns this object: attaching builds the manager and three
 * buttons, updates tick it, and detaching drops them all. The detach button, a load and the break
 * condition only raise a flag, and a later update does the removal. In bot mode the constructor
 * also takes over the process's crash filter and the game speed, and the destructor gives both
 * back.
 */
#include "devtools/bot/BotPlayerGameObject.h"

#include "devtools/bot/BotOffThePath.h"
#include "devtools/bot/BotServices.h"
#include "devtools/bot/TextReaderBot.h"

#include "game/engine/actions/Conditions.h"
#include "game/engine/base/app/EngineApp.h"
#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/logic/Paths.h"

#include "app/App.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/NamedProperties.h"
#include "sexy/SexyAppBase.h"
#include "tovak/CrashDump.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/gui/PushButtons.h"

#include <cstdlib>

namespace tovak::popcap_game::kr_engine {

namespace {

// Used both to read the conditions and to register their editor choices, so the two stay on the
// same property node.
const char* const bot_break_path = "root/common/bot_break";
const char* const user_defined_id = "user_defined";

std::shared_ptr<popcap::WinPushButton> make_button(const std::string& caption, const math::Point2<int>& at,
                                                   std::function<void()> on_click)
{
    auto button = std::make_shared<popcap::WinPushButton>();
    button->set_label(caption);
    button->set_position(at);
    // Asked for after the label is set, so the button already has its caption when it gives its
    // size.
    button->set_dimensions(button->preferred_size());
    button->set_on_click(std::move(on_click));
    return button;
}

} // namespace

double bot_update_multiplier() { return Sexy::gSexyAppBase ? Sexy::gSexyAppBase->mUpdateMultiplier : 1.0; }

// Without an application the change is dropped and the next read still gives 1.0, so the speed
// buttons then do nothing.
void set_bot_update_multiplier(double multiplier)
{
    if (Sexy::gSexyAppBase)
        Sexy::gSexyAppBase->mUpdateMultiplier = multiplier;
}

// Kinds 0 and 1 are the same class and differ only in the last flag. A null result is allowed for:
// update() tests the manager before each tick.
std::shared_ptr<BaseBotStepManager> make_bot_step_manager(uint32_t kind, KestrelRoadGame* game)
{
    switch (kind) {
    case 0: return std::make_shared<BotStepByHintManager>(game, bot_mode(), false);
    case 1: return std::make_shared<BotStepByHintManager>(game, bot_mode(), true);
    case 2: return std::make_shared<BenderBotStepManager>(game, bot_mode());
    case 3: return std::make_shared<TextReaderBotStepManager>(game);
    case 4: return std::make_shared<BotOffThePathManager>(game, bot_mode());
    default: return nullptr;
    }
}

void BotPlayerGameObject::bot_exception_filter(const win32::ExceptionRecord& record)
{
    write_minidump(&record);
    // Ends the process without running destructors or exit handlers, so the filter and the speed
    // are not put back on this path. The dump must therefore be written first.
    std::_Exit(crash_exit_code);
}

BotPlayerGameObject::BotPlayerGameObject(uint32_t kind) : kind_(kind)
{
    if (bot_mode()) {
        previous_exception_filter_ = win32::set_unhandled_exception_filter(&bot_exception_filter);
        // A flag of its own is needed because the previous filter can be null, which must still be
        // restored. The destructor goes by this flag and does not ask for the mode again.
        filter_installed_ = true;
        set_bot_update_multiplier(32.0);
    }
}

BotPlayerGameObject::~BotPlayerGameObject()
{
    if (filter_installed_) {
        win32::set_unhandled_exception_filter(previous_exception_filter_);
        // Back to 1.0 whatever the buttons made of it: 32 doubled twice is 128, and that too ends
        // at 1.0.
        set_bot_update_multiplier(1.0);
    }
    faster_button_.reset();
    slower_button_.reset();
    detach_button_.reset();
    manager_.reset();
}

void BotPlayerGameObject::save(io::OStream& out) const { out.write_i32_le(0); }

void BotPlayerGameObject::load(io::IStream& in)
{
    int32_t version = 0;
    // Read only to move past the number that save() wrote, so that what follows in the stream is
    // read from its right place; the value is not used.
    in.read_i32_le(version);
    detached_ = true;
}

void BotPlayerGameObject::attach()
{
    // With no owner, or a game of another type, the cast gives null and the manager is made with a
    // null game.
    manager_ = make_bot_step_manager(kind_, dynamic_cast<KestrelRoadGame*>(owner()));
    const popcap::App* app = popcap::App::instance();
    const math::Point2<int> origin = app ? app->screen_offset() : math::Point2<int>(0, 0);
    faster_button_ = make_button("+ Speed", origin, [this] { on_faster(); });
    // The step from one button to the next: a height of 30 gives 40, so the three stand at 0, 40
    // and 80 below the origin.
    const int gap = faster_button_->dimensions().height() + 10;
    slower_button_ = make_button("- Speed", {origin.x(), origin.y() + gap}, [this] { on_slower(); });
    detach_button_ =
        make_button("Dettach Bot", {origin.x(), slower_button_->position().y() + gap}, [this] { on_detach(); });
    // The buttons are made in any case, but go on the screen only when the game has a session.
    if (owner() && owner()->session()) {
        // The action gets a plain pointer; this object stays the owner of the buttons.
        for (const auto& button : {faster_button_, slower_button_, detach_button_})
            actions_dispatcher().dispatch(AttachControlAction(button.get(), 3, 0));
        // The scenario's end reaches the bot after its game left the session: the closing report.
        if (!completion_) {
            completion_ = std::make_shared<logic::PacketActionRegistrator>(&actions_dispatcher());
            completion_->add(ids::scenario_complete,
                             [](const logic::BaseAction&) { bot_report_close("scenario complete"); });
        }
    }
}

// Leaves the completion handler, the crash filter and the speed alone; these last until the
// destructor.
void BotPlayerGameObject::detach()
{
    manager_.reset();
    faster_button_.reset();
    slower_button_.reset();
    detach_button_.reset();
}

// Doubling here and halving below undo each other: 32 goes to 64 and back to 32.
void BotPlayerGameObject::on_faster() { set_bot_update_multiplier(bot_update_multiplier() * 2); }

void BotPlayerGameObject::on_slower() { set_bot_update_multiplier(bot_update_multiplier() / 2); }

void BotPlayerGameObject::update(float dt)
{
    // A flag raised later in this update is acted on only at the next one, so the object does not
    // leave the game in the middle of its own tick.
    if (detached_) {
        if (logic::BaseGame* game = owner())
            const logic::GameObjectPtr self = game->remove_game_object(this); // kept until the update ends
        return;
    }
    if (manager_)
        manager_->tick(dt);
    // Comes after the tick, so the condition is tested on the state the bot's latest action left.
    // It runs even when there is no manager.
    test_bot_break();
}

void BotPlayerGameObject::test_bot_break()
{
    auto* game = dynamic_cast<KestrelRoadGame*>(owner());
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    KestrelRoadScene* scene = bot_scene(game);
    if (!game || !selecter || !scene)
        return;
    // Registered only while no manager has this id, so the file is not registered again at each
    // update.
    if (!selecter->manager(user_defined_id))
        popcap::register_property_manager_file(user_defined_id, user_defined_path());
    popcap::PopCapPropertyHolder holder(bot_break_path, user_defined_id);
    // The live property editor offers the condition names for the break conditions; registered once
    // a process, at the first test the editor's registry is active.
    static bool selecter_registered = false;
    if (properties::SelecterRegistry* registry = properties::selecter_registry(); registry && !selecter_registered) {
        properties::register_value_selecter(*registry, bot_break_path, "conditions",
                                            ConditionsPropertyValueSelecter::instance());
        selecter_registered = true;
    }
    const std::string conditions = holder.value("conditions", "");
    // No condition set means no break, and the bot plays on.
    if (conditions.empty())
        return;
    // Packs the condition text with its property path and manager id into the record that the
    // condition test takes.
    NamedProperties record;
    record.set_text(BasicStrDup(std::string("conditions")), conditions);
    record.set_text(BasicStrDup(std::string("conditions_prop_base")), bot_break_path);
    record.set_text(BasicStrDup(std::string("property_manager_id")), holder.manager_id());
    if (test_active_conditions(record, scene))
        detached_ = true;
}

} // namespace tovak::popcap_game::kr_engine
