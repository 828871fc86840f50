/*
 * Mounts the sample game's archives, moves the process to an empty folder for the life of the
 * object, and reads whole files through the package layer.
 */
#include "DemoPackages.h"

#include "paklib/PakApi.h"
#include "win32/Folders.h"

#include <filesystem>
#include <string>
#include <vector>

namespace logictest {

DemoPackages::DemoPackages(const std::string& language) : previous_folder_(win32::current_folder())
{
    const std::string folder = std::string(VELMORA_BUILD_DIR) + "/app/packages/";
    // The mount call stands left of the &&, so every archive is tried even after one has failed,
    // while a single failure keeps the result false.
    for (const char* name : {"xml.pak", "lua.pak", "data.pak"})
        mounted_ = packages_.mount_archive(folder + name) && mounted_;
    // The packages that only some builds and languages have, mounted as the program mounts them
    // when they are there: the language's own files and the publisher's logo.
    std::vector<std::string> optional;
    if (!language.empty()) {
        mounted_ = packages_.mount_archive(folder + "xml_" + language + ".pak") && mounted_;
        optional.push_back("data_" + language + ".pak");
    }
    optional.push_back("data_logo.pak");
    for (const std::string& name : optional)
        if (std::filesystem::exists(folder + name))
            mounted_ = packages_.mount_archive(folder + name) && mounted_;
    win32::set_current_folder(dir_.path());
}

// The body runs before the members are destroyed, so the process has left the temporary folder by
// the time dir_ goes.
DemoPackages::~DemoPackages() { win32::set_current_folder(previous_folder_); }

bool read_packaged_file(const std::string& path, std::vector<uint8_t>& bytes)
{
    paklib::PakFile* file = paklib::pak_fopen(path, "rb");
    if (!file)
        return false;
    // Origin 2 is the end of the file, as in fseek, so the position read next is the size.
    paklib::pak_fseek(file, 0, 2);
    const int32_t size = paklib::pak_ftell(file);
    paklib::pak_fseek(file, 0, 0);
    // A negative size is treated as an empty file.
    bytes.resize(size > 0 ? size_t(size) : 0);
    const bool whole = paklib::pak_fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    paklib::pak_fclose(file);
    return whole;
}

} // namespace logictest
