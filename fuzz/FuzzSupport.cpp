/*
 * Gives one process a temporary directory with a GUID in its name, made on the first call of
 * work_folder and removed with its contents when static objects are destroyed. The other helpers
 * join their names onto that path, so a repeated name reaches the same place again.
 */
#include "FuzzSupport.h"

#include "tovak/File.h"
#include "tovak/Paths.h"
#include "win32/Process.h"

#include <filesystem>

namespace fuzzsupport {

namespace {

struct Folder {
    std::string path;
    Folder()
    {
        const std::string name = "velmora-fuzz-" + win32::guid_text(win32::new_guid());
        path = (std::filesystem::temp_directory_path() / name).string();
        std::filesystem::create_directories(path);
    }
    ~Folder()
    {
        // The error_code overload reports a failed removal without throwing, since an exception
        // leaving a destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

const std::string& work_folder()
{
    static Folder folder;
    return folder.path;
}

std::string fresh_folder(const std::string& name)
{
    const std::string path = work_folder() + "/" + name;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    std::filesystem::create_directories(path);
    return path;
}

std::string write_input(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = work_folder() + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    tovak::File f;
    // Empty input still opens the file but skips the write.
    if (f.open(path, tovak::file_write | tovak::file_create | tovak::file_binary) && size)
        f.write(data, static_cast<uint32_t>(size));
    f.close();
    return path;
}

} // namespace fuzzsupport
