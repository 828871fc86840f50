/*
 * Runs the actions of dialog pages on the scene that showed the dialog and, for the two item
 * kinds, hands an item over as well. Each derived class saves through its base, so records nest: a
 * leading 0, the base's record, then the class's own fields. The scene is held weakly and locked
 * anew for each use, and one set of hooks, shared by all dispatchers, does the running and
 * testing. An item travels from run_actions to the virtual take_item, where the compound kind
 * steps in before the event is fired.
 */
#include "game/engine/core/scene/DialogPageDispatchers.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"

#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/gui/base/dialogs/DialogControl.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameObjects.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "tovak/LogChannel.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

namespace tovak::popcap_game::kr_engine {

namespace {

DialogPageSceneActionDispatcher::Hooks& hooks()
{
    // Built on first use, so set_hooks may be called even during static initialisation. Until then
    // both functions are empty, which is why the callers test them first.
    static DialogPageSceneActionDispatcher::Hooks installed;
    return installed;
}

void log_no_scene(const char* what)
{
    if (auto s = logs::warning().stream())
        s << "dialog page dispatcher: the dialog's scene is gone; " << what << std::endl;
}

void read_leading_word(io::IStream& in)
{
    // Read only to keep the stream in step with save; the value itself is not checked.
    int32_t ignored = 0;
    in.read_i32_le(ignored);
}

} // namespace

void DialogPageSceneActionDispatcher::set_hooks(Hooks installed) { hooks() = std::move(installed); }

void DialogPageSceneActionDispatcher::save(io::OStream& out) const
{
    out.write_i32_le(0);
    io::write_weak_ptr(out, scene_);
}

void DialogPageSceneActionDispatcher::load(io::IStream& in)
{
    read_leading_word(in);
    io::read_weak_ptr(in, scene_);
}

bool DialogPageSceneActionDispatcher::run_on_scene(const ActionList& actions)
{
    std::shared_ptr<KestrelRoadScene> s = scene_.lock();
    if (!s) {
        log_no_scene("the page actions are not run");
        return false;
    }
    // A missing hook still gives true, because false is kept for a scene that is gone.
    if (hooks().run_actions)
        hooks().run_actions(actions, *s);
    return true;
}

void DialogPageSceneActionDispatcher::run_actions(const ActionList& actions) { run_on_scene(actions); }

bool DialogPageSceneActionDispatcher::check_conditions(const std::string& path)
{
    std::shared_ptr<KestrelRoadScene> s = scene_.lock();
    if (!s) {
        log_no_scene("its conditions are not tested");
        // A test that cannot be made counts as passed, here without a scene and at the end of the
        // method without a hook.
        return true;
    }
    popcap::PopCapPropertyHolder holder(path, s->name());
    NamedProperties params;
    params.set_text(BasicStrDup(std::string("conditions")), holder.value("conditions", std::string()));
    params.set_text(BasicStrDup(std::string("conditions_prop_base")), path);
    params.set_text(BasicStrDup(std::string("property_manager_id")), s->name());
    return !hooks().test_active_conditions || hooks().test_active_conditions(params, *s);
}

void DialogPageInventoryItemActionDispatcher::save(io::OStream& out) const
{
    out.write_i32_le(0);
    DialogPageSceneActionDispatcher::save(out);
    out.write_string(item_);
    out.write_u8(taken_ ? 1 : 0);
}

void DialogPageInventoryItemActionDispatcher::load(io::IStream& in)
{
    read_leading_word(in);
    DialogPageSceneActionDispatcher::load(in);
    in.read_string(item_);
    uint8_t taken = 0;
    in.read_u8(taken);
    taken_ = taken != 0;
}

void DialogPageInventoryItemActionDispatcher::run_actions(const ActionList& actions)
{
    if (!run_on_scene(actions))
        return; // no scene: nothing is handed out either
    // Locked again because run_on_scene let go of its own reference. The dialog is looked up only
    // now, since the actions just run may have changed it.
    std::shared_ptr<KestrelRoadScene> s = scene();
    const gui::DialogControl* dialog = s ? s->dialogs().current_dialog().get() : nullptr;
    if (taken_ || leaving() == 0 || !dialog || dialog->pages().size() != 2)
        return;
    // Set before the call, so page actions run from within the event's handlers cannot hand the
    // item out twice. The flag is saved, so this holds after a load too.
    taken_ = true;
    take_item();
}

void DialogPageInventoryItemActionDispatcher::take_item()
{
    std::shared_ptr<KestrelRoadScene> s = scene();
    logic::BaseGame* game = s ? s->owner() : nullptr;
    if (!game || !game->session()) {
        log_no_scene("the item is not handed out");
        return;
    }
    game->actions_dispatcher().dispatch(logic::TextEvent(ids::take_inventory_item_from_dialog, item_name()));
}

void DialogPageCompoundInventoryItemActionDispatcher::save(io::OStream& out) const
{
    out.write_i32_le(0);
    DialogPageInventoryItemActionDispatcher::save(out);
    out.write_string(first_extra_);
    out.write_string(used_part_);
}

void DialogPageCompoundInventoryItemActionDispatcher::load(io::IStream& in)
{
    read_leading_word(in);
    DialogPageInventoryItemActionDispatcher::load(in);
    in.read_string(first_extra_);
    in.read_string(used_part_);
}

void DialogPageCompoundInventoryItemActionDispatcher::take_item()
{
    std::shared_ptr<KestrelRoadScene> s = scene();
    // Without a game or an inventory only this step is skipped; the base method still runs and
    // makes its own check for a session.
    if (logic::BaseGame* game = s ? s->owner() : nullptr)
        if (auto inventory = find_game_object<BaseInventoryGameObject>(*game))
            inventory->compact_slots(used_part_);
    DialogPageInventoryItemActionDispatcher::take_item();
}

} // namespace tovak::popcap_game::kr_engine
