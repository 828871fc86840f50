#pragma once
// A stand-in of the scene's objects collected by kind: a material object that names its kind (the
// level data's "type_name"), saved under a class name of its own.
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByTypeSceneObject.h"

#include "tovak/Factory.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

namespace objectstest {

class KindItemStandIn : public tovak::popcap_game::kr_engine::MaterialSceneObject,
                        public tovak::popcap_game::kr_engine::KindCollectable {
public:
    KindItemStandIn() = default;
    KindItemStandIn(const std::string& name, std::string kind) : MaterialSceneObject(name, 0), kind_(std::move(kind)) {}
    const char* class_name() const override { return "class objectstest::KindItemStandIn"; }
    const std::string& type_name() const override { return kind_; }
    void save(tovak::io::OStream& out) const override
    {
        MaterialSceneObject::save(out);
        out.write_string(kind_);
    }
    void load(tovak::io::IStream& in) override
    {
        MaterialSceneObject::load(in);
        in.read_string(kind_);
    }
    static void register_factory()
    {
        static tovak::Factory<KindItemStandIn, 2> factory("class objectstest::KindItemStandIn");
    }

private:
    std::string kind_;
};

} // namespace objectstest
