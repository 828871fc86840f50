/*
 * Answers a dialog's look-ups from two weakly held sources, chosen on each call by the common
 * flag. Common requests go through common_resources(), which can reach the game's resources by way
 * of the scene's; scene requests have no such fallback. Saving keeps the scene side only, so a
 * loaded dialog depends on that fallback for its common resources.
 */
#include "game/engine/base/data/DialogResources.h"

#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/logic/GameSession.h"

#include "app/ConfigValue.h"
#include "resources/GameResources.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"
#include "win32/MessageBox.h"

namespace tovak::popcap_game::kr_engine {

namespace {

// The function-local static is built on first use, so set_warning works even during static
// initialisation. Left empty, it means the plain message box.
std::function<void(const std::string&, const std::string&)>& warning_box()
{
    static std::function<void(const std::string&, const std::string&)> box;
    return box;
}

} // namespace

void DialogResources::set_warning(std::function<void(const std::string&, const std::string&)> warning)
{
    warning_box() = std::move(warning);
}

void DialogResources::save(io::OStream& out) const
{
    // load() reads this number and discards it, but it must stay for the positions in the stream
    // to match.
    out.write_i32_le(0);
    // If the scene resources are already gone, lock() gives null and a null reference is stored.
    io::save_shared_ptr(out, scene_resources_.lock());
}

void DialogResources::load(io::IStream& in)
{
    int32_t ignored = 0;
    in.read_i32_le(ignored);
    std::shared_ptr<SceneResourcesObject> resources;
    io::load_shared_ptr(in, resources);
    // The member only observes the loaded object, which lives on only while something else owns
    // it.
    scene_resources_ = resources;
}

std::shared_ptr<GameResources> DialogResources::common_resources() const
{
    if (auto common = common_resources_.lock())
        return common;
    // The local pointer keeps the scene resources alive during the walk from scene to game to
    // session. Any missing link gives an empty result, and nothing is cached, so the next call
    // walks again.
    auto scene = scene_resources_.lock();
    logic::BaseScene* owner = scene ? scene->owner() : nullptr;
    logic::BaseGame* game = owner ? owner->owner() : nullptr;
    logic::BaseGameSession* session = game ? game->session() : nullptr;
    return session ? session->resources() : nullptr;
}

std::shared_ptr<Sexy::Image> DialogResources::image(const std::string& id, bool common)
{
    if (common) {
        auto resources = common_resources();
        return resources ? resources->image(id) : nullptr;
    }
    auto scene = scene_resources_.lock();
    return scene ? scene->image(id) : nullptr;
}

std::shared_ptr<popcap::a3d::Animation> DialogResources::animation(const std::string& id, bool common)
{
    if (common) {
        auto resources = common_resources();
        return resources ? resources->animation(id) : nullptr;
    }
    auto scene = scene_resources_.lock();
    return scene ? scene->animation(id) : nullptr;
}

std::shared_ptr<Sexy::Font> DialogResources::font(const std::string& id, bool common)
{
    // Fonts have no scene source, so a request for a page's own font is always empty.
    if (!common)
        return nullptr;
    auto resources = common_resources();
    return resources ? resources->font(id) : nullptr;
}

void DialogResources::unload(const std::string& id, bool common)
{
    if (common) {
        // Outside design mode the request is ignored silently; in both modes the common resource
        // stays loaded.
        if (!popcap::config::design_mode.value())
            return;
        const std::string text = "диалоговый common ресурс не может быть выгружен - " + id;
        if (warning_box())
            warning_box()(text, "warning");
        else
            win32::message_box(nullptr, text, "warning", win32::MB_OK | win32::MB_ICONWARNING);
        return;
    }
    if (auto scene = scene_resources_.lock())
        scene->unload_resource(id);
}

} // namespace tovak::popcap_game::kr_engine
