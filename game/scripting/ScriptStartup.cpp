// The scripting layer's part of the program's start-up: the base script classes are registered right
// after the script state is made.
#include "game/scripting/BaseScriptRegistration.h"

#include "game/logic/ScriptHost.h"

#include "app/Startup.h"

namespace tovak::popcap_game {

namespace {

class BaseScriptLayer : public popcap::ScriptLayer {
public:
    BaseScriptLayer() { popcap::set_script_layer(this); }
    ~BaseScriptLayer() override { popcap::set_script_layer(nullptr); }

    void register_script_classes() override { register_script_base_classes(lua_state()); }
};

BaseScriptLayer script_layer;

} // namespace

} // namespace tovak::popcap_game

// The marker by which every link of the scripting layer takes this file.
extern "C" const int velmora_game_scripting_startup_hooks = 1;
