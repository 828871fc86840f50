/*
 * Pairs saved animation classes with the names they can be stored under.
 * register_animation_classes walks a fixed list: add_own asks a class for its name, while add
 * takes a literal for classes that also go by another spelling. Both paths end in add, which
 * creates a Factory and stores it in a Registrations object that lives until the program exits.
 * Nothing here reads that vector back; it only owns the factories.
 */
#include "animation/Factories.h"

#include "animation/Interpolator.h"
#include "animation/TextureControllers.h"
#include "tovak/Factory.h"

#include <memory>
#include <mutex>
#include <vector>

namespace tovak::popcap::a3d {

namespace {

// Holds the factories by pointer, so a factory keeps its address when the vector grows.
struct Registrations {
    std::vector<std::unique_ptr<AbstractFactory>> factories;

    template <class T>
    void add(const char* name)
    {
        factories.push_back(std::make_unique<Factory<T, 3>>(name));
    }
    // Reads the name from a temporary T, so T must be default constructible; the temporary lives
    // until add has returned.
    template <class T>
    void add_own()
    {
        add<T>(T().class_name());
    }
};

} // namespace

void register_animation_classes()
{
    // Concurrent first callers wait in call_once until the list is complete, so none returns with
    // half of it registered.
    static std::once_flag once;
    std::call_once(once, [] {
        // Static, because an ordinary local would be destroyed when the lambda ends and take the
        // factories with it.
        static Registrations r;
        using namespace tovak::g;
        r.add_own<LinearIntTrack>();
        r.add_own<LinearFloatTrack>();
        r.add_own<LinearVisibilityTrack>();
        r.add_own<LinearVectorTrack>();
        r.add_own<LinearRotationTrack>();
        r.add_own<LinearColorTrack>();
        // A second name for the class registered just above. Blanks are part of the name,
        // including the one between the closing angle brackets.
        r.add<LinearColorTrack>(
            "class tovak::g::LinearInterpolator<struct tovak::g::LinearKey<struct tovak::g::RgbaF> >");
        r.add_own<DiscreteIntTrack>();
        r.add_own<DiscreteFloatTrack>();
        r.add_own<DiscreteVisibilityTrack>();
        r.add_own<DiscreteVectorTrack>();
        r.add_own<DiscreteRotationTrack>();
        r.add_own<DiscreteStringTrack>();

        r.add_own<Material>();
        r.add_own<MeshMorph>();
        r.add_own<TextureSequence>();
        r.add_own<TextureSwitcher>();
        r.add_own<Fog>();
        r.add_own<Camera>();
        r.add_own<Map>();
        r.add_own<TextureTransformationController>();
        r.add_own<DiscreteTextureTransformationController>();
        r.add_own<TextureAnimationController>();
        r.add_own<VisibilityController>();
        r.add<VisibilityController>("class tovak::g::VisibilityController");
        r.add<DiscreteVisibilityController>("class tovak::g::DiscreteVisibilityController");
        r.add_own<DiscreteVisibilityController>();

        // Adjacent literals join with nothing between them, so the blank after struct must stay:
        // without it the name would contain "structtovak::g::RgbaF".
        r.add<MaterialColorController>(
            "class tovak::g::MethodLinearController<class tovak::popcap::a3d::Material,struct "
            "tovak::g::RgbaF,{public: void __thiscall tovak::popcap::a3d::Material::set_diffuse_color(struct "
            "tovak::g::RgbaF),0}>");
        r.add_own<MaterialColorController>();
        r.add<FogColorController>("class tovak::g::MethodLinearController<class tovak::popcap::a3d::Fog,struct "
                                  "tovak::g::RgbaF,{public: void __thiscall tovak::popcap::a3d::Fog::set_color(struct "
                                  "tovak::g::RgbaF),0}>");
        r.add_own<FogColorController>();
        r.add_own<MorphTimeController>();
        r.add<MorphTimeController>("class tovak::g::MethodLinearController<class tovak::popcap::a3d::MeshMorph,float,{"
                                   "public: void __cdecl tovak::popcap::a3d::MeshMorph::set_morph_time(float) "
                                   "__ptr64,0}>");
        r.add_own<MaterialAlphaController>();
        // This name and the next differ only in __thiscall against __cdecl. With the class's own
        // name they make three factories for one type.
        r.add<MaterialAlphaController>("class tovak::g::MethodLinearController<class tovak::popcap::a3d::Material,"
                                       "float,{public: void __thiscall tovak::popcap::a3d::Material::set_alpha(float) "
                                       "__ptr64,0}>");
        r.add<MaterialAlphaController>("class tovak::g::MethodLinearController<class tovak::popcap::a3d::Material,"
                                       "float,{public: void __cdecl tovak::popcap::a3d::Material::set_alpha(float) "
                                       "__ptr64,0}>");
        r.add_own<FogDensityController>();
        r.add_own<CameraFovController>();
    });
}

} // namespace tovak::popcap::a3d
