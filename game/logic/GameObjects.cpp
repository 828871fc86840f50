/*
 * Supplies shared parts of the per-game objects: the version-only record, the bot maker hook, the
 * lookup by class name, the creation of zoomed content and the search for an exit hint near a
 * point. Where nothing matches, the lookups return an empty result rather than throw.
 */
#include "game/logic/GameObjects.h"

#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/logic/GameStat.h"
#include "game/render/BaseRenderable.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "tovak/HookSlot.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace tovak::popcap_game::kr_engine {

void LeastGameObject::save(io::OStream& out) const { out.write_i32_le(0); }

void LeastGameObject::load(io::IStream& in) { io::read_block_version(in, class_name(), 0); }

namespace {
constinit tovak::HookSlot<BotPlayerMaker> bot_maker;
} // namespace

BotPlayerMaker set_bot_player_maker(BotPlayerMaker maker) { return bot_maker.set(std::move(maker)); }

std::shared_ptr<logic::BaseGameObject> make_bot_player(int32_t kind)
{
    return bot_maker() ? bot_maker()(kind) : nullptr;
}

std::shared_ptr<logic::BaseGameObject> find_game_object_of_class(const logic::BaseGame& game, const char* class_name)
{
    // A string_view makes the comparison below one of text, not of pointers.
    const std::string_view wanted(class_name);
    for (size_t i = 0; i < game.game_objects_count(); ++i)
        if (auto object = game.game_object_at(unsigned(i)); object && wanted == object->class_name())
            return object;
    return {};
}

std::shared_ptr<popcap::Control> BaseZoomedContentFactory::create(const std::string& type,
                                                                  const std::string& path) const
{
    auto found = creators_.find(type);
    if (type.empty() || found == creators_.end() || !found->second)
        return {};
    // Without an owner that is a PlayTimeSource, or without a current scene, the node is opened
    // with an empty manager id.
    const auto* game = dynamic_cast<const PlayTimeSource*>(owner());
    const std::shared_ptr<logic::BaseScene> scene = game ? game->current_scene() : nullptr;
    popcap::PopCapPropertyHolder node(path, scene ? scene->name() : std::string());
    return found->second(node);
}

std::string BaseTouchModeGameObject::find_exit_near(const math::Point2<int>& point, int radius) const
{
    for (const auto& [exit, at] : exit_hints_) {
        const double dx = double(at.x()) - point.x(), dy = double(at.y()) - point.y();
        // The distance is truncated: offsets of 4 and 4 give 5.66, so a radius of 5 still matches.
        // With several in range the first by exit name wins, not the nearest.
        if (int(std::sqrt(dx * dx + dy * dy)) <= radius)
            return exit;
    }
    return {};
}

} // namespace tovak::popcap_game::kr_engine
