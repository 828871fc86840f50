#include "game/engine/support/SceneExitRectsHolder.h"

#include "game/logic/ObjectTree.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

namespace tovak::popcap_game::kr_engine {

namespace {
// A name and the shortest record (version 0): its version, three strings, six integers, the action
// count and an empty conditions record.
constexpr uint32_t min_exit_bytes = 4 + 4 + 3 * 4 + 6 * 4 + 4 + 12;
constexpr uint32_t min_action_bytes = 5;
} // namespace

std::vector<std::string> SceneExitRectsHolder::exit_names() const
{
    std::vector<std::string> names;
    for (const auto& [name, exit] : exits_)
        names.push_back(name);
    return names;
}

std::string SceneExitRectsHolder::target_scene(const std::string& exit) const
{
    auto it = exits_.find(exit);
    return it == exits_.end() ? std::string() : it->second.target_scene;
}

std::string SceneExitRectsHolder::cursor(const std::string& exit) const
{
    auto it = exits_.find(exit);
    return it == exits_.end() ? std::string() : it->second.cursor;
}

int32_t SceneExitRectsHolder::deep_level(const std::string& exit) const
{
    auto it = exits_.find(exit);
    return it == exits_.end() ? INT32_MIN : it->second.deep_level;
}

void SceneExitRectsHolder::save(io::OStream& out) const
{
    out.write_i32_le(0);
    out.write_u32_le(static_cast<uint32_t>(exits_.size()));
    for (const auto& [name, exit] : exits_) {
        out.write_string(name);
        out.write_i32_le(2);
        for (const std::string* text : {&exit.target_scene, &exit.effect, &exit.hard_effect, &exit.cursor})
            out.write_string(*text);
        for (int32_t v : {exit.x, exit.y, exit.width, exit.height, exit.hint_x, exit.hint_y})
            out.write_i32_le(v);
        out.write_u32_le(static_cast<uint32_t>(exit.actions.size()));
        for (const auto& action : exit.actions)
            write_named_properties_ptr(out, action);
        write_named_properties(out, exit.conditions);
        out.write_i32_le(exit.deep_level);
    }
}

void SceneExitRectsHolder::load(io::IStream& in)
{
    int32_t version = 0;
    in.read_i32_le(version);
    Exits loaded;
    for (uint32_t n = logic::read_list_count(in, min_exit_bytes); n > 0 && in.good(); --n) {
        std::string name;
        ExitRectData exit;
        int32_t record_version = 0;
        in.read_string(name);
        in.read_i32_le(record_version);
        in.read_string(exit.target_scene);
        in.read_string(exit.effect);
        if (record_version > 0)
            in.read_string(exit.hard_effect);
        in.read_string(exit.cursor);
        for (int32_t* v : {&exit.x, &exit.y, &exit.width, &exit.height, &exit.hint_x, &exit.hint_y})
            in.read_i32_le(*v);
        for (uint32_t m = logic::read_list_count(in, min_action_bytes); m > 0 && in.good(); --m) {
            std::shared_ptr<NamedProperties> action;
            read_named_properties_ptr(in, action);
            exit.actions.push_back(std::move(action));
        }
        read_named_properties(in, exit.conditions);
        if (record_version >= 2)
            in.read_i32_le(exit.deep_level);
        loaded[name] = std::move(exit);
    }
    if (in.good())
        exits_ = std::move(loaded);
}

} // namespace tovak::popcap_game::kr_engine
