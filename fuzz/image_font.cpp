// Image-font descriptors, over a small page picture made here, then a font made of them drawn with
// every tag it describes held.
#include "sexy/Graphics.h"
#include "sexy/ImageFont.h"
#include "sexy/ImageFontData.h"
#include "sexy/ImageLib.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The page picture and the target are made on the first call and reused; the descriptor is written
// anew each time.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool page = [] {
        ImageLib::Image image;
        image.Create(16, 16);
        return ImageLib::write_png(fuzzsupport::work_folder() + "/font/page.png", image);
    }();
    (void)page;
    static Sexy::MemoryImage target;
    if (target.mWidth == 0)
        target.Create(32, 16);
    const std::string path = fuzzsupport::write_input("font/font.txt", data, size);
    auto font = Sexy::LoadImageFontData(path);
    // A descriptor that gives no font data, or data left uninitialised, is skipped before any
    // lookup.
    if (font && font->mInitialized) {
        font->Glyph('A');
        font->Kerning('A', 'V');
        Sexy::ImageFont drawn(nullptr, path);
        // The tags come from the data this font holds itself, and all are added before Prepare.
        for (const Sexy::ImageFontTagged& tagged : drawn.GetFontData()->mTagged)
            drawn.AddTag(tagged.mTag);
        drawn.Prepare();
        Sexy::Graphics g(&target);
        // Latin letters, a Cyrillic one and a space, so characters the descriptor may lack are
        // asked for too.
        drawn.DrawString(&g, 0, drawn.GetAscent(), L"AV\u0416 ", Sexy::Color(255, 255, 255), Sexy::Rect(0, 0, 32, 16));
        drawn.StringWidth(L"AVA");
    }
    return 0;
}
