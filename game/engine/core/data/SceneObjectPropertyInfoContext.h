#pragma once
// The property window's preview of a scene object's picture file.
#include "properties/popcap/PropertyWndInfoContext.h"

#include <memory>
#include <string>

namespace Sexy {
class MemoryImage;
}

namespace tovak::popcap_game::kr_engine {

// The picture at (0, 0) in a box of its size, read on first use; empty when the file cannot be read.
class SceneObjectPropertyInfoContext : public popcap::PropertyWndInfoContext {
public:
    explicit SceneObjectPropertyInfoContext(std::string file);
    ~SceneObjectPropertyInfoContext() override;
    const std::string& file() const { return file_; }
    math::Point2<int> position() const override { return {0, 0}; }
    math::Dimensions2<int> size() const override;
    void draw(Sexy::Graphics& graphics) override;

private:
    Sexy::MemoryImage* image() const;

    std::string file_;
    mutable bool read_ = false;
    mutable std::unique_ptr<Sexy::MemoryImage> image_;
};

} // namespace tovak::popcap_game::kr_engine
