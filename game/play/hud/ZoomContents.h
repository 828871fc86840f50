#pragma once
// The content kinds of close-ups: "static_image" (a picture of the current scene named by the node's
// "image"), "static_text" (a picture with a caption on the node) and "print_password" (the keypad of
// the scene's zoomed computer checking the code of the scene's password holder, running the pad's
// "/success" actions; no content without a holder). Without a current scene a builder makes nothing.
#include <memory>

namespace tovak::popcap {
class Control;
class PopCapPropertyHolder;
} // namespace tovak::popcap

namespace tovak::popcap_game::logic {
class BaseScene;
}

namespace tovak::popcap_game::kr_engine {

class BaseZoomedContentFactory;

void register_content_builders(BaseZoomedContentFactory& factory);

std::shared_ptr<popcap::Control> build_static_image(popcap::PopCapPropertyHolder& node,
                                                    const BaseZoomedContentFactory& factory);
std::shared_ptr<popcap::Control> build_static_text(popcap::PopCapPropertyHolder& node,
                                                   const BaseZoomedContentFactory& factory);
std::shared_ptr<popcap::Control> build_print_password(popcap::PopCapPropertyHolder& node,
                                                      const BaseZoomedContentFactory& factory);

} // namespace tovak::popcap_game::kr_engine
