#pragma once
// Keeps the password of a scene's computer puzzle as part of the scene, so that it travels with the
// saved game. No picture, no input, no behaviour: the password entry reads it from the first holder
// of the scene.
#include "game/logic/ObjectTree.h"

#include <memory>
#include <string>

namespace tovak::popcap_game::kr_engine {

class PasswordHolderSceneObject : public logic::BaseSceneObject {
public:
    PasswordHolderSceneObject() = default;
    explicit PasswordHolderSceneObject(std::string password) : password_(std::move(password)) {}

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::PasswordHolderSceneObject"; }
    const std::string& password() const { return password_; }

private:
    std::string password_;
};

// The first password holder of the scene's objects; empty when there is none.
std::shared_ptr<PasswordHolderSceneObject> find_password_holder(const logic::BaseScene& scene);

// The level data's node of the scene's password pad: the pad's layout, and in its "password" the code
// of the scene's computer puzzle.
std::string password_pad_path(const std::string& scene_name);
// The holder a newly built scene starts with: the code its pad's node gives (the scene's level data,
// read from the property manager of the scene's name); empty when the node gives none. A saved
// scene brings its own holder instead.
std::shared_ptr<PasswordHolderSceneObject> make_password_holder(const std::string& scene_name);

// The password entry's check (until the entry control lands): the typed text, in the narrow code
// page, equals the password byte for byte (length and case included).
bool password_entry_matches(const std::string& typed, const std::string& password);

} // namespace tovak::popcap_game::kr_engine
