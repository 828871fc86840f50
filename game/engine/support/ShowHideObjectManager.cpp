#include "game/engine/support/ShowHideObjectManager.h"

#include "game/engine/objects/RenderableSceneObject.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

namespace tovak::popcap_game::kr_engine {

namespace {
constexpr uint32_t reference_bytes = 8;
}

void ShowHideObjectManager::save(io::OStream& out) const
{
    out.write_i32_le(1);
    out.write_u32_le(0);
    out.write_u32_le(static_cast<uint32_t>(to_remove_.size()));
    for (const auto& object : to_remove_)
        io::write_weak_ptr(out, object);
}

void ShowHideObjectManager::load(io::IStream& in)
{
    int32_t version = 0;
    in.read_i32_le(version);
    Objects loaded;
    auto finish_fade_out = [&](const std::weak_ptr<RenderableSceneObject>& weak, bool remove) {
        if (auto object = weak.lock()) {
            object->hide();
            if (remove)
                loaded.push_back(object);
        }
    };
    if (version == 0) {
        for (uint32_t n = logic::read_list_count(in, reference_bytes); n > 0 && in.good(); --n) {
            std::weak_ptr<RenderableSceneObject> object;
            io::read_weak_ptr(in, object);
            finish_fade_out(object, false);
        }
    } else {
        std::vector<std::pair<std::weak_ptr<RenderableSceneObject>, bool>> fading;
        for (uint32_t n = logic::read_list_count(in, reference_bytes + 5); n > 0 && in.good(); --n) {
            std::weak_ptr<RenderableSceneObject> object;
            int32_t skipped = 0;
            uint8_t remove = 0;
            io::read_weak_ptr(in, object);
            in.read_i32_le(skipped);
            in.read_u8(remove);
            fading.emplace_back(object, remove != 0);
        }
        for (uint32_t n = logic::read_list_count(in, reference_bytes); n > 0 && in.good(); --n) {
            std::weak_ptr<RenderableSceneObject> object;
            io::read_weak_ptr(in, object);
            loaded.push_back(object);
        }
        for (const auto& [object, remove] : fading)
            finish_fade_out(object, remove);
    }
    if (in.good())
        to_remove_ = std::move(loaded);
}

} // namespace tovak::popcap_game::kr_engine
