// The guide book's file: "xml_<language>/guide_<language>.xml", read into chapters and pages; the
// page counts across the chapters follow what was read.
#include "FuzzSupport.h"

#include "game/play/journal/GuideContent.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::write_input("xml_en/guide_en.xml", data, size);
    tovak::popcap_game::kr_engine::GuideContent content;
    content.load(path);
    int total = 0;
    for (size_t c = 0; c < content.chapters.size(); ++c) {
        if (content.absolute_page_number(int(c), 0) != total)
            __builtin_trap();
        for (const auto& page : content.chapters[c].pages)
            for (const std::string& id : page.images)
                if (id.compare(0, 6, "guide/") != 0)
                    __builtin_trap();
        total += int(content.chapters[c].pages.size());
    }
    if (total != content.total_page_count())
        __builtin_trap();
    return 0;
}
