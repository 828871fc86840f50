/*
 * Copies attribute texts from nodes of one property manager to paths in another, which may be the
 * same one. copy_properties resolves both managers and picks the nodes, copy_node opens a holder
 * on the target path for each, and copy_attributes moves the values through it.
 */
#include "game/scripting/PropertyCopy.h"

#include "properties/PropertyHolder.h"
#include "properties/PropertyManager.h"
#include "properties/popcap/PropertyManagerSelecter.h"

#include <algorithm>
#include <vector>

namespace tovak::properties {

namespace {

// Gives null when there is no selecter, which copy_properties treats like an unknown id.
PropertyManager* manager_of(const std::string& id)
{
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    return selecter ? selecter->manager(id) : nullptr;
}

void copy_node(const PropertyManager::NodePtr& node, PropertyManager& source, PropertyManager& target,
               const std::string& path, bool set_source_modified)
{
    PropertyHolder holder(target, path);
    copy_attributes(*node, holder);
    if (set_source_modified)
        source.set_modified();
}

} // namespace

void copy_attributes(const Properties& source, PropertyHolder& target)
{
    Properties* node = target.properties();
    if (!node)
        return;
    for (const Properties::PropertyPtr& attribute : source.attribute_list()) {
        if (attribute->is_derived() || attribute->is_transient())
            continue;
        const BasicStrDup name = attribute->name();
        const std::string value = attribute->value().str();
        // An existing attribute is changed through set_value; for a missing one, the holder's read
        // with a default creates the attribute, the copied text being that default.
        if (const Properties::PropertyPtr found = node->find_property(name))
            found->set_value(value);
        else
            target.value(name.str(), value);
    }
}

void copy_properties(const std::string& source_path, const std::string& source_manager_id,
                     const std::string& target_path, const std::string& target_manager_id, bool recursive,
                     bool set_source_modified)
{
    PropertyManager* source = manager_of(source_manager_id);
    PropertyManager* target = manager_of(target_manager_id);
    if (!source || !target)
        return;
    if (!recursive) {
        if (const PropertyManager::NodePtr node = source->find(source_path))
            copy_node(node, *source, *target, target_path, set_source_modified);
        return;
    }
    // Collected first, as copying may add nodes to the same manager.
    std::vector<PropertyManager::NodePtr> subtree;
    for (const PropertyManager::NodePtr& node : source->nodes()) {
        const std::string path = node->path().str();
        if (node->is_link() || path.compare(0, source_path.size(), source_path) != 0)
            continue;
        // The prefix test alone would let "ab" through for the source path "a"; the match must end
        // there or go on with a slash.
        if (path.size() == source_path.size() || path[source_path.size()] == '/')
            subtree.push_back(node);
    }
    // A path sorts before any longer path that begins with it, so "a" is copied before "a/b" and
    // parents come before their children.
    std::sort(subtree.begin(), subtree.end(),
              [](const auto& a, const auto& b) { return a->path().str() < b->path().str(); });
    // Cutting off the source path keeps the slash: with source "a" and target "x/y", the node
    // "a/b" goes to "x/y/b".
    for (const PropertyManager::NodePtr& node : subtree)
        copy_node(node, *source, *target, target_path + node->path().str().substr(source_path.size()),
                  set_source_modified);
}

} // namespace tovak::properties
