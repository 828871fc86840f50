/*
 * Stores an attribute as either an own value or a reference, with an optional link to an overlay
 * attribute that value() may prefer over both. Exactly one of value_ and reference_ is set between
 * calls, and the methods rely on it without checking. Reads walk links and references down to an
 * own value; a write to the link or to the own value also informs the node, which passes the
 * change on. make_reference and set_link refuse loops, which is what lets the walks end.
 */
#include "properties/Property.h"

#include "properties/Properties.h"
#include "properties/PropertyManager.h"
#include "properties/PropertySwitches.h"

namespace tovak::properties {

Property::Property(const BasicStrDup& name, const BasicStrDup& text)
    : value_(std::make_unique<PropertyValue>(PropertyValue{name, text}))
{}

Property::Property(const std::string& name, const std::string& text) : Property(BasicStrDup(name), BasicStrDup(text)) {}

Property::Property(const std::shared_ptr<Property>& target)
    : reference_(std::make_unique<Reference>(Reference{target, nullptr, target ? target->name() : BasicStrDup()}))
{}

BasicStrDup Property::name() const
{
    if (value_)
        return value_->name;
    if (auto t = reference_->target.lock())
        return t->name();
    return reference_->name;
}

BasicStrDup Property::value() const
{
    const bool links = follow_links();
    // hold owns the attribute that p points at; the references are weak, so without it a target
    // could be destroyed in mid-walk.
    std::shared_ptr<const Property> hold;
    const Property* p = this;
    for (;;) {
        if (links) {
            if (auto l = p->link_.lock()) {
                hold = l;
                p = l.get();
                continue;
            }
        }
        if (p->reference_) {
            auto t = p->reference_->target.lock();
            if (!t)
                return BasicStrDup();
            hold = t;
            p = t.get();
            continue;
        }
        return p->value_->text;
    }
}

BasicStrDup Property::own_text() const { return value_ ? value_->text : BasicStrDup(); }

Properties* Property::node() const { return value_ ? value_->node : reference_->node; }

BasicStrDup Property::node_path() const
{
    const Properties* n = node();
    return n ? n->path() : BasicStrDup();
}

void Property::set_value(const std::string& text)
{
    // The linked attribute takes the text and the own one stays as it was; the node still hears of
    // the change, with the text under the link as the previous value.
    if (auto l = link_.lock()) {
        l->set_value(text);
        BasicStrDup own;
        Properties* n = nullptr;
        if (reference_) {
            if (auto t = reference_->target.lock())
                own = t->value();
            n = reference_->node;
        } else {
            own = value_->text;
            n = value_->node;
        }
        if (n)
            n->on_property_changed(*this, own);
        return;
    }

    // The edit goes to the overlay when it changes the value and neither attribute nor node is
    // transient; attributes of an overlay file itself are written directly.
    if (write_edits_to_overlay() && !is_transient() && value().str() != text && has_overlay_folder()) {
        Properties* n = node();
        PropertyManager* m = n ? n->top().manager() : nullptr;
        if (n && !n->is_transient() && m && !m->is_overlay_file()) {
            m->write_to_overlay(*this, text);
            return;
        }
    }

    if (reference_) {
        auto t = reference_->target.lock();
        if (t && t->value().str() == text)
            return;
        // Becomes an own value; the placeholder differs from any text, so the change is announced.
        value_ = std::make_unique<PropertyValue>(
            PropertyValue{name(), BasicStrDup(text.empty() ? "~" : "", text.empty() ? 1 : 0), reference_->node});
        reference_.reset();
    }

    const BasicStrDup next(text);
    if (next == value_->text)
        return;
    const BasicStrDup previous = value_->text;
    // Stored before the notice, since on_property_changed reads the attribute's current value.
    value_->text = next;
    if (value_->node)
        value_->node->on_property_changed(*this, previous);
}

PropertyManager* Property::set_transient(bool flag)
{
    if (!value_)
        return nullptr;
    value_->transient = flag;
    PropertyManager* m = value_->node ? value_->node->top().manager() : nullptr;
    if (m)
        m->set_modified();
    return m;
}

bool Property::is_transient() const
{
    std::shared_ptr<const Property> hold;
    const Property* p = this;
    while (p->reference_) {
        auto t = p->reference_->target.lock();
        if (!t)
            return false;
        hold = t;
        p = t.get();
    }
    return p->value_->transient || (p->value_->node && p->value_->node->is_transient());
}

void Property::set_link_flag(bool flag)
{
    if (value_) {
        set_transient(flag);
        return;
    }
    if (auto t = reference_->target.lock())
        t->set_link_flag(flag);
}

bool Property::is_base_reference() const
{
    if (value_)
        return value_->base_reference;
    auto t = reference_->target.lock();
    return t && t->is_base_reference();
}

void Property::set_base_reference()
{
    if (value_)
        value_->base_reference = true;
}

// Follows both link and reference, as a loop could close through a mix of the two.
bool Property::leads_to(const Property* target) const
{
    if (this == target)
        return true;
    if (auto l = link_.lock(); l && l->leads_to(target))
        return true;
    if (reference_)
        if (auto t = reference_->target.lock(); t && t->leads_to(target))
            return true;
    return false;
}

void Property::make_reference(const std::shared_ptr<Property>& target)
{
    if (!target || target->leads_to(this))
        return;
    if (!reference_)
        reference_ = std::make_unique<Reference>();
    reference_->target = target;
    reference_->name = target->name();
    // The node moves over before the own value goes, or node() would lose it; text and flags are
    // discarded and later reads come from the target.
    if (value_) {
        reference_->node = value_->node;
        value_.reset();
    }
}

void Property::set_link(const std::shared_ptr<Property>& overlay)
{
    if (overlay && overlay->leads_to(this))
        return;
    // A null overlay gets past the check above and clears the link.
    link_ = overlay;
}

void Property::attach_(Properties* n)
{
    if (value_)
        value_->node = n;
    else
        reference_->node = n;
}

void Property::detach_(const Properties* n)
{
    // The node is compared first, so an attribute since attached elsewhere keeps its newer node.
    Properties*& slot = value_ ? value_->node : reference_->node;
    if (slot == n)
        slot = nullptr;
}

} // namespace tovak::properties
