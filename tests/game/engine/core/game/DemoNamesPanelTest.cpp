// The demo's names to find on its built packages, as the program shows them: the engine's game
// lays the cellar's names out as a row on the band and glides them together when one is found; the
// sibling title's game lays them out as a grid that keeps a found name, greyed, in its cell. Both
// panels are drawn alone and compared with tests/data/golden/objects_by_name_row.png and
// objects_by_name_grid.png.
#include "game/engine/actions/ActionLists.h"
#include "game/engine/core/EngineStartup.h"
#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/Ferrowick3NecessaryObjectsByNameControl.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/ActionNames.h"

#include "app/ResourceSetup.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/FileReader.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Skin.h"

#include "support/GoldenPicture.h"
#include "support/TestSupport.h"
#include "support/engine/vocabulary/LayerHost.h"
#include "tests/game/logic/DemoPackages.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
namespace ids = tovak::popcap_game::ids;
using tovak::popcap::PropertyManagerSelecter;

namespace {

template <class Game>
struct NamesPlay {
    explicit NamesPlay(const char* level_set) : level_set(level_set)
    {
        PropertyManagerSelecter::set_instance(selecter);
        selecter->add(tovak::popcap::common_property_manager_id, "xml/properties.xml"); // as the program does
        selecter->add(tovak::popcap::lang_property_manager_id, "xml_en/properties_en.xml");
        install_action_runtime_hooks();
        register_templates_property_manager();
        Sexy::SetFileReader(tovak::popcap::read_package_file);
        manager.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
        manager.register_loader(Sexy::font_type_name(), std::make_shared<Sexy::ResourceFontLoader>());
        manager.register_loader(tovak::popcap::animation_type_name(),
                                std::make_shared<tovak::popcap::ResourceA3dLoader>());
        manager.set_thread_count(0);
        manager.start("", "", 2);
        tovak::popcap::set_group_resource_manager(&manager);
        NecessaryObjectsByNameSceneObject::set_random_source([n = 0u]() mutable { return int(n++ * 7919u); });
        tovak::popcap::Skin::set_lang_text_file("xml_en/en.xml");
        tovak::popcap::Skin::create(nullptr);
        resources->load_descriptions();
        session.set_resources(resources);
        logic::set_current_game_session(&session);
        session.set_user(user);
    }
    ~NamesPlay()
    {
        session.detach_game();
        logic::set_current_game_session(nullptr);
        NecessaryObjectsByNameSceneObject::set_random_source(nullptr);
        tovak::popcap::set_group_resource_manager(nullptr);
        manager.release_all();
        Sexy::SetFileReader({});
        clear_custom_action_readers();
        tovak::popcap::Skin::destroy();
        tovak::popcap::Skin::set_lang_text_file("");
        PropertyManagerSelecter::set_instance(nullptr);
    }
    bool start()
    {
        game->set_autosave_on_scene_change(false);
        if (!game->init(level_set) || !game->select_start_scene("cellar"))
            return false;
        session.attach_game(game, false);
        step();
        step();
        step();
        return scene() && scene()->name() == "cellar" && list() && list()->panel();
    }
    std::shared_ptr<KestrelRoadScene> scene() const
    {
        return std::dynamic_pointer_cast<KestrelRoadScene>(game->current_scene());
    }
    std::shared_ptr<NecessaryObjectsByNameSceneObject> list() const { return find_necessary_objects_by_name(*scene()); }
    void step(float dt = 0.01f)
    {
        game->update(dt);
        screen.update(dt);
    }
    KestrelRoadSceneInputHandler* handler() const
    {
        for (auto* h : screen.input_handlers())
            if (auto* engine = dynamic_cast<KestrelRoadSceneInputHandler*>(h))
                return engine;
        return nullptr;
    }
    bool click(const std::shared_ptr<MaterialSceneObject>& object)
    {
        if (!object->renderable() || !handler())
            return false;
        const auto at = object->renderable()->int_position();
        const auto size = object->renderable()->dimensions();
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const tovak::math::Point2<int> p{at.x() + x, at.y() + y};
                if (KestrelRoadSceneInputHandler::hit_test(*scene(), p, nullptr, false) == object) {
                    handler()->set_cursor_position(p, false);
                    handler()->mouse_down(false);
                    handler()->set_cursor_position(p, false);
                    handler()->mouse_up(false);
                    return true;
                }
            }
        return false;
    }
    std::vector<uint32_t> draw_panel(int& w, int& h)
    {
        NecessaryObjectsByNameControl& panel = *list()->panel();
        w = panel.dimensions().width();
        h = panel.dimensions().height();
        Sexy::MemoryImage canvas(w, h);
        std::fill(canvas.GetBits(), canvas.GetBits() + w * h, 0xFF3A2212u); // the shelf below the band
        Sexy::Graphics g(&canvas);
        panel.draw(g);
        return {canvas.GetBits(), canvas.GetBits() + w * h};
    }

    const char* level_set;
    logictest::DemoPackages demo{"en"};
    std::shared_ptr<PropertyManagerSelecter> selecter = std::make_shared<PropertyManagerSelecter>();
    tovak::resources::GroupResourceManager manager;
    std::shared_ptr<tovak::popcap_game::GameResources> resources =
        std::make_shared<tovak::popcap_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
    testsupport::TempDir profiles;
    KestrelRoadGameSession session{profiles.path()};
    std::shared_ptr<logic::User> user = std::make_shared<logic::User>(u"Tester", "1");
    enginetest::LayerHost screen{session.actions_dispatcher()};
    std::shared_ptr<Game> game = std::make_shared<Game>();
};

} // namespace

TEST(DemoNamesPanel, TheCellarsRowGlidesTogetherWhenTheBottleIsFound)
{
    NamesPlay<KestrelRoadGame> c("kr_engine");
    ASSERT_TRUE(c.demo.mounted());
    ASSERT_TRUE(c.start());
    NecessaryObjectsByNameControl& panel = *c.list()->panel();
    EXPECT_EQ(panel.position(), tovak::math::Point2<int>(320, 708));
    ASSERT_TRUE(panel.background());
    ASSERT_TRUE(panel.font());
    int w = 0, h = 0;
    c.draw_panel(w, h);
    ASSERT_EQ(panel.slot_count(), c.list()->entry_count());
    ASSERT_GE(panel.slot_count(), 2u);
    for (int frame = 0; frame < 100; ++frame)
        c.step(); // the titles glide in and settle
    // The bottle, or the first listed object when the draws left it out.
    std::shared_ptr<ItemByNameSceneObject> found = c.list()->entry(0);
    for (const auto& e : c.list()->entries())
        if (e->name() == "bottle")
            found = e;
    const int at = panel.slot_index_of(*found);
    ASSERT_GE(at, 0);
    std::vector<std::shared_ptr<tovak::popcap_game::BaseRenderable>> added;
    logic::PacketActionRegistrator listener(&c.session.actions_dispatcher());
    listener.add(ids::add_renderable, [&](const logic::BaseAction& a) {
        added.push_back(static_cast<const RenderableAction&>(a).renderable);
    });
    ASSERT_TRUE(c.click(found));
    // It burns out in fog: the demo's burn-out animation with puffs over its shape.
    BurnOutTakeItemByNameRenderable* burn = nullptr;
    for (const auto& r : added)
        if (auto* b = dynamic_cast<BurnOutTakeItemByNameRenderable*>(r.get()))
            burn = b;
    ASSERT_TRUE(burn);
    EXPECT_TRUE(burn->animation());
    EXPECT_FALSE(burn->puffs().empty());
    for (int frame = 0; frame < 200 && found->owner(); ++frame)
        c.step(0.05f);
    EXPECT_FALSE(found->owner()); // burnt out and gone
    c.draw_panel(w, h);           // the row is laid out again
    EXPECT_EQ(panel.slot_index_of(*found), -1);
    for (int frame = 0; frame < 2; ++frame)
        c.step(0.032f); // a fifth of the way
    std::vector<uint32_t> frame = c.draw_panel(w, h);
    bool gliding = false;
    for (size_t i = 0; i < panel.slot_count(); ++i)
        gliding = gliding || panel.slot_at(i)->position().x() != panel.target_at(i).x;
    EXPECT_TRUE(gliding);
    testsupport::expect_matches_reference(frame, w, h, "objects_by_name_row");
}

TEST(DemoNamesPanel, TheSiblingTitlesGridKeepsAFoundNameGreyInItsCell)
{
    NamesPlay<Ferrowick3Game> c("kr_engine");
    ASSERT_TRUE(c.demo.mounted());
    ASSERT_TRUE(c.start());
    auto* grid = dynamic_cast<Ferrowick3NecessaryObjectsByNameControl*>(c.list()->panel().get());
    ASSERT_TRUE(grid);
    int w = 0, h = 0;
    c.draw_panel(w, h);
    ASSERT_GE(grid->slot_count(), 2u);
    std::shared_ptr<ItemByNameSceneObject> found = c.list()->entry(0);
    // Taken as a click takes it (the sibling title's cellar also judges presses for its miss-click
    // penalty, which the press through the input handler would bring in).
    c.session.actions_dispatcher().dispatch(make_click_takeable_object_action(found));
    for (int frame = 0; frame < 200 && found->owner(); ++frame)
        c.step(0.05f);
    EXPECT_FALSE(found->owner());
    c.draw_panel(w, h);
    c.step();
    std::vector<uint32_t> frame = c.draw_panel(w, h);
    EXPECT_EQ(grid->taken_slots().count(found->name()), 1u);
    testsupport::expect_matches_reference(frame, w, h, "objects_by_name_grid");
}
