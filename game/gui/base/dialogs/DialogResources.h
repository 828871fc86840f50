#pragma once
// The dialog layer's base of the resources a dialog's owner gives it: the pictures, 3-D animations
// and fonts its pages name, each asked for as a common resource (the game's) or one of the owner.
// Saved with the dialog.
#include "tovak/io/Object.h"

#include <memory>
#include <string>

namespace Sexy {
class Font;
class Image;
} // namespace Sexy
namespace tovak::popcap::a3d {
class Animation;
}

namespace tovak::popcap_game::gui {

class DialogResources : public io::Object {
public:
    void save(io::OStream& out) const override = 0;
    void load(io::IStream& in) override = 0;
    virtual std::shared_ptr<Sexy::Image> image(const std::string& id, bool common) = 0;
    virtual std::shared_ptr<popcap::a3d::Animation> animation(const std::string& id, bool common) = 0;
    virtual std::shared_ptr<Sexy::Font> font(const std::string& id, bool common) = 0;
    virtual void unload(const std::string& id, bool common) = 0;
};

} // namespace tovak::popcap_game::gui
