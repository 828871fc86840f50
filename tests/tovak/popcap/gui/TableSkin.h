#pragma once
// A skin of a test: values by node path and attribute under the key path + "@" + attribute, and
// images by path.
#include "tovak/popcap/gui/SkinAccess.h"

#include <map>
#include <memory>
#include <string>

namespace guitest {

class TableSkin : public tovak::popcap::SkinAccess {
public:
    bool has_value(const std::string& path, const std::string& attribute) const override
    {
        return values.count(path + "@" + attribute) != 0;
    }
    std::string value(const std::string& path, const std::string& attribute) const override
    {
        auto it = values.find(path + "@" + attribute);
        return it == values.end() ? std::string() : it->second;
    }
    std::shared_ptr<Sexy::Image> find_image(const std::string& path) const override
    {
        auto it = images.find(path);
        return it == images.end() ? nullptr : it->second;
    }
    std::map<std::string, std::string> values;
    std::map<std::string, std::shared_ptr<Sexy::Image>> images;
};

} // namespace guitest
