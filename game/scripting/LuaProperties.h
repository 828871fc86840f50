#pragma once
// A script's typed access to one node of a property tree ("Properties"): each read names an
// attribute and a default, creates a missing attribute with it, and either caches the value (the
// cache follows every later change) or hands the attribute to the script's updater. An overload
// node, once set, records the defaults and lends its values to new attributes.
#include "game/scripting/LuaColor.h"
#include "game/scripting/LuaPropertiesArray.h"
#include "game/scripting/LuaRectangle.h"

#include "properties/PropertyValueUpdaterBase.h"
#include "sexy/Color.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

#include <map>
#include <memory>
#include <string>

namespace tovak::popcap {
class PopCapPropertyHolder;
}

namespace tovak::popcap_game {

class LuaProperties {
public:
    struct OverloadData {
        std::string path;
        std::string manager_id;
    };

    LuaProperties(const std::string& path, const std::string& manager_id);
    // The holder goes first: its end unregisters every updater that writes into the caches.
    ~LuaProperties();
    LuaProperties(const LuaProperties&) = delete;
    LuaProperties& operator=(const LuaProperties&) = delete;

    // The owner let go of the set: its holder leaves the tree (while the tree still stands), and from
    // then on every read answers its default and every write goes nowhere, so that a script that
    // kept the set gets neutral answers.
    void release();
    bool released() const { return released_; }

    void set_node_type(const std::string& type_name);                          // nothing without a node
    void set_overload(const std::string& path, const std::string& manager_id); // the first one only

    // Cached reads.
    float number(const std::string& name, float default_value);
    bool boolean(const std::string& name, bool default_value);
    std::string string(const std::string& name, const std::string& default_value);
    math::Point2<float> position(const std::string& name, const math::Point2<float>& default_value);
    math::Dimensions2<int> dimensions(const std::string& name, const math::Dimensions2<int>& default_value);
    LuaColor color(const std::string& name, const LuaColor& default_value);
    // Reads through the script's updater, registered anew on every call.
    using UpdaterPtr = properties::PropertyValueUpdaterPtr;
    float number(const std::string& name, float default_value, const UpdaterPtr& updater);
    bool boolean(const std::string& name, bool default_value, const UpdaterPtr& updater);
    std::string string(const std::string& name, const std::string& default_value, const UpdaterPtr& updater);
    math::Point2<float> position(const std::string& name, const math::Point2<float>& default_value,
                                 const UpdaterPtr& updater);
    math::Dimensions2<int> dimensions(const std::string& name, const math::Dimensions2<int>& default_value,
                                      const UpdaterPtr& updater);
    LuaColor color(const std::string& name, const LuaColor& default_value, const UpdaterPtr& updater);

    // Four numbers "x; y; width; height"; fewer give the rectangle (0, 0, 0, 0).
    LuaRectangle rectangle(const std::string& name, const LuaRectangle& default_value);
    // The same array on every call, following the attribute's changes while the script holds it.
    std::shared_ptr<LuaPropertiesArray> array(const std::string& name);

    // In the overload node and the own node: the attribute's text changes (its updaters are told)
    // or the attribute is made.
    void set_value(const std::string& name, const std::string& text);

    std::string property_manager_id() const;
    std::string base() const; // the node's path

    // Choice lists of the live property editor; nothing while it is off.
    void set_selecter(const std::string& name, const std::string& choices);
    void set_selecter_multi_value(const std::string& name, const std::string& choices);
    void set_selecter_multi_value(const std::string& name, const std::string& choices, bool flag1, bool flag2);

private:
    void record_default(const std::string& name, const std::string& text);
    // A missing attribute of the own node becomes a reference to the overload node's attribute.
    void lend_overload_value(const std::string& name);
    // The default's text is made only on the first read of a name.
    template <class T, class DefaultText, class Read>
    T cached(std::map<std::string, T>& cache, const std::string& name, DefaultText default_text, Read read);

    std::map<std::string, float> numbers_;
    std::map<std::string, bool> booleans_;
    std::map<std::string, std::string> strings_;
    std::map<std::string, math::Point2<float>> positions_;
    std::map<std::string, math::Dimensions2<int>> dimensions_;
    std::map<std::string, std::string> rectangles_;
    std::map<std::string, Sexy::Color> colors_;
    std::map<std::string, std::shared_ptr<LuaPropertiesArray>> arrays_;
    std::shared_ptr<OverloadData> overload_;
    bool released_ = false;
    std::string released_manager_;
    std::unique_ptr<popcap::PopCapPropertyHolder> holder_; // last: destroyed first
};

} // namespace tovak::popcap_game
