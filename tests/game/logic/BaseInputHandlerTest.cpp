// The base input handler: moves reach mouse_move only for a new position, and attaching announces
// the handler to the in-game screen.
#include "game/logic/BaseInputHandler.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Constants.h"
#include "game/logic/GameSession.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace tovak::popcap_game;
using Point = tovak::math::Point2<int>;

// Stores the position and the handled flag of each move that gets through, so a test can see which
// were filtered out.
struct MoveRecorder : logic::BaseInputHandler {
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    const char* class_name() const override { return "class MoveRecorder"; }
    void mouse_move(bool handled) override { moves.push_back({current_position(), handled}); }
    void mouse_down(bool) override {}
    void mouse_up(bool) override {}
    std::vector<std::pair<Point, bool>> moves;
};

struct EmptyGame : logic::BaseGame {
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    const char* class_name() const override { return "class EmptyGame"; }
};

struct EmptyScene : logic::BaseScene {
    const char* class_name() const override { return "class EmptyScene"; }
};

TEST(BaseInputHandler, OnlyANewPositionReachesMouseMoveAndTheFirstOriginDoes)
{
    MoveRecorder handler;
    // The first position is delivered even though it is the origin, so a handler cannot take (0,
    // 0) to mean that nothing has changed yet.
    handler.set_cursor_position(Point(0, 0), false);
    handler.set_cursor_position(Point(0, 0), true);
    handler.set_cursor_position(Point(3, 0), true);
    handler.set_cursor_position(Point(3, 0), false);
    // Of the four calls the first and third get through. The second and fourth repeat the position
    // and differ only in the handled flag, which does not make a move new.
    ASSERT_EQ(handler.moves.size(), 2u);
    EXPECT_EQ(handler.moves[0], std::make_pair(Point(0, 0), false));
    EXPECT_EQ(handler.moves[1], std::make_pair(Point(3, 0), true));
    EXPECT_EQ(handler.delivered_position(), Point(3, 0));

    Point p(1, 1); // the touch and key operations do nothing by default
    handler.touch_down(1, p, false, true);
    handler.touch_move(1, p, false);
    handler.touch_up(1, p, false);
    handler.key_down(13);
    handler.key_up(13);
    EXPECT_EQ(handler.moves.size(), 2u);
}

TEST(BaseInputHandler, AttachAndDetachAnnounceTheHandler)
{
    logic::BaseGameSession session;
    std::vector<std::pair<bool, logic::BaseInputHandler*>> seen;
    // Declared after the session and the list, so it is destroyed first and disconnects while the
    // dispatcher still exists.
    logic::PacketActionRegistrator connections(&session.actions_dispatcher());
    connections.add(ids::attach_input_handler, [&](const logic::BaseAction& a) {
        seen.emplace_back(true, static_cast<const logic::InputHandlerAction&>(a).handler);
    });
    connections.add(ids::detach_input_handler, [&](const logic::BaseAction& a) {
        seen.emplace_back(false, static_cast<const logic::InputHandlerAction&>(a).handler);
    });
    auto game = std::make_shared<EmptyGame>();
    auto scene = std::make_shared<EmptyScene>();
    auto handler = std::make_shared<MoveRecorder>();
    scene->add_object(handler);
    game->add_game_object(scene);
    // The handler is announced although it is attached only indirectly, as an object of a scene of
    // the game. Detaching the game announces it again with the other action.
    session.attach_game(game, false);
    session.detach_game();
    ASSERT_EQ(seen.size(), 2u);
    // The cast gives the pair the element type of the list; the shared pointer itself holds the
    // derived type.
    EXPECT_EQ(seen[0], std::make_pair(true, static_cast<logic::BaseInputHandler*>(handler.get())));
    EXPECT_EQ(seen[1], std::make_pair(false, static_cast<logic::BaseInputHandler*>(handler.get())));
}

} // namespace
