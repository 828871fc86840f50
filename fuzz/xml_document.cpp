// XML documents: the node documents and the pugixml reader the resource folders and property files use.
#include "tovak/popcap/xml/Document.h"
#include "tovak/popcap/xml/PugiXmlNodeReader.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::write_input("doc.xml", data, size);
    tovak::popcap::xml::Document doc;
    if (doc.load(path)) {
        doc.find("root/a");
        std::wstring value;
        doc.attribute("root", "v", value);
        // What was written reads back as the same document: written again, the bytes are equal.
        const std::string written = doc.to_bytes();
        const std::string again_path =
            fuzzsupport::write_input("again.xml", reinterpret_cast<const uint8_t*>(written.data()), written.size());
        tovak::popcap::xml::Document again;
        if (!again.load(again_path) || again.to_bytes() != written)
            __builtin_trap();
    }
    try {
        tovak::popcap::xml::PugiXmlNodeReader reader;
        reader.load(path);
        tovak::popcap::xml::element_at(reader, "root/objects");
    } catch (const std::exception&) {
    }
    return 0;
}
