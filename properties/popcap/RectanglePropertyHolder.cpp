/*
 * Stores a rectangle as two text attributes of a property node and parses that text again on each
 * read, so a change made to the attributes elsewhere shows up at the next call. The public forms
 * without KeepMissing delegate to one constructor, which registers the holder and then supplies
 * position and size. The destructor unregisters it from whichever registry is installed at that
 * moment.
 */
#include "properties/popcap/RectanglePropertyHolder.h"

#include "properties/Properties.h"
#include "properties/ValueText.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "properties/popcap/RectangleHolderRegistry.h"

#include <atomic>
#include <vector>

namespace tovak::popcap {

namespace {

constexpr const char* position_name = "position";
constexpr const char* dimensions_name = "dimensions";
constexpr int default_side = 50;

// Created on first use, so a holder built during static initialisation already finds a valid slot.
std::atomic<RectangleHolderRegistry*>& registry_slot()
{
    static std::atomic<RectangleHolderRegistry*> r{nullptr};
    return r;
}

const char* id_of(bool common) { return common ? common_property_manager_id : lang_property_manager_id; }

} // namespace

RectangleHolderRegistry* rectangle_holder_registry() { return registry_slot().load(); }
void set_rectangle_holder_registry(RectangleHolderRegistry* registry) { registry_slot().store(registry); }

RectanglePropertyHolderBase::~RectanglePropertyHolderBase() = default;

RectanglePropertyHolder::RectanglePropertyHolder(const std::string& path, bool common)
    : RectanglePropertyHolder(path, {}, {}, std::string(id_of(common)))
{}

RectanglePropertyHolder::RectanglePropertyHolder(const std::string& path, const math::Point2<int>& position,
                                                 const math::Dimensions2<int>& dimensions, bool common)
    : RectanglePropertyHolder(path, position, dimensions, std::string(id_of(common)))
{}

RectanglePropertyHolder::RectanglePropertyHolder(const std::string& path, const std::string& manager_id)
    : RectanglePropertyHolder(path, {}, {}, manager_id)
{}

// Without this overload a string literal would convert to bool in preference to std::string and
// select the constructor that takes the common flag.
RectanglePropertyHolder::RectanglePropertyHolder(const std::string& path, const char* manager_id)
    : RectanglePropertyHolder(path, {}, {}, std::string(manager_id))
{}

RectanglePropertyHolder::RectanglePropertyHolder(const std::string& path, const math::Point2<int>& position,
                                                 const math::Dimensions2<int>& dimensions, const char* manager_id)
    : RectanglePropertyHolder(path, position, dimensions, std::string(manager_id))
{}

RectanglePropertyHolder::RectanglePropertyHolder(const std::string& path, const math::Point2<int>& position,
                                                 const math::Dimensions2<int>& dimensions,
                                                 const std::string& manager_id)
    : RectanglePropertyHolderBase(path, manager_id)
{
    // Registration comes before the values below are supplied, so a registry should not rely on
    // the rectangle's contents inside register_holder.
    if (RectangleHolderRegistry* registry = rectangle_holder_registry())
        registry->register_holder(*this);
    // Each side is judged separately: 0x30 becomes 50x30, and a negative side is replaced in the
    // same way.
    const math::Dimensions2<int> size(dimensions.width() < 1 ? default_side : dimensions.width(),
                                      dimensions.height() < 1 ? default_side : dimensions.height());
    position_value(position_name, position);
    dimensions_value(dimensions_name, size);
}

// Registers like the others but supplies no values, so has_attribute can still tell which
// attributes the node really has.
RectanglePropertyHolder::RectanglePropertyHolder(const std::string& path, const std::string& manager_id, KeepMissing)
    : RectanglePropertyHolderBase(path, manager_id)
{
    if (RectangleHolderRegistry* registry = rectangle_holder_registry())
        registry->register_holder(*this);
}

bool RectanglePropertyHolder::has_attribute(const char* name) const
{
    return properties() && properties()->find_property(name) != nullptr;
}

RectanglePropertyHolder::~RectanglePropertyHolder()
{
    // A holder made before the registry was installed is also reported here, so unregister_holder
    // has to accept holders it never saw registered.
    if (RectangleHolderRegistry* registry = rectangle_holder_registry())
        registry->unregister_holder(*this);
}

// A missing node and a missing attribute both give an empty text, which the getters turn into a
// default value.
std::string RectanglePropertyHolder::text_of(const char* name) const
{
    if (!properties())
        return {};
    const std::shared_ptr<properties::Property> attribute = properties()->find_property(name);
    return attribute ? attribute->value().str() : std::string();
}

void RectanglePropertyHolder::set_text(const char* name, const std::string& text)
{
    // Without a node the write is silently dropped. The set_value call makes the new text stick
    // even if the attribute already existed with another value.
    if (properties())
        get_property(name, text, {})->set_value(text);
}

math::Point2<int> RectanglePropertyHolder::position() const
{
    const std::vector<int32_t> v = properties::int_list(text_of(position_name));
    // Numbers beyond the second are ignored: 10, 20, 30 reads as (10, 20).
    return v.size() < 2 ? math::Point2<int>() : math::Point2<int>(v[0], v[1]);
}

math::Dimensions2<int> RectanglePropertyHolder::dimensions() const
{
    // The 50 fallback belongs to construction only, so a width later set to 0 is read back as 0.
    const std::vector<int32_t> v = properties::int_list(text_of(dimensions_name));
    return v.size() < 2 ? math::Dimensions2<int>() : math::Dimensions2<int>(v[0], v[1]);
}

void RectanglePropertyHolder::set_position(const math::Point2<int>& position)
{
    // The text written here must stay in a form that int_list can split back into two numbers.
    set_text(position_name, properties::pair_text(position.x(), position.y()));
}

void RectanglePropertyHolder::set_dimensions(const math::Dimensions2<int>& dimensions)
{
    set_text(dimensions_name, properties::pair_text(dimensions.width(), dimensions.height()));
}

} // namespace tovak::popcap
