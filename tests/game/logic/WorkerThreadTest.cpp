#include "TestObjects.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace logictest;

namespace {

// Counts the actions it hears while attached, like the engine's scene objects do.
class Listener : public BaseGameObject {
public:
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    void attach() override
    {
        registrator = std::make_unique<PacketActionRegistrator>(&actions_dispatcher());
        registrator->add(ActionId("tick"), [this](const BaseAction&) { ++heard; });
    }
    void detach() override { registrator.reset(); }
    void update(float) override { ++updates; }
    std::unique_ptr<PacketActionRegistrator> registrator;
    int heard = 0;
    int updates = 0;
};

} // namespace

// A scene change on a worker: it removes and adds game objects and fires actions on the session's
// bus while the main thread keeps running frames and firing actions of its own.
TEST(WorkerThread, ChangesTheTreeAndFiresBesideTheMainThread)
{
    testsupport::TempDir dir;
    tovak::popcap_game::kr_engine::KestrelRoadGameSession session(dir.path());
    auto game = std::make_shared<BaseGame>();
    auto scene = std::make_shared<BaseScene>("s");
    game->add_game_object(scene);
    session.attach_game(game, false);
    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    std::thread worker([&] {
        while (frames.load() == 0) // start beside a running main loop
            std::this_thread::yield();
        for (int i = 0; i < 300; ++i) {
            auto listener = std::make_shared<Listener>();
            game->add_game_object(listener);
            scene->add_object(std::make_shared<LoggedObject>("w"));
            session.actions_dispatcher().dispatch(BaseAction(ActionId("tick")));
            game->remove_game_object(listener.get());
            scene->remove_object(scene->object_at(0).get());
        }
        stop = true;
    });
    while (!stop) {
        session.update(0.016f);
        game->update(0.016f);
        session.actions_dispatcher().dispatch(BaseAction(ActionId("tick")));
        ++frames;
    }
    worker.join();
    EXPECT_EQ(game->game_objects_count(), 1u);
    EXPECT_EQ(scene->objects_count(), 0u);
    EXPECT_FALSE(session.actions_dispatcher().has_entry(ActionId("tick")));
    EXPECT_GT(frames, 0);
}
