// The menu screens' frames, on a headless application with a game screen system:
// - BM_SelectPlayerFrame: one update of the player selection with 20 stable players (the screen
//   mirrors the player list into its slots every frame; in a stable frame no slot is made and no
//   property is read).
// - BM_RebuildNameMap, the peer: a map of the same 20 names rebuilt from the player list.
// - BM_TrophyRoomScaled: the trophy room of 40 earned trophies drawn with the 1280 x 960 design
//   scaled onto the 1024 x 768 screen (background and trophies mapped).
// - BM_TrophyRoomUnscaledPeer, the peer: the same background and trophy renderables drawn unscaled.
// Frames are the items.
#include <benchmark/benchmark.h>

#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/base/GuiApp.h"
#include "game/gui/menus/MenuScreens.h"
#include "game/gui/menus/TrophyRoomScreen.h"
#include "game/logic/GameSession.h"

#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Loaders.h"

#include "support/TestSupport.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

namespace kr = tovak::popcap_game::kr_engine;
namespace ui = tovak::popcap_game::gui;
namespace logic = tovak::popcap_game::logic;
namespace popcap = tovak::popcap;

// The driver name is set in the constructor because World calls Init on the finished object, and
// the name has to be there by then.
class BenchApp : public ui::App {
public:
    BenchApp() { mWindowDriverName = "headless"; }
};

// Supplies the session and cursor that the screen system asks its subclass for. World calls init()
// as a separate step after construction, when these overrides and profiles_ are ready; a virtual
// call from the base constructor would not reach them.
class BenchSystem : public ui::GameScreenSystem {
public:
    BenchSystem(popcap::App& app, std::string profiles) : GameScreenSystem(app), profiles_(std::move(profiles)) {}
    std::shared_ptr<logic::BaseGameSession> make_game_session() override
    {
        return std::make_shared<kr::Ferrowick3GameSession>(profiles_);
    }
    std::shared_ptr<Sexy::BaseCursorDrawer> make_cursor_drawer(const std::string&) override { return nullptr; }

private:
    std::string profiles_;
};

// Makes a picture of one colour. The pixels are written straight into the buffer, so BitsChanged
// has to follow to tell the image that its contents are new.
std::shared_ptr<Sexy::MemoryImage> filled(int w, int h, uint32_t argb)
{
    auto image = std::make_shared<Sexy::MemoryImage>(w, h);
    std::fill(image->GetBits(), image->GetBits() + w * h, argb);
    image->BitsChanged();
    return image;
}

// Serves pictures from memory, so no image file is read. An unknown id gives null, and a known one
// shares ownership with the map.
class Pictures : public popcap::ImageLoader {
public:
    std::shared_ptr<Sexy::Image> load(const std::string& id) override
    {
        const auto it = images.find(id);
        return it == images.end() ? nullptr : it->second;
    }
    std::map<std::string, std::shared_ptr<Sexy::Image>> images;
};

// The application, its screen system and a property file, made once.
struct World {
    // The window and screen sizes are set before Init, and the host and the property selecter are
    // installed before the screen system is made and initialized, so that it starts with both in
    // place.
    World()
    {
        app.mWidth = 1024;
        app.mHeight = 768;
        app.mWindowWidth = 1024;
        app.mWindowHeight = 768;
        // The qualified name calls the base class's Init directly and passes by any override in
        // the classes between.
        app.Sexy::SexyAppBase::Init();
        popcap::GuiHost::install(&host);
        // The 40 slots allowed leave room for the 20 players, and the active zone spans the whole
        // 1280 x 960 design.
        testsupport::write_file(dir.file("menus.xml"), R"(<root><gui>
  <select_player max_slots="40"/>
  <trophy_room_screen><active_zone position="0; 0" dimensions="1280; 960"/></trophy_room_screen>
</gui></root>)");
        selecter = std::make_shared<popcap::PropertyManagerSelecter>();
        selecter->add(popcap::common_property_manager_id, dir.file("menus.xml"));
        // Look-ups under the language id are answered from the same file, so no second one is
        // needed.
        selecter->add_alias(popcap::common_property_manager_id, popcap::lang_property_manager_id);
        popcap::PropertyManagerSelecter::set_instance(selecter);
        system = std::make_unique<BenchSystem>(app, dir.file("profiles"));
        system->init();
    }
    // The screen system goes first, while the host and the selecter it was set up with are still
    // installed. Both global pointers are then cleared before the members they point to are
    // destroyed.
    ~World()
    {
        system.reset();
        popcap::GuiHost::install(nullptr);
        popcap::PropertyManagerSelecter::set_instance(nullptr);
    }
    // Casting to a reference throws std::bad_cast if the session is of another type, so a change
    // in make_game_session shows at once and not as a null pointer later.
    kr::KestrelRoadGameSession& session() const
    {
        return dynamic_cast<kr::KestrelRoadGameSession&>(*system->game_session());
    }

    testsupport::TempDir dir;
    BenchApp app;
    popcap::GuiHost host;
    std::shared_ptr<popcap::PropertyManagerSelecter> selecter;
    std::unique_ptr<BenchSystem> system;
};

// Built on the first call and shared by the benchmarks here until the program ends. Whatever one
// of them changes, such as the players or the wide size, stays for the next unless it is put back.
World& world()
{
    static World w;
    return w;
}

// The library may call a benchmark function several times while it settles the iteration count, so
// players are added just once, when the list is empty. The names run from "player a" to "player
// t".
void add_players(World& w)
{
    if (!w.session().users().names().empty())
        return;
    for (int i = 0; i < 20; ++i) {
        std::u16string name = u"player ";
        name += char16_t(u'a' + i);
        w.session().users().create_user(name);
    }
}

void BM_SelectPlayerFrame(benchmark::State& state)
{
    World& w = world();
    add_players(w);
    kr::SelectPlayerScreen screen(*w.system);
    // This update, outside the timing, makes the slots for the players, so the loop measures
    // stable frames alone.
    screen.update();
    for (auto _ : state) {
        screen.update();
        benchmark::DoNotOptimize(screen.slots().size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SelectPlayerFrame);

struct Slot {
    std::u16string name;
    std::string path;
};

// Each pass moves the last map aside and fills a new one in the order of the player list. The
// first pass makes 20 slots; later ones find every name in the old map and move its pointer over,
// so the usual cost is map nodes and path strings, not new slots.
void BM_RebuildNameMap(benchmark::State& state)
{
    World& w = world();
    add_players(w);
    std::map<std::u16string, std::shared_ptr<Slot>> slots;
    for (auto _ : state) {
        std::map<std::u16string, std::shared_ptr<Slot>> old;
        old.swap(slots);
        size_t n = 0;
        for (const std::u16string& name : w.session().users().names()) {
            // The path is built before the look-up, so kept slots pay for it too. Numbers start at
            // 1 because n is raised before use.
            const std::string path = kr::SelectPlayerScreen::slot_path(++n);
            if (auto it = old.find(name); it != old.end()) {
                slots.emplace(name, std::move(it->second));
                old.erase(it);
                continue;
            }
            slots.emplace(name, std::make_shared<Slot>(Slot{name, path}));
        }
        benchmark::DoNotOptimize(slots.size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RebuildNameMap);

// A room of 40 trophies in a grid of 8 by 5, each 100 x 120, all earned, over a 1280 x 960 room.
struct Room {
    // Fills the picture map and writes the layer file into the shared folder, replacing the one
    // from an earlier Room. A control reads both, so the Room has to be complete before the
    // control is made.
    Room()
    {
        std::string xml = "<root>\n  <bg/>\n";
        for (int i = 0; i < 40; ++i) {
            const std::string name = name_of(i);
            // Trophy 39 falls in column 7 and row 4, at 1090; 760. With its 100 x 120 picture it
            // ends at 1190; 880, inside the 1280 x 960 room.
            xml += "  <" + name + " position=\"" + std::to_string(40 + (i % 8) * 150) + "; " +
                   std::to_string(40 + (i / 8) * 180) + "\" deep_level=\"1\"/>\n";
            // The factor gives each trophy its own colour: at i = 39 the channels are 195, 117 and
            // 39, so none overflows into the next. The key has to match the node name, behind the
            // "trophy_room/" prefix.
            pictures->images["trophy_room/" + name] = filled(100, 120, 0xFF000000u | uint32_t(i * 0x050301));
            earned.insert(name);
        }
        xml += "</root>\n";
        testsupport::write_file(world().dir.file("room/layer_positions.xml"), xml);
        pictures->images["trophy_room/bg"] = filled(1280, 960, 0xFF403020u);
    }
    // Two letters count in base 26, which keeps the names unique: 0 gives cup_aa, 25 gives cup_az,
    // 26 gives cup_ba and 39 gives cup_bn.
    static std::string name_of(int i)
    {
        std::string name = "cup_";
        name += char('a' + i / 26);
        name += char('a' + i % 26);
        return name;
    }

    std::shared_ptr<Pictures> pictures = std::make_shared<Pictures>();
    std::set<std::string> earned;
};

// The wide size is set before the control is made, and both directions scale by 0.8 (1024 / 1280
// and 768 / 960), so a 100 x 120 trophy covers 80 x 96 pixels. The Room is declared before the
// control because the control's callback refers to its earned set.
void BM_TrophyRoomScaled(benchmark::State& state)
{
    World& w = world();
    w.app.mWideWidth = 1280;
    w.app.mWideHeight = 960;
    Room room;
    kr::TrophyRoomScreen::TrophyRoomControl control(nullptr, *w.system, {}, room.pictures, w.dir.file("room"),
                                                    [&room]() -> const std::set<std::string>* { return &room.earned; });
    control.set_dimensions({1024, 768});
    Sexy::MemoryImage canvas(1024, 768);
    Sexy::Graphics g(&canvas);
    // After SkipWithError the timed loop does not run, but the function goes on to its end, so the
    // wide size is still reset.
    if (control.items().size() != 40)
        state.SkipWithError("the room does not list its 40 trophies");
    for (auto _ : state) {
        control.draw(g);
        benchmark::DoNotOptimize(canvas.GetBits()[0]);
    }
    state.SetItemsProcessed(state.iterations());
    // The application is shared, so the wide size goes back to 0 for the benchmarks that run
    // later.
    w.app.mWideWidth = w.app.mWideHeight = 0;
}
BENCHMARK(BM_TrophyRoomScaled);

// The control serves here just to build the trophy items from the same room. Its own draw is
// passed over, and the loop draws the background and each item's main renderable directly, so the
// difference from the scaled benchmark is the cost of the mapping and the control's drawing.
void BM_TrophyRoomUnscaledPeer(benchmark::State& state)
{
    World& w = world();
    Room room;
    kr::TrophyRoomScreen::TrophyRoomControl control(nullptr, *w.system, {}, room.pictures, w.dir.file("room"),
                                                    [&room]() -> const std::set<std::string>* { return &room.earned; });
    Sexy::MemoryImage canvas(1024, 768);
    Sexy::Graphics g(&canvas);
    // A plain pointer is enough, since the room's picture map owns the image for the whole run.
    Sexy::Image* background = room.pictures->images["trophy_room/bg"].get();
    for (auto _ : state) {
        g.DrawImage(background, 0, 0);
        for (const kr::TrophyItem& item : control.items())
            item.main->draw(g);
        benchmark::DoNotOptimize(canvas.GetBits()[0]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TrophyRoomUnscaledPeer);

} // namespace
