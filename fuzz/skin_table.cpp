// The skin's attribute table: a property file read into a language skin, then its typed values read
// from the table.
#include "tovak/popcap/gui/Skin.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using tovak::popcap::Skin;
    Skin::set_lang_properties_file(fuzzsupport::write_input("properties.xml", data, size));
    Skin::set_lang_text_file("");
    Skin::create(nullptr);
    const Skin& skin = *Skin::instance();
    for (const auto& [key, value] : skin.attributes()) {
        const std::string node = Skin::node_path_of(key), attribute = Skin::attribute_of(key);
        skin.dimensions(node);
        skin.color(node);
        skin.int_value(node, attribute, 0);
        skin.bool_value(node, attribute, false);
        try {
            skin.value_exist(key);
        } catch (const std::exception&) {
        }
    }
    Skin::destroy();
    return 0;
}
