/*
 * Keeps one process-wide set of runtime hooks, constant-initialised so that the slot exists before
 * any dynamic initialiser installs or reads hooks.
 */
#include "game/engine/base/data/EngineRuntimeHooks.h"

#include "tovak/HookSlot.h"

namespace tovak::popcap_game::kr_engine {

namespace {

constinit tovak::HookSlot<EngineRuntimeHooks> hooks;

} // namespace

const EngineRuntimeHooks& engine_runtime_hooks() { return hooks(); }

EngineRuntimeHooks set_engine_runtime_hooks(EngineRuntimeHooks installed) { return hooks.set(std::move(installed)); }

} // namespace tovak::popcap_game::kr_engine
