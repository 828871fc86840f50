// The developer tools' import of the current scene from its layered picture: the exporter is a
// fixed program started with the picture's path as its one argument, its output replaces the
// scene's object pictures only once all of it was copied, and every refusal is told in a box.
#include "game/engine/base/data/EngineActions.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/MaterialSceneObject.h"

#include "game/logic/ActionNames.h"
#include "game/logic/GameSession.h"

#include "app/ConfigValue.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceLoader.h"
#include "resources/ResourceLookup.h"
#include "support/GlobalGuard.h"
#include "support/TestSupport.h"
#include "support/engine/game/StandInScenes.h"
#include "win32/Folders.h"
#include "win32/MessageBox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;
using tovak::popcap::PropertyManagerSelecter;

namespace {

class ImportGame : public KestrelRoadGame {
public:
    ScenePtr new_scene(const std::string& name) override
    {
        if (!engine_scenes)
            return std::make_shared<enginetest::StandInScene>(name);
        auto scene = std::make_shared<KestrelRoadScene>(name);
        scene->add_object(std::make_shared<MaterialSceneObject>("door", 0));
        return scene;
    }
    std::string psd_exporter_path() const override { return exporter; }
    std::string exporter;
    bool engine_scenes = false; // the engine's scene with a door, else a stand-in
};

// A picture that counts how often it was asked to read its file again.
struct CountedPicture : tovak::resources::Resource {
    using Resource::Resource;
    void refresh() override { ++refreshes; }
    int refreshes = 0;
};
struct CountedPictures : tovak::resources::ResourceLoader {
    std::shared_ptr<tovak::resources::Resource> create(const std::string& path, const std::string& options) override
    {
        return std::make_shared<CountedPicture>(tovak::BasicStrDup(path), tovak::BasicStrDup(options));
    }
};

// In a fresh work folder, design mode on, the scene "psd_room" current, the boxes recorded and
// answered with `answer`.
struct Import {
    testsupport::TempDir dir;
    std::string previous = win32::current_folder();
    win32::MessageBoxHook previous_hook;
    std::vector<std::string> boxes; // caption ": " text
    int answer = win32::IDYES;
    std::shared_ptr<PropertyManagerSelecter> selecter = std::make_shared<PropertyManagerSelecter>();
    KestrelRoadGameSession session{dir.file("profiles")};
    std::shared_ptr<ImportGame> game = std::make_shared<ImportGame>();
    int restarts = 0;
    logic::PacketActionRegistrator listener{&session.actions_dispatcher()};

    explicit Import(bool engine_scenes = false)
    {
        win32::set_current_folder(dir.path());
        game->engine_scenes = engine_scenes;
        if (engine_scenes) {
            PropertyManagerSelecter::set_instance(selecter);
            testsupport::write_file("xml/levels/psd_room.xml", R"(<root><scenes><psd_room><objects>
                <door object_type="material" position="0; 0" visible="false"/>
                </objects></psd_room></scenes></root>)");
        }
        previous_hook = win32::set_message_box_hook([this](const win32::MessageBoxRequest& request) {
            boxes.push_back(request.caption + ": " + request.text);
            return answer;
        });
        tovak::popcap::application_configuration().set_bool("debug/@design_mode", true);
        tovak::popcap::application_configuration().load_values();
        game->set_autosave_on_scene_change(false);
        game->exporter = dir.file("tools/exporter");
        session.attach_game(game, false);
        listener.add(ids::restart_current_scene, [this](const logic::BaseAction&) { ++restarts; });
        game->select_start_scene("psd_room");
        game->update(0);
    }
    ~Import()
    {
        session.detach_game();
        if (game->engine_scenes)
            PropertyManagerSelecter::set_instance(nullptr);
        tovak::popcap::application_configuration().set_bool("debug/@design_mode", false);
        tovak::popcap::application_configuration().load_values();
        win32::set_message_box_hook(previous_hook);
        win32::set_current_folder(previous);
    }
    // The exporter writes two pictures, one in a sub-folder, and notes its arguments.
    void write_exporter(const std::string& body = "mkdir -p psd_scenes/psd_room/layers\n"
                                                  "echo a > psd_scenes/psd_room/a.png\n"
                                                  "echo b > psd_scenes/psd_room/layers/b.png\n"
                                                  "printf '%s|' \"$@\" > args.txt\n")
    {
        testsupport::write_file(game->exporter, "#!/bin/sh\n" + body);
        ::chmod(game->exporter.c_str(), 0755);
    }
    void run(bool keep_layout = false)
    {
        session.actions_dispatcher().dispatch(FlagAction(ids::import_scene_from_psd, keep_layout));
    }
    std::string door(const char* attribute) const
    {
        auto node = selecter->manager("psd_room")->find("root/scenes/psd_room/objects/door");
        auto property = node ? node->find_property(attribute) : nullptr;
        return property ? property->value().str() : "<none>";
    }
};

} // namespace

TEST(SceneImport, TheExportedPicturesReplaceTheScenesAndTheSceneStartsAgain)
{
    Import f;
    testsupport::write_file("psd_scenes/psd_room.psd", "layers");
    testsupport::write_file("data/objects/psd_room/a.png", "old");
    f.write_exporter();
    const auto before = f.game->current_scene();
    f.run();
    EXPECT_EQ(f.boxes, std::vector<std::string>{"Import from PSD: Перечитать из psd_scenes/psd_room.psd"});
    EXPECT_EQ(testsupport::read_file("args.txt"), "psd_scenes/psd_room.psd|");
    EXPECT_EQ(testsupport::read_file("data/objects/psd_room/a.png"), "a\n");
    EXPECT_EQ(testsupport::read_file("data/objects/psd_room/layers/b.png"), "b\n");
    EXPECT_FALSE(testsupport::exists("psd_scenes/psd_room"));
    EXPECT_TRUE(testsupport::exists("psd_scenes/psd_room.psd"));
    EXPECT_EQ(f.restarts, 1);
    ASSERT_TRUE(f.game->current_scene());
    EXPECT_NE(f.game->current_scene(), before); // made anew
}

// Once the export is in the scene's folder the loaded pictures are read again, and the scene made
// anew takes the exported layer positions, here keeping its objects' layout flags.
TEST(SceneImport, LoadedPicturesAreReadAgainAndTheNewSceneTakesTheExportedLayers)
{
    tovak::resources::GroupResourceManager manager;
    manager.register_loader(tovak::BasicStrDup(std::string("img")), std::make_shared<CountedPictures>());
    tovak::popcap::set_group_resource_manager(&manager);
    testsupport::OnScopeExit forget([] { tovak::popcap::set_group_resource_manager(nullptr); });
    const auto picture = std::dynamic_pointer_cast<CountedPicture>(
        manager.load(tovak::BasicStrDup(std::string("img")), "data/objects/psd_room/a.png", ""));
    ASSERT_TRUE(picture);

    Import f(true);
    testsupport::write_file("psd_scenes/psd_room.psd", "layers");
    f.write_exporter("mkdir -p psd_scenes/psd_room\n"
                     "echo a > psd_scenes/psd_room/a.png\n"
                     "echo '<root><door position=\"7; 8\" visible=\"true\"/></root>'"
                     " > psd_scenes/psd_room/layer_positions.xml\n");
    f.run(true);
    EXPECT_EQ(f.restarts, 1);
    EXPECT_EQ(picture->refreshes, 1);
    EXPECT_EQ(f.door("position"), "7; 8");
    EXPECT_EQ(f.door("visible"), "false"); // a layout flag, kept
}

TEST(SceneImport, MissingFilesAndANoAreToldAndChangeNothing)
{
    struct Case {
        bool picture, exporter;
        int answer;
        const char* box;
    } cases[] = {
        {false, true, win32::IDYES, "Import from PSD: Исходный файл не найден: psd_scenes/psd_room.psd"},
        {true, false, win32::IDYES, "Import from PSD: Экспортер не найден: "},
        {true, true, win32::IDNO, "Import from PSD: Перечитать из psd_scenes/psd_room.psd"},
        {true, true, win32::NO_ANSWER, "Import from PSD: Перечитать из psd_scenes/psd_room.psd"},
    };
    for (const Case& c : cases) {
        Import f;
        f.answer = c.answer;
        if (c.picture)
            testsupport::write_file("psd_scenes/psd_room.psd", "layers");
        if (c.exporter)
            f.write_exporter();
        f.run();
        ASSERT_EQ(f.boxes.size(), 1u) << c.box;
        EXPECT_EQ(f.boxes[0].rfind(c.box, 0), 0u) << f.boxes[0];
        EXPECT_FALSE(testsupport::exists("args.txt")) << c.box;
        EXPECT_EQ(f.restarts, 0) << c.box;
    }
}

// A copy that fails keeps what the exporter wrote, tells it, and the scene goes on as it was.
TEST(SceneImport, AFailedCopyKeepsTheExportAndIsTold)
{
    Import f;
    testsupport::write_file("psd_scenes/psd_room.psd", "layers");
    testsupport::write_file("data/objects/psd_room/layers", "a file where the sub-folder goes");
    f.write_exporter();
    f.run();
    ASSERT_EQ(f.boxes.size(), 2u);
    EXPECT_EQ(f.boxes[1], "Import from PSD: Не удалось скопировать psd_scenes/psd_room в data/objects/psd_room");
    EXPECT_TRUE(testsupport::exists("psd_scenes/psd_room/layers/b.png"));
    EXPECT_EQ(f.restarts, 0);

    // An exporter that writes nothing leaves no folder to copy: the same box, no restart.
    std::filesystem::remove_all("psd_scenes/psd_room");
    f.boxes.clear();
    f.write_exporter("exit 0\n");
    f.run();
    ASSERT_EQ(f.boxes.size(), 2u);
    EXPECT_EQ(f.boxes[1], "Import from PSD: Не удалось скопировать psd_scenes/psd_room в data/objects/psd_room");
    EXPECT_EQ(f.restarts, 0);
}

// Outside design mode, and for a scene whose name is no plain file name, nothing is asked or run.
TEST(SceneImport, OnlyInDesignModeAndOnlyForAPlainSceneName)
{
    Import f;
    testsupport::write_file("psd_scenes/psd_room.psd", "layers");
    f.write_exporter();
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", false);
    tovak::popcap::application_configuration().load_values();
    f.run();
    EXPECT_TRUE(f.boxes.empty());

    tovak::popcap::application_configuration().set_bool("debug/@design_mode", true);
    tovak::popcap::application_configuration().load_values();
    testsupport::write_file("psd_scenes/...psd", "layers");
    f.session.actions_dispatcher().dispatch(logic::CustomActionEvent([] {
        NamedProperties change(tovak::BasicStrDup(std::string("change_scene")));
        change.set_text(tovak::BasicStrDup(std::string("name")), "..");
        change.set_text(tovak::BasicStrDup(std::string("start_new")), "true");
        return change;
    }()));
    f.game->update(0);
    ASSERT_EQ(f.game->current_scene()->name(), "..");
    const std::string log = testsupport::log_of([&] { f.run(); });
    EXPECT_TRUE(f.boxes.empty());
    EXPECT_FALSE(testsupport::exists("args.txt"));
    EXPECT_NE(log.find("refused to import the scene \"..\""), std::string::npos) << log;
}
