/*
 * Turns the state of the running game into coloured text lines and draws them over the play area.
 * A draw passes through fixed stages: listing_of() copies the state out of the game, lines_of()
 * lays it out as headers and items, baselines() gives each line its height, and draw_listing()
 * converts the text and paints it. The middle stages work on plain values, so they need neither a
 * game nor a screen. Text travels in code page 1251 and is widened just before it is drawn.
 */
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

#include <array>
#include <map>

namespace tovak::popcap_game::kr_engine {

namespace {

// The overlay's fixed texts, converted once.
const std::string& text_of(const char* utf8)
{
    // The key is the pointer, not the characters, so callers must pass string literals; a reused
    // buffer would get the text converted first. Map nodes do not move, so the returned reference
    // stays valid as entries are added.
    static std::map<const char*, std::string> converted;
    auto it = converted.find(utf8);
    if (it == converted.end())
        it = converted.emplace(utf8, utf8_to_1251(utf8)).first;
    return it->second;
}

// Code page 1251 to wide text through a table made once (a line is converted at every draw).
void widen_1251(const std::string& text, std::wstring& out)
{
    static const std::array<wchar_t, 256> table = [] {
        std::array<wchar_t, 256> t{};
        for (int c = 0; c < 256; ++c) {
            const char one[2] = {static_cast<char>(c), 0};
            std::wstring wide;
            // Zero, and a byte the conversion rejects, keep their own value; byte 0xC0, for
            // example, becomes U+0410.
            t[size_t(c)] = c && to_wide(one, 1, wide, code_page_1251) > 0 && !wide.empty() ? wide[0] : wchar_t(c);
        }
        return t;
    }();
    out.resize(text.size());
    // Through unsigned char, because a plain char may be signed and 0xC0 would then index at -64.
    for (size_t i = 0; i < text.size(); ++i)
        out[i] = table[static_cast<unsigned char>(text[i])];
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
    // With no scene, or one of another class, has_scene stays false and the tasks are not asked
    // for either.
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
    // Trophies belong to the player's statistics, not to the game, so they stay empty when there
    // is no current statistics object of this class.
    if (const auto stat = std::dynamic_pointer_cast<GameStatProfileObject>(current_game_stat()))
        listing.trophies.assign(stat->trophies().begin(), stat->trophies().end());
    return listing;
}

std::vector<DesignMarksRenderable::Line> DesignMarksRenderable::lines_of(const Listing& listing)
{
    std::vector<Line> lines;
    // The 6 covers the lines that are not items: each of the five sections adds at most one header
    // or one "none" line. It only saves reallocations.
    lines.reserve(listing.global_marks.size() + listing.local_marks.size() + listing.active_tasks.size() +
                  listing.counters.size() + listing.trophies.size() + 6);
    const auto header = [&](const char* text) { lines.push_back({text_of(text), header_color, true}); };
    const auto item = [&](const std::string& text) { lines.push_back({text, item_color, false}); };
    const auto none = [&](const char* text) { lines.push_back({text_of(text), none_color, false}); };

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
            // Reached only when the global marks are empty too; with global marks and no local
            // ones the local section is simply left out.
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

// With ascent 10 and spacing 14, the lines header, item, header, item get 10, 24, 43 and 57: the
// second header adds its 5 pixels to the running offset, so everything below it moves down as
// well.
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

void DesignMarksRenderable::draw_listing(Sexy::Graphics& g, const Listing& listing, int x, int y, int width, int height)
{
    const std::shared_ptr<Sexy::SysFont> font = popcap::get_sys_font("Courier New", 12);
    if (!font)
        return;
    const Sexy::Rect clip(0, 0, width, height);
    // Saved here and put back after the loop, so the caller's colour survives whatever the text
    // drawing sets.
    const Sexy::Color previous = g.GetColor();
    const std::vector<Line> lines = lines_of(listing);
    const std::vector<int> lows = baselines(lines, font->GetAscent(), font->GetLineSpacing());
    std::wstring text;
    for (size_t i = 0; i < lines.size(); ++i) {
        widen_1251(lines[i].text, text);
        font->DrawString(&g, x, y + lows[i], text, lines[i].color, clip);
    }
    g.SetColor(previous);
}

void DesignMarksRenderable::draw(Sexy::Graphics& g)
{
    // A game of another class counts as none here, since the marks and counters are read through
    // KestrelRoadGame.
    const auto* game = dynamic_cast<const KestrelRoadGame*>(current_game());
    popcap::App* app = popcap::App::instance();
    if (!game || !app)
        return;
    const math::Point2<int> origin = app->screen_offset();
    draw_listing(g, listing_of(*game), origin.x(), origin.y(), app->mWidth, app->mHeight);
}

} // namespace tovak::popcap_game::kr_engine
