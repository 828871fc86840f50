#include "DemoPackages.h"

#include "paklib/PakApi.h"
#include "win32/Folders.h"

#include <filesystem>

namespace logictest {

DemoPackages::DemoPackages(const std::string& language) : previous_folder_(win32::current_folder())
{
    const std::string folder = std::string(VELMORA_BUILD_DIR) + "/app/packages/";
    for (const char* name : {"xml.pak", "lua.pak", "data.pak"})
        mounted_ = packages_.mount_archive(folder + name) && mounted_;
    if (!language.empty()) {
        mounted_ = packages_.mount_archive(folder + "xml_" + language + ".pak") && mounted_;
        // The language's own pictures, which only some languages have (as the program, which
        // mounts the package when it is there).
        const std::string pictures = folder + "data_" + language + ".pak";
        if (std::filesystem::exists(pictures))
            mounted_ = packages_.mount_archive(pictures) && mounted_;
    }
    win32::set_current_folder(dir_.path());
}

DemoPackages::~DemoPackages() { win32::set_current_folder(previous_folder_); }

bool read_packaged_file(const std::string& path, std::vector<uint8_t>& bytes)
{
    paklib::PakFile* file = paklib::pak_fopen(path, "rb");
    if (!file)
        return false;
    paklib::pak_fseek(file, 0, 2);
    const int32_t size = paklib::pak_ftell(file);
    paklib::pak_fseek(file, 0, 0);
    bytes.resize(size > 0 ? size_t(size) : 0);
    const bool whole = paklib::pak_fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    paklib::pak_fclose(file);
    return whole;
}

} // namespace logictest
