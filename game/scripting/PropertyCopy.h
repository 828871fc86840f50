#pragma once
// Copies of attributes and whole subtrees between property trees.
#include <string>

namespace tovak::properties {

class Properties;
class PropertyHolder;

// The attributes the source node stores itself (no references, no transient ones), in its order:
// an attribute the target finds (its link, its own, its bases) takes the value and tells its
// updaters; any other is created in the target with the value.
void copy_attributes(const Properties& source, PropertyHolder& target);

// The node at the source path, or with recursive the node and every node below it ("a" and "a/b",
// not "ab"; nodes of link chains left out), into the same relative paths below the target path,
// between the managers of the two ids (nothing when either is unknown). With set_source_modified
// the source manager is marked modified for each node copied.
void copy_properties(const std::string& source_path, const std::string& source_manager_id,
                     const std::string& target_path, const std::string& target_manager_id, bool recursive,
                     bool set_source_modified);

} // namespace tovak::properties
