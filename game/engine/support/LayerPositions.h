#pragma once
// The layer positions that the export of layered scene artwork leaves in every objects folder as
// "layer_positions.xml": per layer (scene object) its attributes, keyed by the lower-cased layer
// name. Shadow layers ("<name>_shadow") can be folded into their objects as a "shadow_offset".
#include "resources/NamedProperties.h"

#include <map>
#include <string>

namespace tovak::popcap_game {

using LayerPositions = std::map<std::string, NamedProperties>; // byte-wise order of names

// Reads "<folder>/layer_positions.xml" into the table (cleared first); false, and an empty table,
// when the file cannot be loaded or its top element is not "root". Attribute values are taken into
// the system code page; a "container" child's "items" becomes "container_items".
bool read_layer_positions(LayerPositions& table, const std::string& folder, bool fold_shadows);

// Copies the record of exactly that name into out; false (out untouched) when there is none.
bool find_layer_position(const LayerPositions& table, const std::string& name, NamedProperties& out);

} // namespace tovak::popcap_game
