#pragma once
// The benchmark program's own scratch folder: a fresh folder under the temporary folder ($TMPDIR,
// else /tmp), made at first use and removed with everything in it when the program ends. A fixed
// name there would be shared by two copies of a program run at once, each removing what the other
// is still writing.
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace benchsupport {

class ScratchFolder {
public:
    ScratchFolder()
    {
        std::random_device random;
        const auto temp = std::filesystem::temp_directory_path();
        for (;;) {
            path_ = (temp / ("velmora-bench-" + std::to_string(random()) + "-" + std::to_string(random()))).string();
            std::error_code ec;
            if (std::filesystem::create_directory(path_, ec))
                break;
            if (ec) // not a name taken by another run: the temporary folder cannot be written
                std::abort();
        }
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The program's one scratch folder, without a trailing "/".
inline const std::string& scratch_folder()
{
    static ScratchFolder folder;
    return folder.path();
}

} // namespace benchsupport
