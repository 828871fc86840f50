#pragma once
// A path localizer that puts another folder in place of a path's first folder:
// "data/images/bg.png" becomes "data_high/images/bg.png". The path is cut at its first "/", or at its
// first "\" when it has no "/"; a path without a separator or with an empty first folder is kept.
#include "resources/PathLocalizer.h"

#include <string>

namespace tovak::popcap {

class DataPathReplacer : public resources::PathLocalizer {
public:
    explicit DataPathReplacer(std::string replacement) : replacement_(std::move(replacement)) {}

    std::string localize(const std::string& path) const override;
    const std::string& replacement() const { return replacement_; }

private:
    std::string replacement_;
};

} // namespace tovak::popcap
