#pragma once
// A walker over every language and quality variant of a folder: the variants come from the path
// localizers of the application's group resource manager, then the common folder itself. The
// first variant that supplies an id wins, and every stored path names the common folder.
#include "resources/ResourcesWalker.h"

#include <string>

namespace tovak::popcap_game {

class ResourcesWalkerUseLang : public ResourcesWalker {
public:
    // root: the folder to walk; common_root: the folder whose variants replace root's start.
    ResourcesWalkerUseLang(const std::string& root, const std::string& common_root);

    // Adds to results (does not clear them) the entries of each variant not supplied before.
    void walk(const std::string& start_folder, const std::string& exclusions, const std::string& mask) override;

    const std::string& common_root() const { return common_root_; }

private:
    std::string common_root_;
};

} // namespace tovak::popcap_game
