#include "game/logic/User.h"

#include "game/logic/Paths.h"

#include "app/ConfigValue.h"
#include "tovak/DemoIFStream.h"
#include "tovak/Exception.h"
#include "tovak/FilePlacement.h"
#include "tovak/LogChannel.h"
#include "tovak/io/OFStream.h"
#include "tovak/io/RefsPtrIo.h"

namespace tovak::popcap_game::logic {

void BaseProfileObject::set_session(BaseGameSession* session)
{
    if (session_)
        detach();
    session_ = session;
    if (session_)
        attach();
}

ProfileObjectPtr User::profile_object(const std::string& name) const
{
    auto found = objects_.find(name);
    return found == objects_.end() ? ProfileObjectPtr() : found->second;
}

void User::add_profile_object(const ProfileObjectPtr& object)
{
    if (object)
        objects_.emplace(object->name(), object);
}

void User::save(io::OStream& out) const
{
    out.write_u32_le(0);
    out.write_u32_le(uint32_t(flags_.size()));
    for (const std::string& flag : flags_)
        out.write_string(flag);
    out.write_u32_le(0);
    out.write_u32_le(uint32_t(objects_.size()));
    for (const auto& [name, object] : objects_) {
        out.write_string(name);
        io::save_shared_ptr(out, object);
    }
    save_extra(out);
}

void User::load(io::IStream& in)
{
    constexpr uint32_t min_flag_bytes = 4;    // an empty string
    constexpr uint32_t min_object_bytes = 12; // an empty name and a reference
    uint32_t version = 0;
    in.read_u32_le(version);
    std::set<std::string> flags;
    for (uint32_t count = read_list_count(in, min_flag_bytes); count > 0 && in.good(); --count) {
        std::string flag;
        in.read_string(flag);
        if (in.good())
            flags.insert(std::move(flag));
    }
    in.read_u32_le(version);
    ProfileObjects objects;
    for (uint32_t count = read_list_count(in, min_object_bytes); count > 0 && in.good(); --count) {
        std::string name;
        in.read_string(name);
        ProfileObjectPtr object;
        if (in.good())
            io::load_shared_ptr(in, object);
        if (in.good())
            objects[name] = object;
    }
    if (!in.good())
        return; // the previous profile stays
    flags_.swap(flags);
    objects_.swap(objects);
    load_extra(in);
}

std::string Users::user_file(const User& user) const { return profiles_folder_ + "/" + user.folder_id() + "/user.dat"; }

bool Users::save_user(const User& user) const
{
    if (const popcap::DemoValues* demo = popcap::demo_values(); demo && demo->playing)
        return false;
    if (!kr_engine::is_safe_path_name(user.folder_id())) {
        if (auto s = logs::error().stream())
            s << "refused user folder name: \"" << user.folder_id() << "\"" << std::endl;
        return false;
    }
    const std::string path = user_file(user);
    try {
        create_parent_folders(path);
        return write_file_atomically(path, [&](const std::string& temp) {
            io::OFStream out(temp, file_write | file_create, io::Stream::usual_mask);
            user.save(out);
            out.close();
            return true;
        });
    } catch (const std::exception& e) {
        if (auto s = logs::error().stream())
            s << "can't save user: " << e.what() << std::endl;
    }
    return false;
}

bool Users::load_user(User& user) const
{
    if (!kr_engine::is_safe_path_name(user.folder_id()))
        return false;
    const std::string path = user_file(user);
    // While a demo records or plays back, every attempt goes through the demo stream, so the
    // recorded files line up with the attempts of the playback.
    if (!popcap::demo_file_store() && !file_exists(path))
        return false;
    try {
        popcap::DemoIFStream in(path);
        if (!in.is_open())
            return false;
        in.set_exception_mask(io::Stream::usual_mask);
        user.load(in);
        return in.good();
    } catch (const std::exception& e) {
        if (auto s = logs::error().stream())
            s << "can't load user: " << e.what() << std::endl;
    }
    return false;
}

} // namespace tovak::popcap_game::logic
