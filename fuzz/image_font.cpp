// Image-font descriptors, over a small page picture made here.
#include "sexy/ImageFontData.h"
#include "sexy/ImageLib.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool page = [] {
        ImageLib::Image image;
        image.Create(16, 16);
        return ImageLib::write_png(fuzzsupport::work_folder() + "/font/page.png", image);
    }();
    (void)page;
    const std::string path = fuzzsupport::write_input("font/font.txt", data, size);
    auto font = Sexy::LoadImageFontData(path);
    if (font && font->mInitialized) {
        font->Glyph('A');
        font->Kerning('A', 'V');
    }
    return 0;
}
