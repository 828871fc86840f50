// The saved block of the scene's show and hide of objects, references to scene objects included.
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/support/ShowHideObjectManager.h"
#include "tovak/Factory.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>

namespace {
const tovak::Factory<tovak::popcap_game::kr_engine::RenderableSceneObject>
    object_factory("class tovak::kestrel_road::RenderableSceneObject");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::read_object_stream(data, size, [](tovak::io::IStream& in) {
        tovak::popcap_game::kr_engine::ShowHideObjectManager manager;
        manager.load(in);
        manager.update(0);
    });
    return 0;
}
