// XML files changed in place: any bytes found as elements, each removed and each attribute set, and
// what is left read as a file again.
#include "tovak/popcap/xml/FileEdit.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using tovak::popcap::xml::FileEdit;
    FileEdit file;
    if (!file.parse(fuzzsupport::text(data, size)))
        return 0;
    const size_t count = file.elements().size();
    for (size_t i = 0; i < count; ++i) {
        const FileEdit::Element& e = file.elements()[i];
        if (e.end <= e.begin || e.end > size)
            __builtin_trap();
        for (const FileEdit::Attribute& a : e.attributes)
            if (a.value_end < a.value_begin || a.value_end > size)
                __builtin_trap();
        if (!e.attributes.empty())
            file.set_attribute(i, e.attributes.front().name, "<'&\">");
        if (i % 3 == 1)
            file.remove(i);
    }
    // What is left still has its elements nested.
    FileEdit again;
    if (!again.parse(file.bytes()) || again.elements().size() > count)
        __builtin_trap();
    return 0;
}
