// The demo's interface panel on its built packages: the strip along the bottom, the corner
// pictures at the window's bottom corners and the menu button with its English text, drawn into a
// window of 1024 by 768 and compared with tests/data/golden/demo_interface_panel.png.
#include "game/gui/engine/InterfaceControl.h"

#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/logic/GameSession.h"

#include "app/ResourceSetup.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/FileReader.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Skin.h"

#include "support/GoldenPicture.h"
#include "tests/game/logic/DemoPackages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace engine = tovak::popcap_game::kr_engine;
using tovak::popcap::PropertyManagerSelecter;

// Answers for nothing but the window's size. 1024 by 768 is also the size given to the panel, the
// canvas and the reference picture, so all of them have to change together.
class Window : public tovak::popcap::GuiHost {
public:
    int width() const override { return 1024; }
    int height() const override { return 768; }
};

TEST(DemoInterface, ThePanelDrawsItsStripCornersAndMenuButton)
{
    // Declared first and so destroyed last: the package reader, the manager and the skin below
    // work on what it mounts.
    logictest::DemoPackages demo{"en"};
    ASSERT_TRUE(demo.mounted());
    auto selecter = std::make_shared<PropertyManagerSelecter>();
    PropertyManagerSelecter::set_instance(selecter);
    selecter->add(tovak::popcap::common_property_manager_id, "xml/properties.xml"); // as the program does
    selecter->add(tovak::popcap::lang_property_manager_id, "xml_en/properties_en.xml");
    Sexy::SetFileReader(tovak::popcap::read_package_file);
    tovak::resources::GroupResourceManager manager;
    manager.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
    manager.register_loader(Sexy::font_type_name(), std::make_shared<Sexy::ResourceFontLoader>());
    // With no loading threads the pictures and fonts are loaded by the thread that asks for them,
    // so the drawing below does not race a loader.
    manager.set_thread_count(0);
    manager.start("", "", 2);
    tovak::popcap::set_group_resource_manager(&manager);
    tovak::popcap::Skin::set_lang_text_file("xml_en/en.xml");
    tovak::popcap::Skin::create(nullptr);
    Window window;
    tovak::popcap::GuiHost::install(&window);
    {
        // The block ends the session, the resources and the game while the host, the skin and the
        // resource manager are still installed.
        tovak::popcap_game::logic::BaseGameSession session;
        auto resources =
            std::make_shared<tovak::popcap_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
        resources->load_descriptions();
        session.set_resources(resources);
        tovak::popcap_game::logic::set_current_game_session(&session);
        auto game = std::make_shared<engine::Ferrowick3Game>();
        session.attach_game(game, false);
        {
            // The panel is given a bare pointer to the game, so its own block makes it go before
            // the game is detached.
            engine::InterfaceControl panel;
            panel.set_game(game.get());
            panel.set_dimensions({1024, 768});
            ASSERT_EQ(panel.spots().size(), 2u);
            auto* button = dynamic_cast<tovak::popcap_game::gui::ButtonWithSpots*>(panel.menu_button().get());
            ASSERT_TRUE(button);
            EXPECT_EQ(button->position(), tovak::math::Point2<int>(1040, 724));

            Sexy::MemoryImage canvas(1024, 768);
            // Fills all 786432 pixels with one opaque colour, so that places the panel leaves
            // unpainted compare equal to the reference as well.
            for (int i = 0; i < 1024 * 768; ++i)
                canvas.GetBits()[i] = 0xFF203040u;
            Sexy::Graphics g(&canvas);
            panel.draw_to(g, 0, 0);
            std::vector<uint32_t> frame(canvas.GetBits(), canvas.GetBits() + 1024 * 768);
            testsupport::expect_matches_reference(frame, 1024, 768, "demo_interface_panel");
        }
        session.detach_game();
        // The global pointer refers to a local object and is cleared before the block destroys the
        // session.
        tovak::popcap_game::logic::set_current_game_session(nullptr);
    }
    // Takes the globals down roughly in the reverse of their setting up: the manager is no longer
    // reachable when it releases its resources, and the package reader goes only after that.
    tovak::popcap::GuiHost::install(nullptr);
    tovak::popcap::Skin::destroy();
    tovak::popcap::Skin::set_lang_text_file("");
    tovak::popcap::set_group_resource_manager(nullptr);
    manager.release_all();
    Sexy::SetFileReader({});
    PropertyManagerSelecter::set_instance(nullptr);
}

} // namespace
