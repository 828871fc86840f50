/*
 * Keeps a record for each named block of how long it has waited, which decides when it may be
 * skipped. enter creates or reopens a record, update adds time to the entered ones, and progress
 * gives the share of the wait that is over; complete and skip both go through finish, which
 * removes the record and runs its actions. The list of open names is separate from the records, so
 * a block that was left keeps its elapsed time. Actions are not saved: after load they return
 * through bind_scene.
 */
#include "game/logic/SkipableBlocks.h"

#include "game/logic/Difficulty.h"
#include "game/logic/ObjectTree.h"

#include "app/ConfigValue.h"
#include "sexy/SexyAppBase.h"
#include "sexy/WidgetManager.h"
#include "tovak/HookSlot.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

// One reader serves every manager; constinit has the slot ready before any dynamic initialiser
// runs.
constinit tovak::HookSlot<SkipableBlocksManager::DefinitionReader> definition_reader;

void post(const std::string& name, const char* action)
{
    post_statistics_event("skipable_block:" + name + "&action=" + action);
}

} // namespace

// The key as the system holds it now where the window layer can tell, else as the framework last
// saw it go down and up.
bool key_held(int key)
{
    Sexy::SexyAppBase* app = Sexy::gSexyAppBase;
    if (!app)
        return false;
    const int live = app->GetLiveKeyState(key);
    // A negative state means the window layer cannot tell, and the framework's key table decides.
    if (live >= 0)
        return live != 0;
    return app->mWidgetManager && key >= 0 && key < Sexy::KEYCODE_COUNT && app->mWidgetManager->mKeyDown[key];
}

SkipableBlocksManager::DefinitionReader SkipableBlocksManager::set_definition_reader(DefinitionReader reader)
{
    return definition_reader.set(std::move(reader));
}

const std::string& SkipableBlocksManager::current_block_name() const
{
    static const std::string empty;
    return open_.empty() ? empty : open_.back();
}

bool SkipableBlocksManager::is_entered(const std::string& name) const
{
    auto found = blocks_.find(name);
    return found != blocks_.end() && found->second.entered;
}

float SkipableBlocksManager::skip_time(const std::string& name) const
{
    auto found = blocks_.find(name);
    return found == blocks_.end() ? 0.0f : found->second.skip_time;
}

float SkipableBlocksManager::progress(const std::string& name) const
{
    auto found = blocks_.find(name);
    if (found == blocks_.end())
        return 0.0f;
    const BlockData& block = found->second;
    // Without a wait the share is 1 at once, which also avoids dividing by zero; an unknown block
    // stays at 0 and so cannot be skipped.
    if (block.skip_time <= 0 || popcap::config::unlimit_hint.value())
        return 1.0f;
    return block.elapsed / block.skip_time;
}

void SkipableBlocksManager::enter(const std::string& name, float time)
{
    if (std::find(open_.begin(), open_.end(), name) != open_.end())
        return;
    open_.push_back(name);
    auto found = blocks_.find(name);
    if (found != blocks_.end()) {
        // A known block resumes with its old skip_time and elapsed; the time argument counts only
        // on first entry, where 20 at a charge factor of 1.5 gives 30.
        found->second.entered = true;
    } else {
        BlockData& block = blocks_[name];
        block.entered = true;
        block.skip_time = time * current_charge_factor();
        read_definition(name, block);
    }
    post(name, "enter");
}

void SkipableBlocksManager::leave(const std::string& name)
{
    auto open = std::find(open_.begin(), open_.end(), name);
    if (open == open_.end())
        return;
    blocks_[name].entered = false;
    open_.erase(open);
    post(name, "leave");
}

void SkipableBlocksManager::close(const std::string& name)
{
    // leave must come before the erase: its blocks_[name] would otherwise create the record anew.
    leave(name);
    blocks_.erase(name);
}

void SkipableBlocksManager::finish(const std::string& name, bool skipped)
{
    auto found = blocks_.find(name);
    if (found == blocks_.end())
        return;
    // The lists are copied because the record is erased before they run, so an action already
    // finds the block gone. Without a scene no action runs, but the statistics event is still
    // posted.
    const SceneActions on_finish = found->second.on_finish;
    const SceneActions on_end = skipped ? found->second.on_skip : found->second.on_complete;
    leave(name);
    blocks_.erase(name);
    if (scene_) {
        for (const SceneAction_& action : on_finish)
            if (action)
                action(*scene_);
        for (const SceneAction_& action : on_end)
            if (action)
                action(*scene_);
        if (scene_->owner() && scene_->owner()->session())
            scene_->actions_dispatcher().dispatch(logic::TextEvent(
                logic::ActionId(skipped ? "skipable_block_skipped" : "skipable_block_completed"), name));
    }
    post(name, skipped ? "skip" : "complete");
}

void SkipableBlocksManager::complete(const std::string& name) { finish(name, false); }
void SkipableBlocksManager::skip(const std::string& name) { finish(name, true); }

void SkipableBlocksManager::update(float elapsed)
{
    for (auto& [name, block] : blocks_) {
        if (!block.entered || block.elapsed == block.skip_time)
            continue;
        // The cap makes progress exactly 1, which can_skip compares for: 29.9 plus 0.25 against 30
        // stores 30, and 30 / 30 is 1.
        block.elapsed = std::min(block.elapsed + elapsed, block.skip_time);
        // The developers' shortcut: holding S ends the waiting at once.
        if (popcap::config::cheat_enabled.value() && key_held('S'))
            block.elapsed = block.skip_time;
    }
}

void SkipableBlocksManager::read_definition(const std::string& name, BlockData& block)
{
    if (scene_ && definition_reader())
        definition_reader()(scene_->name(), name, block);
}

void SkipableBlocksManager::bind_scene(logic::BaseScene* scene)
{
    // Actions of the previous scene must not run against the new one; a null scene only clears
    // them, as read_definition then does nothing.
    if (scene_ && scene_ != scene)
        for (auto& [name, block] : blocks_) {
            block.on_finish.clear();
            block.on_skip.clear();
            block.on_complete.clear();
        }
    scene_ = scene;
    for (auto& [name, block] : blocks_)
        read_definition(name, block);
}

void SkipableBlocksManager::save(io::OStream& out) const
{
    out.write_u32_le(0);
    out.write_u32_le(uint32_t(blocks_.size()));
    for (const auto& [name, block] : blocks_) {
        out.write_string(name);
        out.write_u32_le(0);
        out.write_f32_le(block.skip_time);
        out.write_f32_le(block.elapsed);
        out.write_bool(block.entered);
    }
    out.write_u32_le(uint32_t(open_.size()));
    for (const std::string& name : open_)
        out.write_string(name);
}

void SkipableBlocksManager::load(io::IStream& in)
{
    uint32_t version = 0;
    in.read_u32_le(version);
    blocks_.clear();
    // 17 is the least a block takes: 4 for an empty name, 4 for the number before the times, 4 + 4
    // for the times and 1 for the flag. An entry cut short is dropped and ends the loop, while
    // those before it stay.
    for (uint32_t n = logic::read_list_count(in, 17); n > 0 && in.good(); --n) {
        std::string name;
        in.read_string(name);
        BlockData block;
        in.read_u32_le(version);
        in.read_f32_le(block.skip_time);
        in.read_f32_le(block.elapsed);
        in.read_bool(block.entered);
        if (in.good())
            blocks_[name] = block;
    }
    open_.clear();
    for (uint32_t n = logic::read_list_count(in, 4); n > 0 && in.good(); --n) {
        std::string name;
        in.read_string(name);
        if (in.good())
            open_.push_back(name);
    }
}

} // namespace tovak::popcap_game::kr_engine
