#include "game/scripting/LuaGameScripts.h"

#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <string>

namespace tovak::popcap_game::kr_engine {

namespace {
constexpr int32_t scripts_version = 1;
}

static LuaGameScripts::ScriptMaker& script_maker()
{
    static LuaGameScripts::ScriptMaker maker;
    return maker;
}

void LuaGameScripts::set_script_maker(ScriptMaker maker) { script_maker() = std::move(maker); }

bool LuaGameScripts::start_script(const std::string& name, const std::string& class_name)
{
    if (entries_.count(name) || !script_maker())
        return false;
    std::shared_ptr<GameScript> script = script_maker()(name, class_name);
    if (!script)
        return false;
    Entry& entry = entries_[name];
    entry.script = std::move(script);
    entry.created = true;
    entry.attached = true;
    entry.script->on_start(game_);
    return true;
}

void LuaGameScripts::update(float elapsed)
{
    for (auto& [name, entry] : entries_)
        if (entry.created && entry.attached && entry.script && !entry.script->skip)
            entry.script->update(elapsed);
}

void LuaGameScripts::detach_all()
{
    for (auto& [name, entry] : entries_)
        entry.attached = false;
    entries_.clear();
}

void LuaGameScripts::save(io::OStream& out) const
{
    out.write_i32_le(scripts_version);
    out.write_u32_le(0);
}

void LuaGameScripts::load(io::IStream& in)
{
    io::read_block_version(in, "LuaGameScripts", scripts_version);
    uint32_t count = 0;
    in.read_u32_le(count);
    if (in.good() && count > 0)
        TOVAK_RAISE("tovak::popcap_game::kr_engine::LuaGameScripts::load",
                    Exception("LuaGameScripts: the saved game holds " + std::to_string(count) +
                              " game scripts, which this program cannot run"));
}

} // namespace tovak::popcap_game::kr_engine
