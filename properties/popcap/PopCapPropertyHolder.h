#pragma once
// The holder of the layer over the framework: it remembers the id of the manager it reads from
// and reads positions, sizes and colours from their "; "-separated text forms, recording their
// editor types.
#include "properties/PropertyHolder.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/ColorConversion.h"
#include "sexy/Color.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

#include <functional>
#include <memory>
#include <string>

namespace tovak::popcap {

class PopCapPropertyHolder : public properties::PropertyHolder {
public:
    // The node of the path in the selecter's manager of the id (the read-only default manager
    // for the empty id), created when missing. Without an installed selecter, or for an id it does
    // not know, the holder has no node and every read returns its default.
    PopCapPropertyHolder(const std::string& path, const std::string& manager_id);
    PopCapPropertyHolder(const std::string& path, const char* manager_id); // not the bool form
    // The common manager (true) or the language manager (false).
    PopCapPropertyHolder(const std::string& path, bool common);
    // A holder on an existing node of the owner's manager; its registrations belong to the owner.
    PopCapPropertyHolder(properties::PropertyHolder& owner, properties::Properties* node,
                         const std::string& manager_id);
    ~PopCapPropertyHolder() override;

    std::string manager_id() const { return manager_id_; }

    std::string value(const std::string& name, const std::string& default_text,
                      const properties::PropertyValueUpdaterPtr& updater = {}) override;

    // Texts of fewer numbers than the type needs give the default; extra numbers are ignored.
    math::Point2<int> position_value(const std::string& name, const math::Point2<int>& default_value,
                                     const properties::PropertyValueUpdaterPtr& updater = {});
    math::Point2<float> position_value(const std::string& name, const math::Point2<float>& default_value,
                                       const properties::PropertyValueUpdaterPtr& updater = {});
    math::Dimensions2<int> dimensions_value(const std::string& name, const math::Dimensions2<int>& default_value,
                                            const properties::PropertyValueUpdaterPtr& updater = {});
    // Red, green, blue and an optional alpha (255 when absent), each taken modulo 256; a text of
    // fewer than three numbers gives opaque black.
    Sexy::Color color_value(const std::string& name, const Sexy::Color& default_value,
                            const properties::PropertyValueUpdaterPtr& updater = {});

    // A value the tree lacks, offered as the attribute's default without adding it to the tree:
    // in the property editor's mode the attribute's editor type is recorded, so that the editor
    // learns the attribute; the tree is left as it was.
    void announce(const std::string& name, const char* editor_type) const;

    // A holder, owned by this one and with its manager id, on the base node that the property
    // names (created in the manager when missing); empty when no base node results.
    std::shared_ptr<PopCapPropertyHolder> base_holder(const std::string& name, const std::string& default_path);

private:
    friend class PropertyManagerSelecter; // makes the holders it caches on its own managers
    PopCapPropertyHolder(properties::PropertyManager* manager, const std::string& path, const std::string& manager_id);
    // A two-number property shown in the editor type: the default (read as the text of first and
    // second) without a node, or when the text has fewer than two numbers.
    template <class Pair, class Number>
    Pair two_number_value(const std::string& name, const Pair& default_value, Number first, Number second,
                          const char* editor_type, const properties::PropertyValueUpdaterPtr& updater);

    std::string manager_id_;
};

// Hands a shared holder of the path and id to the target's holder setter, which keeps it.
template <class Target>
void set_property_holder(Target& target, const std::string& path, const std::string& manager_id)
{
    target.set_property_holder(std::make_shared<PopCapPropertyHolder>(path, manager_id));
}

// Tells the property editor that the template node (of "templates_property_manager_id") describes
// the node of the manager; nothing while the editor is off.
void register_property_view(const std::string& path, const std::string& manager_id, const std::string& template_path);

} // namespace tovak::popcap

namespace tovak::properties {

// Updaters that parse the text form of exactly two numbers and pass the value to the function.
PropertyValueUpdaterPtr make_point_updater(std::function<void(const math::Point2<int>&)> setter);
PropertyValueUpdaterPtr make_dimensions_updater(std::function<void(const math::Dimensions2<int>&)> setter);

} // namespace tovak::properties
