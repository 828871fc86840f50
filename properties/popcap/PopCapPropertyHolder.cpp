/*
 * Connects a property holder to a manager chosen by id and reads typed values through it. The
 * constructors taking a path resolve the manager and end in one private constructor, which finds
 * or creates the node or leaves the holder without one. Typed reads write the default as text,
 * pass it with the updater to value, record the editor type and parse the text that comes back.
 * Without a node they return the default at once and record nothing.
 */
#include "properties/popcap/PopCapPropertyHolder.h"

#include "properties/EditorTypes.h"
#include "properties/PropertyViewHolder.h"
#include "properties/ValueText.h"
#include "properties/popcap/PropertyManagerSelecter.h"

#include <type_traits>
#include <vector>

namespace tovak::popcap {

using properties::PropertyManager;

namespace {

// Where holders without a manager register. Never destroyed, so that holders kept until the end
// of the process can still leave it.
PropertyManager& managerless()
{
    // The pointer is static but the manager is on the heap, so no destructor runs for it at exit.
    // The lambda makes it read-only before anyone can obtain it.
    static PropertyManager* m = [] {
        auto* manager = new PropertyManager();
        manager->set_read_only();
        return manager;
    }();
    return *m;
}

PropertyManager* manager_of(const std::string& id)
{
    // Null both when no selecter is installed and when the selecter gives no manager for the id;
    // the private constructor handles the two alike.
    PropertyManagerSelecter* selecter = PropertyManagerSelecter::instance();
    return selecter ? selecter->manager(id) : nullptr;
}

properties::Properties* node_of(PropertyManager& manager, const std::string& path)
{
    std::shared_ptr<properties::Properties> node = manager.find(path);
    if (!node)
        node = manager.create_node(path);
    // The local shared pointer ends here, so the raw pointer is good only as long as the manager's
    // tree holds the node.
    return node.get();
}

// The first two numbers, when there are at least two.
template <class T, class Number>
std::optional<T> leading_pair(const std::vector<Number>& numbers)
{
    if (numbers.size() < 2)
        return std::nullopt;
    return T(numbers[0], numbers[1]);
}

} // namespace

PopCapPropertyHolder::PopCapPropertyHolder(const std::string& path, const std::string& manager_id)
    : PopCapPropertyHolder(manager_of(manager_id), path, manager_id)
{}

// A string literal converts to bool by a built-in conversion, which overload resolution prefers to
// building a std::string. Without this overload a literal id would select the common/language
// constructor.
PopCapPropertyHolder::PopCapPropertyHolder(const std::string& path, const char* manager_id)
    : PopCapPropertyHolder(path, std::string(manager_id))
{}

PopCapPropertyHolder::PopCapPropertyHolder(const std::string& path, bool common)
    : PopCapPropertyHolder(path, std::string(common ? common_property_manager_id : lang_property_manager_id))
{}

// Dereferences the owner's manager, so the owner must have one. The manager id is only remembered
// here; it is not used to look anything up.
PopCapPropertyHolder::PopCapPropertyHolder(properties::PropertyHolder& owner, properties::Properties* node,
                                           const std::string& manager_id)
    : PropertyHolder(*owner.manager(), &owner, node), manager_id_(manager_id)
{}

// The base class needs a manager reference in every case, so a null manager is replaced by the
// shared read-only one. The node then stays null, which is what the typed reads test for.
PopCapPropertyHolder::PopCapPropertyHolder(PropertyManager* manager, const std::string& path,
                                           const std::string& manager_id)
    : PropertyHolder(manager ? *manager : managerless(), nullptr, manager ? node_of(*manager, path) : nullptr),
      manager_id_(manager_id)
{}

PopCapPropertyHolder::~PopCapPropertyHolder() = default;

std::string PopCapPropertyHolder::value(const std::string& name, const std::string& default_text,
                                        const properties::PropertyValueUpdaterPtr& updater)
{
    return PropertyHolder::value(name, default_text, updater);
}

template <class Pair, class Number>
Pair PopCapPropertyHolder::two_number_value(const std::string& name, const Pair& default_value, Number first,
                                            Number second, const char* editor_type,
                                            const properties::PropertyValueUpdaterPtr& updater)
{
    // Returning before the text round trip also keeps a float default exact; through the text it
    // would be cut to six significant digits, 1234.567 becoming "1234.57".
    if (!properties())
        return default_value;
    // A default of (10, 20) is passed as "10; 20". If the text that comes back is "5; 6; 7" the
    // result is (5, 6), while "5" alone gives the default again.
    const std::string text = value(name, properties::pair_text(first, second), updater);
    record_view(name, editor_type);
    if constexpr (std::is_same_v<Number, float>)
        return leading_pair<Pair>(properties::float_list(text)).value_or(default_value);
    else
        return leading_pair<Pair>(properties::int_list(text)).value_or(default_value);
}

math::Point2<int> PopCapPropertyHolder::position_value(const std::string& name, const math::Point2<int>& default_value,
                                                       const properties::PropertyValueUpdaterPtr& updater)
{
    return two_number_value(name, default_value, default_value.x(), default_value.y(), properties::position_editor_type,
                            updater);
}

math::Point2<float> PopCapPropertyHolder::position_value(const std::string& name,
                                                         const math::Point2<float>& default_value,
                                                         const properties::PropertyValueUpdaterPtr& updater)
{
    return two_number_value(name, default_value, default_value.x(), default_value.y(), properties::position_editor_type,
                            updater);
}

math::Dimensions2<int> PopCapPropertyHolder::dimensions_value(const std::string& name,
                                                              const math::Dimensions2<int>& default_value,
                                                              const properties::PropertyValueUpdaterPtr& updater)
{
    return two_number_value(name, default_value, default_value.width(), default_value.height(),
                            properties::dimensions_editor_type, updater);
}

Sexy::Color PopCapPropertyHolder::color_value(const std::string& name, const Sexy::Color& default_value,
                                              const properties::PropertyValueUpdaterPtr& updater)
{
    if (!properties())
        return default_value;
    const std::string default_text =
        properties::int_text(default_value.mRed) + "; " + properties::int_text(default_value.mGreen) + "; " +
        properties::int_text(default_value.mBlue) + "; " + properties::int_text(default_value.mAlpha);
    const std::string text = value(name, default_text, updater);
    record_view(name, properties::color_editor_type);
    // Passing true accepts lists longer than four, so "1; 2; 3; 4; 5" gives (1, 2, 3, 4), and "1;
    // 2; 3" gets alpha 255.
    const auto channels = properties::color_channels(text, true);
    // A text that is too short gives opaque black and not default_value, unlike the two-number
    // reads.
    if (!channels)
        return Sexy::Color(0, 0, 0, 255);
    return Sexy::Color((*channels)[0], (*channels)[1], (*channels)[2], (*channels)[3]);
}

void PopCapPropertyHolder::announce(const std::string& name, const char* editor_type) const
{
    if (properties())
        record_view(name, editor_type);
}

std::shared_ptr<PopCapPropertyHolder> PopCapPropertyHolder::base_holder(const std::string& name,
                                                                        const std::string& default_path)
{
    // This may create the base node, so the call can change the tree although it reads like a
    // lookup.
    properties::Properties* base = read_base_creating(name, default_path);
    if (!base)
        return {};
    // Passing this holder as the owner selects the constructor for existing nodes, so the new
    // holder shares this one's manager instead of resolving the id again.
    return std::make_shared<PopCapPropertyHolder>(*this, base, manager_id_);
}

void register_property_view(const std::string& path, const std::string& manager_id, const std::string& template_path)
{
    // The instance is looked up on each call and nothing is stored for later, so a view registered
    // before the view holder exists is dropped.
    if (properties::PropertyViewHolder* views = properties::PropertyViewHolder::instance())
        views->set_template(path, manager_id, template_path);
}

} // namespace tovak::popcap

namespace tovak::properties {

// The updater is instantiated with the setter's exact parameter type, a const reference, so the
// function is stored as it is without an adapter.
PropertyValueUpdaterPtr make_point_updater(std::function<void(const math::Point2<int>&)> setter)
{
    return std::make_shared<PropertyValueUpdater<const math::Point2<int>&>>(std::move(setter));
}

PropertyValueUpdaterPtr make_dimensions_updater(std::function<void(const math::Dimensions2<int>&)> setter)
{
    return std::make_shared<PropertyValueUpdater<const math::Dimensions2<int>&>>(std::move(setter));
}

} // namespace tovak::properties
