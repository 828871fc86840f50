#pragma once
// The property editor window's preview of a scene object: its picture file, read when the window
// first asks, drawn at the preview's corner.
#include "properties/popcap/PropertyWndInfoContext.h"

#include <memory>
#include <string>

namespace Sexy {
class Image;
}

namespace tovak::popcap_game::kr_engine {

class SceneObjectPropertyInfoContext : public popcap::PropertyWndInfoContext {
public:
    explicit SceneObjectPropertyInfoContext(std::string file) : file_(std::move(file)) {}

    math::Point2<int> position() const override { return {0, 0}; }
    math::Dimensions2<int> size() const override; // (0, 0) when the file does not read
    void draw(Sexy::Graphics& graphics) override;
    const std::string& file() const { return file_; }

private:
    Sexy::Image* image() const;

    std::string file_;
    mutable std::shared_ptr<Sexy::Image> image_;
    mutable bool read_ = false;
};

// In design mode, with the editor window's previews and a manager selecter but no tree registered
// under the scene's name: every "*.png" of the scene's objects folder becomes the preview of the
// object node of its name (the file name less its last extension).
void register_scene_object_previews(const std::string& scene);

} // namespace tovak::popcap_game::kr_engine
