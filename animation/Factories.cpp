#include "animation/Factories.h"

#include "animation/Interpolator.h"
#include "tovak/Factory.h"

#include <memory>
#include <mutex>
#include <vector>

namespace tovak::popcap::a3d {

namespace {

struct Registrations {
    std::vector<std::unique_ptr<AbstractFactory>> factories;

    template <class T>
    void add(const char* name)
    {
        factories.push_back(std::make_unique<Factory<T, 3>>(name));
    }
    template <class T>
    void add_own()
    {
        add<T>(T().class_name());
    }
};

} // namespace

void register_animation_classes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static Registrations r;
        using namespace tovak::g;
        r.add_own<LinearIntTrack>();
        r.add_own<LinearFloatTrack>();
        r.add_own<LinearVisibilityTrack>();
        r.add_own<LinearVectorTrack>();
        r.add_own<LinearRotationTrack>();
        r.add_own<LinearColorTrack>();
        r.add<LinearColorTrack>(
            "class tovak::g::LinearInterpolator<struct tovak::g::LinearKey<struct tovak::g::RgbaF> >");
        r.add_own<DiscreteIntTrack>();
        r.add_own<DiscreteFloatTrack>();
        r.add_own<DiscreteVisibilityTrack>();
        r.add_own<DiscreteVectorTrack>();
        r.add_own<DiscreteRotationTrack>();
        r.add_own<DiscreteStringTrack>();
    });
}

} // namespace tovak::popcap::a3d
