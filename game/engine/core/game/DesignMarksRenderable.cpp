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

std::vector<DesignMarksRenderable::Line> DesignMarksRenderable::lines_of(const KestrelRoadGame& game)
{
    std::vector<Line> lines;
    const auto header = [&](const char* text) { lines.push_back({from_utf8(text), header_color, true}); };
    const auto item = [&](const std::string& text) { lines.push_back({text, item_color, false}); };
    const auto none = [&](const char* text) { lines.push_back({from_utf8(text), none_color, false}); };

    const std::set<std::string>& global_marks = game.global_marks();
    if (!global_marks.empty()) {
        header("Глобальные метки");
        for (const std::string& mark : global_marks)
            item(mark);
    }
    if (const auto* scene = dynamic_cast<const KestrelRoadScene*>(game.current_scene().get())) {
        const std::shared_ptr<KeyHolderSceneObject> holder = scene->key_holder();
        const bool local = holder && !holder->marks().empty();
        if (local) {
            header("Локальные метки");
            for (const std::string& mark : holder->marks())
                item(mark);
        }
        if (!local && global_marks.empty())
            none("нет меток");
        if (const auto tasks = find_game_object<BaseTasksGameObject>(game)) {
            const std::vector<std::string> active = tasks->active_task_names();
            if (active.empty()) {
                none("нет активных тасков");
            } else {
                header("Активные таски");
                for (const std::string& task : active)
                    item(task);
            }
        }
    }
    if (!game.counters().empty()) {
        header("Счетчики");
        for (const auto& [name, value] : game.counters())
            item(name + ": " + std::to_string(value));
    }
    if (const auto stat = std::dynamic_pointer_cast<GameStatProfileObject>(current_game_stat()))
        if (!stat->trophies().empty()) {
            header("Трофеи");
            for (const std::string& trophy : stat->trophies())
                item(trophy);
        }
    return lines;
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
    int offset = 0;
    bool first = true;
    for (const Line& line : lines_of(*game)) {
        if (line.header && !first)
            offset += 5;
        first = false;
        std::wstring text;
        to_wide(line.text.c_str(), -1, text, code_page_1251);
        font->DrawString(&g, origin.x(), origin.y() + font->GetAscent() + offset, text, line.color, clip);
        offset += font->GetLineSpacing();
    }
    g.SetColor(previous);
}

} // namespace tovak::popcap_game::kr_engine
