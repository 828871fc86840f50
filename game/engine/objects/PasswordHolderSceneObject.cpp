/*
 * Stores a scene's password as one string in the saved game, finds its holder among the scene's
 * objects, and builds a holder from the level data.
 */
#include "game/engine/objects/PasswordHolderSceneObject.h"

#include "properties/PropertyManager.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

namespace tovak::popcap_game::kr_engine {

void PasswordHolderSceneObject::save(io::OStream& out) const
{
    // A leading word of 0 that load reads and drops; both sides must keep it, or the string would
    // be read from the wrong place.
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
    // Walks the objects in scene order and stops at the first match, so a later holder is not
    // reached.
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto holder =
                std::dynamic_pointer_cast<PasswordHolderSceneObject>(scene.object_at(static_cast<unsigned>(i))))
            return holder;
    return nullptr;
}

std::string password_pad_path(const std::string& scene_name)
{
    return "root/scenes/" + scene_name + "/objects/zoom/computer/enter_password";
}

std::shared_ptr<PasswordHolderSceneObject> make_password_holder(const std::string& scene_name)
{
    properties::PropertyManager* manager = popcap::property_manager(scene_name);
    // Each look-up passes a null on to the next, so a missing manager, node or property ends in
    // the same null result as an empty code.
    const properties::PropertyManager::NodePtr node = manager ? manager->find(password_pad_path(scene_name)) : nullptr;
    const properties::Properties::PropertyPtr code = node ? node->find_property(std::string("password")) : nullptr;
    if (!code || code->value().str().empty())
        return nullptr;
    return std::make_shared<PasswordHolderSceneObject>(code->value().str());
}

bool password_entry_matches(const std::string& typed, const std::string& password) { return typed == password; }

} // namespace tovak::popcap_game::kr_engine
