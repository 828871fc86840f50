/*
 * Stores editor styles for nodes and for single attributes in one replaceable instance, and
 * reports node style changes through a callback. The free functions at the end cover the case of
 * no instance. Nothing here takes a lock, so calls must not overlap between threads.
 */
#include "properties/PropertyWndStyleHolder.h"

namespace tovak::properties {

namespace {
std::unique_ptr<PropertyWndStyleHolder>& slot()
{
    static std::unique_ptr<PropertyWndStyleHolder> s;
    return s;
}
} // namespace

void PropertyWndStyleHolder::create() { slot() = std::make_unique<PropertyWndStyleHolder>(); }
PropertyWndStyleHolder* PropertyWndStyleHolder::instance() { return slot().get(); }
void PropertyWndStyleHolder::destroy() { slot().reset(); }

void PropertyWndStyleHolder::set_style(const BasicStrDup& path, const PropertyWndStyle& style)
{
    // Stored before the callback, so a lookup made from it finds the new style. The callback runs
    // even when the style is unchanged.
    styles_[path] = style;
    if (callback_)
        callback_(path);
}

const PropertyWndStyle* PropertyWndStyleHolder::style(const BasicStrDup& path) const
{
    auto it = styles_.find(path);
    // Points into the holder's own entry, so it must not be used after the instance is replaced or
    // destroyed.
    return it == styles_.end() ? nullptr : &it->second;
}

const PropertyWndStyle* PropertyWndStyleHolder::attribute_style(const BasicStrDup& path, const BasicStrDup& name) const
{
    auto p = attribute_styles_.find(path);
    if (p == attribute_styles_.end())
        return nullptr;
    auto n = p->second.find(name);
    return n == p->second.end() ? nullptr : &n->second.style;
}

const PropertyWndStyle* property_wnd_style(const BasicStrDup& path)
{
    const PropertyWndStyleHolder* h = PropertyWndStyleHolder::instance();
    return h ? h->style(path) : nullptr;
}

const PropertyWndStyle* property_wnd_attribute_style(const BasicStrDup& path, const BasicStrDup& name)
{
    const PropertyWndStyleHolder* h = PropertyWndStyleHolder::instance();
    return h ? h->attribute_style(path, name) : nullptr;
}

} // namespace tovak::properties
