#pragma once
// The sample game's packages mounted, with an empty working folder, so that everything a test
// reads comes from the packages and nothing from the disk.
#include "paklib/PakInterface.h"

#include "support/TestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace logictest {

class DemoPackages {
public:
    // With a language, its packages ("xml_" + language, and "data_" + language where there is one)
    // too; the publisher's logo ("data_logo") where the build has it, as the program mounts them.
    explicit DemoPackages(const std::string& language = "");
    ~DemoPackages();
    DemoPackages(const DemoPackages&) = delete;
    DemoPackages& operator=(const DemoPackages&) = delete;
    bool mounted() const { return mounted_; }

private:
    testsupport::TempDir dir_;
    std::string previous_folder_;
    paklib::PakInterface packages_;
    bool mounted_ = true;
};

// A file as the mounted packages hold it (a file reader for ImageLib); false when there is none.
bool read_packaged_file(const std::string& path, std::vector<uint8_t>& bytes);

} // namespace logictest
