// Language text files: read (a damaged one as empty), asked for element texts and attribute
// values, changed and saved, then read again: what was not changed reads as it did.
#include "tovak/popcap/LanguageText.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file = fuzzsupport::write_input("texts.xml", data, size);
    try {
        bool saved = false;
        // Texts the edits below leave alone, when the file has them.
        const char* kept[] = {"root/a", "root/a/b/c", "root/b", "root/a/@b", "root/x/@y"};
        std::wstring before[std::size(kept)];
        bool present[std::size(kept)] = {};
        {
            tovak::popcap::LanguageText texts;
            texts.load(file);
            for (const char* path : {"root/menu/@caption", "root/menu/title", "root", "root/a/b/c", "/root//x/@y"})
                if (texts.exists(path))
                    texts.value(path);
            for (size_t i = 0; i < std::size(kept); ++i)
                if ((present[i] = texts.exists(kept[i])))
                    before[i] = texts.value(kept[i]);
            texts.set_value("root/menu/@caption", L"Go");
            texts.remove("root/menu/title");
            saved = texts.flush();
        }
        tovak::popcap::LanguageText again;
        again.load(file);
        if (saved && again.value("root/menu/@caption") != L"Go")
            __builtin_trap();
        for (size_t i = 0; saved && i < std::size(kept); ++i)
            if (present[i] && again.value(kept[i]) != before[i])
                __builtin_trap();
    } catch (const std::exception&) {
    }
    return 0;
}
