// Language text files: read (a damaged one as empty), asked for element texts and attribute
// values, changed and saved, then read again.
#include "tovak/popcap/LanguageText.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file = fuzzsupport::write_input("texts.xml", data, size);
    try {
        bool saved = false;
        {
            tovak::popcap::LanguageText texts;
            texts.load(file);
            for (const char* path : {"root/menu/@caption", "root/menu/title", "root", "root/a/b/c", "/root//x/@y"})
                if (texts.exists(path))
                    texts.value(path);
            texts.set_value("root/menu/@caption", L"Go");
            texts.remove("root/menu/title");
            saved = texts.flush();
        }
        tovak::popcap::LanguageText again;
        again.load(file);
        if (saved && again.value("root/menu/@caption") != L"Go")
            __builtin_trap();
    } catch (const std::exception&) {
    }
    return 0;
}
