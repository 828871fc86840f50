/*
 * Reads named values from a node of a property tree, with an optional second node, the overload,
 * behind it. A read that goes to the tree first offers its default to the overload, then links the
 * overload's attribute into the own node if that lacks the name, and finally asks the own holder.
 * Reads without an updater keep their result in a cache that the tree keeps current, so a repeated
 * read does not go to the tree. Value entries are written through raw pointers, which is why the
 * holder must be let go before the caches are.
 */
#include "game/scripting/LuaProperties.h"

#include "game/scripting/ScriptValueTypes.h"

#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/ValueSelecter.h"
#include "properties/ValueText.h"
#include "properties/ValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"

#include <cstdio>

namespace tovak::popcap_game {

namespace {

std::string fixed_text(float v)
{
    // 64 characters are enough for any finite float: the longest has a sign, 39 digits, the point
    // and two decimals, 43 in all. Rounding is to two places, so 1.234 is recorded as 1.23.
    char text[64];
    std::snprintf(text, sizeof text, "%0.2f", v);
    return text;
}

std::string color_text(const LuaColor& c)
{
    return std::to_string(c.red()) + "; " + std::to_string(c.green()) + "; " + std::to_string(c.blue()) + "; " +
           std::to_string(c.alpha());
}

std::string rectangle_default_text(const LuaRectangle& r)
{
    return fixed_text(r.x()) + "; " + fixed_text(r.y()) + "; " + fixed_text(r.width()) + "; " + fixed_text(r.height());
}

Sexy::Color framework_color(const LuaColor& c) { return Sexy::Color(c.red(), c.green(), c.blue(), c.alpha()); }
LuaColor script_color(const Sexy::Color& c) { return LuaColor(c.mRed, c.mGreen, c.mBlue, c.mAlpha); }

// Re-reads an array from every new text while the array lives.
class ArrayUpdater : public properties::PropertyValueUpdaterBase {
public:
    explicit ArrayUpdater(std::weak_ptr<LuaPropertiesArray> array) : array_(std::move(array)) {}
    void apply(const std::string& text) override
    {
        if (auto array = array_.lock())
            array->parse(text);
    }

private:
    // Weak, so that an updater kept by the tree does not keep its array alive.
    std::weak_ptr<LuaPropertiesArray> array_;
};

void set_or_add(properties::Properties* node, const std::string& name, const std::string& text)
{
    if (node)
        properties::set_or_add_attribute(*node, name, text);
}

} // namespace

LuaProperties::LuaProperties(const std::string& path, const std::string& manager_id)
    : holder_(std::make_unique<popcap::PopCapPropertyHolder>(path, manager_id))
{}

// Explicit, so that the updaters are gone before the cache maps they point into, whatever the
// order of the members.
LuaProperties::~LuaProperties() { holder_.reset(); }

void LuaProperties::release()
{
    if (released_)
        return;
    released_ = true;
    // Path and manager id are copied before the reset destroys their source. The new holder keeps
    // the path, so base() answers as before, while property_manager_id() turns to the saved id.
    const std::string path = holder_->path().str();
    released_manager_ = holder_->manager_id();
    holder_.reset(); // its updaters leave the tree now
    // A holder of an id that names no manager: no node, so every read gives its default.
    holder_ = std::make_unique<popcap::PopCapPropertyHolder>(path, std::string("\x01released"));
    // Cleared only now that no updater can still write into an entry. Having a holder again, the
    // object stays usable: later reads fill the caches with defaults.
    overload_.reset();
    numbers_.clear();
    booleans_.clear();
    strings_.clear();
    positions_.clear();
    dimensions_.clear();
    rectangles_.clear();
    colors_.clear();
    arrays_.clear();
}

void LuaProperties::set_node_type(const std::string& type_name)
{
    if (holder_->properties())
        holder_->set_type_name(type_name);
}

void LuaProperties::set_overload(const std::string& path, const std::string& manager_id)
{
    // The first overload given stays; later calls change nothing until release() drops it.
    if (!overload_)
        overload_ = std::make_shared<OverloadData>(OverloadData{path, manager_id});
}

void LuaProperties::record_default(const std::string& name, const std::string& text)
{
    if (!overload_)
        return;
    popcap::PopCapPropertyHolder overload(overload_->path, overload_->manager_id);
    overload.value(name, text);
}

// Gives the own node a property that refers to the overload's, so that the read that follows finds
// it there. An attribute of the own node wins: with speed 3 there and 2 in the overload nothing is
// linked, and only without the 3 is the 2 used.
void LuaProperties::lend_overload_value(const std::string& name)
{
    properties::Properties* node = holder_->properties();
    if (!overload_ || !node || node->find_property(name))
        return;
    popcap::PopCapPropertyHolder overload(overload_->path, overload_->manager_id);
    if (!overload.properties())
        return;
    if (auto target = overload.properties()->find_property(name))
        node->add_property(std::make_shared<properties::Property>(target));
}

// The default counts only on the first read of a name. Without a node, number("speed", 1) caches
// 1, and a later number("speed", 2) still answers 1.
template <class T, class DefaultText, class Read>
T LuaProperties::cached(std::map<std::string, T>& cache, const std::string& name, DefaultText default_text, Read read)
{
    const auto found = cache.find(name);
    if (found != cache.end())
        return found->second;
    record_default(name, default_text());
    lend_overload_value(name);
    // A reference into a std::map stays valid when other names are added, so the updater can keep
    // writing to this entry until release() or the destructor.
    T& entry = cache[name];
    // The read calls the updater at once; without a node it answers the default and calls nothing.
    entry = read(properties::make_value_updater(&entry));
    return entry;
}

float LuaProperties::number(const std::string& name, float default_value)
{
    return cached(
        numbers_, name, [&] { return fixed_text(default_value); },
        [&](const UpdaterPtr& u) { return holder_->float_value(name, default_value, u); });
}

bool LuaProperties::boolean(const std::string& name, bool default_value)
{
    return cached(
        booleans_, name, [&] { return std::string(default_value ? "true" : "false"); },
        [&](const UpdaterPtr& u) { return holder_->bool_value(name, default_value, u); });
}

std::string LuaProperties::string(const std::string& name, const std::string& default_value)
{
    return cached(
        strings_, name, [&] { return default_value; },
        [&](const UpdaterPtr& u) { return holder_->value(name, default_value, u); });
}

math::Point2<float> LuaProperties::position(const std::string& name, const math::Point2<float>& default_value)
{
    return cached(
        positions_, name, [&] { return position_text(default_value); },
        [&](const UpdaterPtr& u) { return holder_->position_value(name, default_value, u); });
}

math::Dimensions2<int> LuaProperties::dimensions(const std::string& name, const math::Dimensions2<int>& default_value)
{
    return cached(
        dimensions_, name, [&] { return dimensions_text(default_value); },
        [&](const UpdaterPtr& u) { return holder_->dimensions_value(name, default_value, u); });
}

LuaColor LuaProperties::color(const std::string& name, const LuaColor& default_value)
{
    // The cache holds the framework's colour type, the one the holder answers; each result is
    // converted on the way out.
    return script_color(cached(
        colors_, name, [&] { return color_text(default_value); },
        [&](const UpdaterPtr& u) { return holder_->color_value(name, framework_color(default_value), u); }));
}

// The forms taking an updater skip the caches: each call goes to the holder and hands over the
// caller's updater, after the same two overload steps in the same order.
float LuaProperties::number(const std::string& name, float default_value, const UpdaterPtr& updater)
{
    record_default(name, fixed_text(default_value));
    lend_overload_value(name);
    return holder_->float_value(name, default_value, updater);
}

bool LuaProperties::boolean(const std::string& name, bool default_value, const UpdaterPtr& updater)
{
    record_default(name, default_value ? "true" : "false");
    lend_overload_value(name);
    return holder_->bool_value(name, default_value, updater);
}

std::string LuaProperties::string(const std::string& name, const std::string& default_value, const UpdaterPtr& updater)
{
    record_default(name, default_value);
    lend_overload_value(name);
    return holder_->value(name, default_value, updater);
}

math::Point2<float> LuaProperties::position(const std::string& name, const math::Point2<float>& default_value,
                                            const UpdaterPtr& updater)
{
    record_default(name, position_text(default_value));
    lend_overload_value(name);
    return holder_->position_value(name, default_value, updater);
}

math::Dimensions2<int> LuaProperties::dimensions(const std::string& name, const math::Dimensions2<int>& default_value,
                                                 const UpdaterPtr& updater)
{
    record_default(name, dimensions_text(default_value));
    lend_overload_value(name);
    return holder_->dimensions_value(name, default_value, updater);
}

LuaColor LuaProperties::color(const std::string& name, const LuaColor& default_value, const UpdaterPtr& updater)
{
    record_default(name, color_text(default_value));
    lend_overload_value(name);
    return script_color(holder_->color_value(name, framework_color(default_value), updater));
}

LuaRectangle LuaProperties::rectangle(const std::string& name, const LuaRectangle& default_value)
{
    // The text is cached and parsed on each call. A default passes through its two-decimal text as
    // well, so an absent rectangle with a default x of 10.256 comes back with 10.26.
    const std::string text = cached(
        rectangles_, name, [&] { return rectangle_default_text(default_value); },
        [&](const UpdaterPtr& u) { return holder_->value(name, rectangle_default_text(default_value), u); });
    const std::vector<float> numbers = properties::float_list(text);
    // Numbers past the fourth are ignored, while three or fewer give an empty rectangle.
    if (numbers.size() < 4)
        return LuaRectangle(0, 0, 0, 0);
    return LuaRectangle(numbers[0], numbers[1], numbers[2], numbers[3]);
}

std::shared_ptr<LuaPropertiesArray> LuaProperties::array(const std::string& name)
{
    const auto found = arrays_.find(name);
    if (found != arrays_.end())
        return found->second;
    record_default(name, "");
    lend_overload_value(name);
    auto entry = std::make_shared<LuaPropertiesArray>();
    arrays_[name] = entry;
    // Parsed here as well as by the updater, since without a node the updater is not called. The
    // entry is a shared object, so callers that asked earlier see a new text too.
    entry->parse(holder_->value(name, "", std::make_shared<ArrayUpdater>(entry)));
    // Reached only on the first request for a name; with a null registry the array works without a
    // selecter.
    if (properties::SelecterRegistry* registry = properties::selecter_registry())
        properties::register_value_selecter(*registry, base(), name,
                                            std::make_shared<properties::ArrayPropertyValueSelecter>());
    return entry;
}

// The caches are not touched here: an entry follows the change through its updater. A missing node
// is passed over by set_or_add.
void LuaProperties::set_value(const std::string& name, const std::string& text)
{
    // The own node first: an attribute there that only refers to the overload node's takes the
    // text as its own and tells its updaters, which it would not once the overload had it already.
    set_or_add(holder_->properties(), name, text);
    if (overload_) {
        popcap::PopCapPropertyHolder overload(overload_->path, overload_->manager_id);
        set_or_add(overload.properties(), name, text);
    }
}

std::string LuaProperties::property_manager_id() const { return released_ ? released_manager_ : holder_->manager_id(); }

std::string LuaProperties::base() const { return holder_->path().str(); }

void LuaProperties::set_selecter(const std::string& name, const std::string& choices)
{
    if (properties::SelecterRegistry* registry = properties::selecter_registry())
        properties::register_value_selecter(*registry, base(), name, properties::make_strings_selecter(choices));
}

void LuaProperties::set_selecter_multi_value(const std::string& name, const std::string& choices)
{
    // The short form is the long one with both flags off.
    set_selecter_multi_value(name, choices, false, false);
}

void LuaProperties::set_selecter_multi_value(const std::string& name, const std::string& choices, bool flag1,
                                             bool flag2)
{
    if (properties::SelecterRegistry* registry = properties::selecter_registry())
        properties::register_value_selecter(*registry, base(), name,
                                            properties::make_strings_selecter(choices, true, flag1, flag2));
}

} // namespace tovak::popcap_game
