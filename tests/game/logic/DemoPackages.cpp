#include "DemoPackages.h"

#include "win32/Folders.h"

namespace logictest {

DemoPackages::DemoPackages(const std::string& language) : previous_folder_(win32::current_folder())
{
    const std::string folder = std::string(VELMORA_BUILD_DIR) + "/app/packages/";
    for (const char* name : {"xml.pak", "lua.pak", "data.pak"})
        mounted_ = packages_.mount_archive(folder + name) && mounted_;
    if (!language.empty())
        mounted_ = packages_.mount_archive(folder + "xml_" + language + ".pak") && mounted_;
    win32::set_current_folder(dir_.path());
}

DemoPackages::~DemoPackages() { win32::set_current_folder(previous_folder_); }

} // namespace logictest
