// The configuration store: an XML file of attributes by path, read and converted.
#include "app/Configuration.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::write_input("config.xml", data, size);
    tovak::popcap::Configuration config;
    // One try covers loading and conversion, so an exception from either ends this input quietly.
    try {
        if (!config.load(path))
            return 0;
        for (const auto& [element, attributes] : config.attributes()) {
            (void)attributes;
            // Each element is asked for v whether it has one or not, which exercises the fallback
            // values as well as the four conversions.
            config.get_int(element + "/@v", 0);
            config.get_float(element + "/@v", 0);
            config.get_bool(element + "/@v", false);
            config.get_uint(element + "/@v", 0);
        }
    } catch (const std::exception&) {
    }
    return 0;
}
