#pragma once
// The content kinds of close-ups, in their least forms: "static_image" (a picture of the game's
// resources named by the node's "image"), "static_text" (the node's "text", in the font of the
// game's resources its "font" names, sized to the text) and "print_password"
// (the text of the current scene's password holder; no content without one).
#include <memory>

namespace tovak::popcap {
class Control;
class PopCapPropertyHolder;
} // namespace tovak::popcap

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
