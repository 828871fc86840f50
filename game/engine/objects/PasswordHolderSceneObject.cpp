#include "game/engine/objects/PasswordHolderSceneObject.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

namespace tovak::popcap_game::kr_engine {

void PasswordHolderSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(0);
    out.write_string(password_);
}

void PasswordHolderSceneObject::load(io::IStream& in)
{
    int32_t ignored = 0;
    in.read_i32_le(ignored);
    in.read_string(password_);
}

std::shared_ptr<PasswordHolderSceneObject> find_password_holder(const logic::BaseScene& scene)
{
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto holder =
                std::dynamic_pointer_cast<PasswordHolderSceneObject>(scene.object_at(static_cast<unsigned>(i))))
            return holder;
    return nullptr;
}

bool password_entry_matches(const std::string& typed, const std::string& password) { return typed == password; }

} // namespace tovak::popcap_game::kr_engine
