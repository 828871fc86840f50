// The pictures a scene's scripts make, which no object of the scene names: learned as the scripts
// load them, and loaded with the scene's visible objects at the next entries.
#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/scripting/LuaRenderableWrapperBase.h"

#include "resources/GroupResourceManager.h"
#include "support/HeldPictureLoader.h"
#include "support/TestSupport.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

namespace {

namespace kr = tovak::popcap_game::kr_engine;
using tovak::BasicStrDup;

// A work folder holding the hall's pictures, the scene made anew for every start.
struct HallFolder {
    HallFolder()
    {
        win32::set_current_folder(dir.path());
        testsupport::write_file(dir.file("data/objects/hall/hall_back.png"), "x");
        testsupport::write_file(dir.file("data/objects/hall/effects/glow.png"), "x");
    }
    ~HallFolder() { win32::set_current_folder(previous); }

    std::shared_ptr<kr::KestrelRoadScene> scene() const
    {
        auto scene = std::make_shared<kr::KestrelRoadScene>("hall");
        scene->add_object(std::make_shared<kr::SceneResourcesObject>());
        return scene;
    }

    std::string previous = win32::current_folder();
    testsupport::TempDir dir;
};

bool holds_glow(const tovak::resources::Group& group)
{
    for (const auto& desc : group.resources())
        if (desc.type.str() == "img" && desc.path.str().ends_with("effects/glow"))
            return true;
    return false;
}

} // namespace

// A first start loads the script's glow on the main thread as the script asks for it; the state
// file keeps what the scene's scripts group learned, and at the next start the glow is among the
// hall's visible objects, held on the loading threads while the frames go on, so that the script's
// renderable then loads nothing on the main thread.
TEST(SceneScriptPictures, AScriptsPictureLoadsWithTheVisibleObjectsOnceLearned)
{
    HallFolder hall;
    const std::string state = hall.dir.file("grm.dat");
    const BasicStrDup visible(kr::resource_group_name("hall", kr::visible_objects_resources));
    {
        testsupport::HeldPictureResources first(0, state);
        first.loader->release();
        const auto scene = hall.scene();
        kr::define_resource_groups(*scene);
        EXPECT_FALSE(holds_glow(*first.grm.get_group(visible)));
        kr::LuaRenderableWrapper glow(scene.get(), "effects/glow");
        glow.create_renderable();
        EXPECT_EQ(first.loader->main_thread_loads(), 1);
        first.grm.save_state();
    }
    testsupport::HeldPictureResources next(4, state);
    const auto scene = hall.scene();
    kr::define_resource_groups(*scene);
    ASSERT_TRUE(holds_glow(*next.grm.get_group(visible)));
    next.grm.wait_for(visible);
    next.grm.flush_waits();
    EXPECT_TRUE(testsupport::frames_go_on_while_held(*next.loader, 1, [] {}));
    next.loader->release();
    ASSERT_TRUE(testsupport::eventually([&] { return next.grm.is_waiting_done(); }));
    kr::LuaRenderableWrapper glow(scene.get(), "effects/glow");
    glow.create_renderable();
    EXPECT_EQ(next.loader->main_thread_loads(), 0);
    EXPECT_FALSE(next.loader->overran());
}
