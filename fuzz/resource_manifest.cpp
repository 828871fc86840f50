// Resource manifests read into the framework's resource manager, then every group loaded and the
// system fonts it made drawn.
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/ResourceManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Loads nothing from disk but system fonts: image fonts and images stay empty.
class Manager : public Sexy::ResourceManager {
public:
    Manager() : Sexy::ResourceManager(nullptr) {}

protected:
    bool DoLoadFont(FontRes& res) override
    {
        if (res.sys_font)
            return Sexy::ResourceManager::DoLoadFont(res);
        return !res.path.empty();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Sexy::MemoryImage target;
    if (target.mWidth == 0)
        target.Create(32, 16);
    Manager manager;
    manager.ParseResourcesText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.xml");
    for (const char* group : {"Common", "", "a"}) {
        manager.LoadResources(group);
        manager.StartLoadResources(group);
        while (manager.LoadNextResource()) {
        }
        Sexy::Graphics g(&target);
        for (const auto* font : manager.FontRecords())
            if (font->font)
                font->font->DrawString(&g, 0, 12, L"Ag", Sexy::Color(255, 255, 255), Sexy::Rect(0, 0, 32, 16));
        manager.DeleteResources(group);
    }
    return 0;
}
