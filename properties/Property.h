#pragma once
// One attribute of a property node: an own value, or a reference that stands for an attribute of
// another node. A link points at the attribute of the same path and name in the overlay manager.
// Links and reference targets are weak, so an attribute outliving its target reads the empty text.
#include "properties/PropertyValue.h"
#include "tovak/BasicStrDup.h"

#include <memory>
#include <string>

namespace tovak::properties {

class Properties;
class PropertyManager;

class Property {
public:
    struct Reference {
        std::weak_ptr<Property> target;
        Properties* node = nullptr;
        BasicStrDup name; // the target's, kept for when the target is gone
    };

    Property(const BasicStrDup& name, const BasicStrDup& text);
    Property(const std::string& name, const std::string& text);
    explicit Property(const std::shared_ptr<Property>& target); // a reference, no node yet
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    BasicStrDup name() const;  // follows references, never links
    BasicStrDup value() const; // follows links (when links are followed) and references
    // The own value's text, or the empty text for a reference.
    BasicStrDup own_text() const;

    // Changes the value and notifies the node; writes to the overlay when edits go there.
    void set_value(const std::string& text);

    // Own values only: stores the flag, marks the node's manager modified and returns it.
    PropertyManager* set_transient(bool flag);
    bool is_transient() const;
    bool is_derived() const { return reference_ != nullptr; }
    bool is_base_reference() const;
    void set_base_reference();
    // The transient flag of the attribute that holds the value, references followed (the editor's
    // link flag); nothing when a reference's target is gone.
    void set_link_flag(bool flag);

    Properties* node() const;
    BasicStrDup node_path() const;

    // Becomes a reference to the target; refused when the target's chain leads back here.
    void make_reference(const std::shared_ptr<Property>& target);
    // Refused when the overlay attribute's chain leads back here.
    void set_link(const std::shared_ptr<Property>& overlay);
    bool has_link() const { return !link_.expired(); }
    std::shared_ptr<Property> link() const { return link_.lock(); }

    // Node bookkeeping: records the node, or forgets it when it is the given one.
    void attach_(Properties* node);
    void detach_(const Properties* node);

private:
    bool leads_to(const Property* target) const;

    std::weak_ptr<Property> link_;
    std::unique_ptr<PropertyValue> value_;
    std::unique_ptr<Reference> reference_;
};

} // namespace tovak::properties
