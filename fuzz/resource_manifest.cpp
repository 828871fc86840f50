// Resource manifests read into the framework's resource manager, then every group loaded.
#include "sexy/ResourceManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Loads nothing from disk: fonts and images stay empty.
class Manager : public Sexy::ResourceManager {
public:
    Manager() : Sexy::ResourceManager(nullptr) {}

protected:
    bool DoLoadFont(FontRes& res) override { return !res.path.empty(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Manager manager;
    manager.ParseResourcesText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.xml");
    for (const char* group : {"Common", "", "a"}) {
        manager.LoadResources(group);
        manager.StartLoadResources(group);
        while (manager.LoadNextResource()) {
        }
        manager.DeleteResources(group);
    }
    return 0;
}
