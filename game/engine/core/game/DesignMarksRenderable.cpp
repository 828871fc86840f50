#include "game/engine/core/game/DesignMarksRenderable.h"

#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/SceneMarkObjects.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameStat.h"

#include "app/App.h"
#include "resources/SysFontCache.h"
#include "sexy/Graphics.h"
#include "sexy/SysFont.h"
#include "tovak/StringHelpers.h"

namespace tovak::popcap_game::kr_engine {

namespace {

// The overlay's texts, in code page 1251.
std::string from_utf8(const char* utf8)
{
    std::wstring wide;
    if (to_wide(utf8, -1, wide, code_page_utf8) < 0)
        return utf8;
    std::string out;
    to_narrow(wide.c_str(), static_cast<int>(wide.size()), out, code_page_1251);
    return out;
}

const Sexy::Color header_color(200, 255, 200);
const Sexy::Color item_color(255, 255, 255);
const Sexy::Color none_color(255, 200, 200);

} // namespace

DesignMarksRenderable::~DesignMarksRenderable() = default;

DesignMarksRenderable::Listing DesignMarksRenderable::listing_of(const KestrelRoadGame& game)
{
    Listing listing;
    listing.global_marks.assign(game.global_marks().begin(), game.global_marks().end());
    if (const auto* scene = dynamic_cast<const KestrelRoadScene*>(game.current_scene().get())) {
        listing.has_scene = true;
        if (const std::shared_ptr<KeyHolderSceneObject> holder = scene->key_holder())
            listing.local_marks.assign(holder->marks().begin(), holder->marks().end());
        if (const auto tasks = find_game_object<BaseTasksGameObject>(game)) {
            listing.has_tasks = true;
            listing.active_tasks = tasks->active_task_names();
        }
    }
    listing.counters.assign(game.counters().begin(), game.counters().end());
    if (const auto stat = std::dynamic_pointer_cast<GameStatProfileObject>(current_game_stat()))
        listing.trophies.assign(stat->trophies().begin(), stat->trophies().end());
    return listing;
}

std::vector<DesignMarksRenderable::Line> DesignMarksRenderable::lines_of(const Listing& listing)
{
    std::vector<Line> lines;
    const auto header = [&](const char* text) { lines.push_back({from_utf8(text), header_color, true}); };
    const auto item = [&](const std::string& text) { lines.push_back({text, item_color, false}); };
    const auto none = [&](const char* text) { lines.push_back({from_utf8(text), none_color, false}); };

    if (!listing.global_marks.empty()) {
        header("Глобальные метки");
        for (const std::string& mark : listing.global_marks)
            item(mark);
    }
    if (listing.has_scene) {
        if (!listing.local_marks.empty()) {
            header("Локальные метки");
            for (const std::string& mark : listing.local_marks)
                item(mark);
        } else if (listing.global_marks.empty()) {
            none("нет меток");
        }
        if (listing.has_tasks) {
            if (listing.active_tasks.empty()) {
                none("нет активных тасков");
            } else {
                header("Активные таски");
                for (const std::string& task : listing.active_tasks)
                    item(task);
            }
        }
    }
    if (!listing.counters.empty()) {
        header("Счетчики");
        for (const auto& [name, value] : listing.counters)
            item(name + ": " + std::to_string(value));
    }
    if (!listing.trophies.empty()) {
        header("Трофеи");
        for (const std::string& trophy : listing.trophies)
            item(trophy);
    }
    return lines;
}

std::vector<int> DesignMarksRenderable::baselines(const std::vector<Line>& lines, int ascent, int line_spacing)
{
    std::vector<int> out;
    int offset = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].header && i > 0)
            offset += 5;
        out.push_back(ascent + offset);
        offset += line_spacing;
    }
    return out;
}

void DesignMarksRenderable::draw(Sexy::Graphics& g)
{
    const auto* game = dynamic_cast<const KestrelRoadGame*>(current_game());
    popcap::App* app = popcap::App::instance();
    if (!game || !app)
        return;
    const std::shared_ptr<Sexy::SysFont> font = popcap::get_sys_font("Courier New", 12);
    if (!font)
        return;
    const math::Point2<int> origin = app->screen_offset();
    const Sexy::Rect clip(0, 0, app->mWidth, app->mHeight);
    const Sexy::Color previous = g.GetColor();
    const std::vector<Line> lines = lines_of(listing_of(*game));
    const std::vector<int> lows = baselines(lines, font->GetAscent(), font->GetLineSpacing());
    for (size_t i = 0; i < lines.size(); ++i) {
        std::wstring text;
        to_wide(lines[i].text.c_str(), -1, text, code_page_1251);
        font->DrawString(&g, origin.x(), origin.y() + lows[i], text, lines[i].color, clip);
    }
    g.SetColor(previous);
}

} // namespace tovak::popcap_game::kr_engine
