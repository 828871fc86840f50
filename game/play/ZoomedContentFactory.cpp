/*
 * Fills each new factory with content builders by handing it to register_content_builders().
 */
#include "game/play/ZoomedContentFactory.h"

#include "game/play/hud/ZoomContents.h"

namespace tovak::popcap_game::kr_engine {

ZoomedContentFactory::ZoomedContentFactory() { register_content_builders(*this); }

} // namespace tovak::popcap_game::kr_engine
