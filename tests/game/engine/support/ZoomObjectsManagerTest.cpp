// The close-up views a scene opens over itself.
#include "game/engine/support/ZoomObjectsManager.h"

#include "game/engine/base/data/Screen.h"
#include "game/logic/Actions.h"
#include "game/logic/GameObjects.h"
#include "support/engine/objects/ObjectsHarness.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/PushButtons.h"
#include "tovak/popcap/gui/Tooltip.h"

#include <gtest/gtest.h>

using namespace objectstest;
namespace gui = tovak::popcap;

namespace {

// These paths name nodes of the scene built by Views, and the manager keys its open views by the
// same text, so a test can look a view up with the path it passed to zoom.
const std::string letter = "root/scenes/s1/objects/letter";
const std::string note = "root/scenes/s1/objects/note";

// A scene with two zoom nodes, a content factory that makes a 100 × 60 content for "static_text",
// and a record of the game screen's "attach_control" and "set_cursor".
struct Views {
    explicit Views(bool with_factory = true)
        : h("<root><common><tooltips><zoomable_object close_button_right_offset=\"-12; 4\"/></tooltips></common>"
            "<scenes><s1><objects><letter content_type=\"static_text\" fader=\"true\" allow_hint=\"true\"/>"
            "<note content_type=\"static_text\"/><empty content_type=\"unknown\"/></objects></s1></scenes></root>",
            "s1",
            "<root><common><tooltips><zoomable_object close_button_right_offset=\"-12; 4\"/></tooltips></common>"
            "</root>"),
          manager(h.scene.get()), registrator(&h.dispatcher())
    {
        // With false the game gets no content factory at all, which is a different case from a
        // factory that has no creator for the node's content type.
        if (with_factory) {
            auto factory = std::make_shared<BaseZoomedContentFactory>();
            // The creator and both handlers below keep a pointer to this object, so a Views has to
            // stay where it was built. The tests hold it only as a local variable.
            factory->register_creator("static_text", [this](gui::PopCapPropertyHolder& node) {
                created.push_back(node.path().str());
                auto content = std::make_shared<gui::Control>();
                content->set_dimensions({100, 60});
                return content;
            });
            h.game->add_game_object(factory);
        }
        // The cast is unchecked and relies on the registered id: the handler runs only for
        // attach_control, whose action carries the control. A veil is written down as "attach
        // 1280x768 0 0", that is size, host and order.
        registrator.add(logic::actions::attach_control(), [this](const logic::BaseAction& a) {
            const auto& attach = static_cast<const AttachControlAction&>(a);
            events.push_back("attach " + std::to_string(attach.control->dimensions().width()) + "x" +
                             std::to_string(attach.control->dimensions().height()) + " " + std::to_string(attach.host) +
                             " " + std::to_string(attach.order));
        });
        registrator.add(logic::actions::set_cursor(), [this](const logic::BaseAction& a) {
            events.push_back("cursor " + static_cast<const SetCursorEvent&>(a).cursor);
        });
        // These sizes come back as the size of the veil, which covers the whole screen.
        screen.initial_width = 1280;
        screen.initial_height = 768;
        set_screen_metrics_override(&screen);
    }
    // The override was given the address of a member, so it is taken off before that member dies.
    ~Views() { set_screen_metrics_override(nullptr); }

    // The harness comes first because the manager and the registrator are built from it. Members
    // are destroyed in reverse, so both are gone before the scene and the dispatcher they use.
    Harness h;
    ZoomObjectsManager manager;
    logic::PacketActionRegistrator registrator;
    ScreenMetrics screen;
    std::vector<std::string> created, events;
};

} // namespace

TEST(ZoomObjects, AViewWithAVeilIsAttachedUnderItsFrame)
{
    Views v;
    v.manager.zoom(letter);
    ASSERT_EQ(v.manager.zoomed().size(), 1u);
    EXPECT_EQ(v.created, std::vector<std::string>{letter});
    const auto& view = *v.manager.zoomed().at(letter);
    ASSERT_TRUE(view.fader);
    // The frame is measured on the view itself, so the expected text does not depend on how much
    // is added round the 100 × 60 content.
    const std::string frame =
        std::to_string(view.tooltip->dimensions().width()) + "x" + std::to_string(view.tooltip->dimensions().height());
    // Veil and frame have the same host and order, both 0, so the sequence of the two attach
    // events is what this record shows of their stacking.
    EXPECT_EQ(v.events, (std::vector<std::string>{"attach 1280x768 0 0", "cursor normal", "attach " + frame + " 0 0"}));
    // The offset "-12; 4" counts x from the right edge of the frame and y from its top.
    EXPECT_EQ(view.close_button->position(), tovak::math::Point2<int>(view.tooltip->dimensions().width() - 12, 4));
    EXPECT_TRUE(v.manager.all_allow_hint());

    v.events.clear();
    v.manager.zoom(note);
    EXPECT_EQ(v.events.size(), 2u); // no veil
    EXPECT_FALSE(v.manager.zoomed().at(note)->fader);
    // The node of note has no allow_hint, and one such view is enough to turn the answer false
    // although letter still allows hints.
    EXPECT_FALSE(v.manager.all_allow_hint());
}

TEST(ZoomObjects, AClickOnTheVeilClosesTheViewAtTheNextUpdate)
{
    Views v;
    v.manager.zoom(letter);
    // The test's own pointer keeps the veil alive after its view is closed, so it can be sent
    // another press further down.
    std::shared_ptr<FaderControl> fader = v.manager.zoomed().at(letter)->fader;
    gui::Input input;
    const gui::SelectPressEvent press(input, false, -1);
    EXPECT_TRUE(fader->wants_event(press).interested);
    EXPECT_TRUE(fader->process_event(press).handled); // nothing below gets it
    EXPECT_EQ(v.manager.zoomed().size(), 1u);         // not inside the click
    v.manager.update(0);
    EXPECT_TRUE(v.manager.zoomed().empty());

    // A press that something else has already handled is not claimed again by the veil.
    const gui::SelectPressEvent handled_before(input, false, -1);
    handled_before.set_handled(1);
    EXPECT_FALSE(fader->process_event(handled_before).handled);
}

TEST(ZoomObjects, ClosingIsQueuedAndOnePathKeepsOneView)
{
    Views v;
    v.manager.zoom(letter);
    v.manager.zoom(letter);
    EXPECT_EQ(v.manager.zoomed().size(), 1u);
    v.manager.hide_all();
    v.manager.zoom(letter); // the hide queued before still closes it
    v.manager.update(0);
    EXPECT_TRUE(v.manager.zoomed().empty());
    v.manager.request_close(note); // not open: harmless
    v.manager.update(0);

    v.manager.zoom(letter);
    v.manager.zoom(note);
    // Unlike hide_all, clear empties the list at once, with no update in between. With no view
    // open the hint question is answered true.
    v.manager.clear();
    EXPECT_TRUE(v.manager.zoomed().empty());
    EXPECT_TRUE(v.manager.all_allow_hint());
}

TEST(ZoomObjects, NoFactoryOrNoContentOpensNothing)
{
    Views without(false);
    without.manager.zoom(letter);
    EXPECT_TRUE(without.manager.zoomed().empty());
    EXPECT_TRUE(without.events.empty());

    Views v;
    // The first node exists but has a content type without a creator; the second path has no node.
    // In both cases even the cursor stays untouched.
    v.manager.zoom("root/scenes/s1/objects/empty");
    v.manager.zoom("root/scenes/s1/objects/missing");
    EXPECT_TRUE(v.manager.zoomed().empty());
    EXPECT_TRUE(v.events.empty());
}

TEST(ZoomObjects, AnEditedAllowHintReachesTheOpenViewOnly)
{
    Views v;
    // A second holder on the same node plays the editor: what it writes has to reach the view
    // through the shared property.
    gui::PopCapPropertyHolder editor(letter, "s1");
    v.manager.zoom(letter);
    // A weak pointer, so that the test does not itself keep the view alive and expired() shows
    // that the manager has let go of it.
    std::weak_ptr<ZoomObjectsManager::ZoomedObject> first = v.manager.zoomed().at(letter);
    editor.get_property("allow_hint", "", {})->set_value("false");
    EXPECT_FALSE(first.lock()->allow_hint);
    EXPECT_FALSE(v.manager.all_allow_hint());

    v.manager.request_close(letter);
    v.manager.update(0);
    ASSERT_TRUE(first.expired());
    editor.get_property("allow_hint", "", {})->set_value("true"); // the closed view's updater writes nothing
    EXPECT_TRUE(v.manager.all_allow_hint());

    // A view opened again follows the node; the closed one's updater still writes nowhere.
    v.manager.zoom(letter);
    // The edit above left the node at true, so a new view starts from the node's present value and
    // not from that of the view closed before.
    EXPECT_TRUE(v.manager.zoomed().at(letter)->allow_hint);
    editor.get_property("allow_hint", "", {})->set_value("false");
    EXPECT_FALSE(v.manager.zoomed().at(letter)->allow_hint);
    v.manager.clear();
    editor.get_property("allow_hint", "", {})->set_value("true");
    EXPECT_TRUE(v.manager.all_allow_hint());
}
