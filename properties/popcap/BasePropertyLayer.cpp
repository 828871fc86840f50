/*
 * Keeps the base layer's folder and two switches in one process-wide state that the setters change
 * and the getters read.
 */
#include "properties/popcap/BasePropertyLayer.h"

namespace tovak::popcap {

namespace {

struct BaseLayer {
    std::string folder;
    bool enabled = false;
    bool to_language = false;
};

BaseLayer& layer()
{
    // Built on the first call, so it is ready even for callers that run during static
    // initialisation.
    static BaseLayer state;
    return state;
}

} // namespace

void set_base_property_folder(const std::string& folder) { layer().folder = folder; }
const std::string& base_property_folder() { return layer().folder; }
void set_base_property_layer_enabled(bool enabled) { layer().enabled = enabled; }
bool base_property_layer_enabled() { return layer().enabled; }
void set_write_properties_to_language(bool enabled) { layer().to_language = enabled; }
bool write_properties_to_language() { return layer().to_language; }

} // namespace tovak::popcap
