#pragma once
// The base layer of the property files: a folder of files the common and language files lay over,
// named by the application before it registers its property files, and whether edits go to the
// language file.
#include <string>

namespace tovak::popcap {

void set_base_property_folder(const std::string& folder);
const std::string& base_property_folder();
void set_base_property_layer_enabled(bool enabled);
bool base_property_layer_enabled();
void set_write_properties_to_language(bool enabled);
bool write_properties_to_language();

} // namespace tovak::popcap
