/*
 * Carries one hint request through several calls of perform, each of which either settles it
 * (true) or starts a step and waits (false). Between calls, zoomed_out_ remembers that the scene
 * was told to zoom out and closing_ which close-up was told to close. The charge is taken only
 * once the hinter has found something.
 */
#include "game/engine/hints/HintPerformer.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/core/inventory/BaseInventoryGameObject.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/hints/HintData.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/GameObjects.h"

#include "game/logic/Difficulty.h"

namespace tovak::popcap_game::kr_engine {

namespace {

// An empty container name leaves "name" out of the record altogether.
void run_custom(const char* name, KestrelRoadScene& scene, const std::string& container = {})
{
    auto record = std::make_shared<NamedProperties>(BasicStrDup(std::string(name)));
    if (!container.empty())
        record->set_text(BasicStrDup(std::string("name")), container);
    run_action_list(ActionList{record}, &scene);
}

} // namespace

bool HintPerformer::perform(const std::shared_ptr<logic::BaseScene>& base)
{
    auto* scene = dynamic_cast<KestrelRoadScene*>(base.get());
    if (!scene)
        return true;
    if (!scene_input_idle(*scene))
        return true;
    // The close-up is still closing, so the request stays pending and no second search starts.
    if (auto closing = closing_.lock(); closing && closing->is_open())
        return false;
    closing_.reset();
    const auto fader = find_open_container_fader(*scene);
    // Runs at most once per request: without the flag each call would zoom out again and never
    // reach the search. An open close-up skips this step.
    if (!fader && !zoomed_out_) {
        run_custom("zoom_out", *scene);
        zoomed_out_ = true;
        return false;
    }
    hint_->remove_all_hints();
    const auto inventory = scene->owner() ? find_game_object<BaseInventoryGameObject>(*scene->owner()) : nullptr;
    const std::shared_ptr<BaseHintData> data =
        hinter_ ? hinter_->find_hint(*scene, inventory.get(), hint_modes::all) : nullptr;
    if (!data) {
        if (const auto container = fader ? find_open_container(*scene) : nullptr) {
            run_custom("close_container", *scene, container->name());
            closing_ = container;
            return false;
        }
        // Clearing the flag when the request is settled lets the next one zoom out again.
        zoomed_out_ = false;
        return true;
    }
    data->execute(*scene);
    hint_->add_charge(-hint_->direct_hint_price());
    post_statistics_event("hint&target=" + data->describe());
    zoomed_out_ = false;
    return true;
}

void HintPerformer::update(const std::shared_ptr<logic::BaseScene>& scene)
{
    const auto closing = closing_.lock();
    if (closing && !closing->is_open()) {
        // Cleared before perform, which may set closing_ anew for another close-up.
        closing_.reset();
        perform(scene);
    }
}

} // namespace tovak::popcap_game::kr_engine
