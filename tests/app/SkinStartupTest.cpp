// The skins made by the start-up steps over the demo title's packages, with the application's
// group resource manager loading what the skin asks for on demand.
#include "support/DataHome.h"
#include "support/TestSupport.h"

#include "app/App.h"
#include "app/Startup.h"

#include "paklib/PakInterface.h"
#include "tovak/popcap/AnimationData.h"
#include "tovak/popcap/Particles.h"
#include "tovak/popcap/gui/ResourceManager.h"
#include "tovak/popcap/gui/Skin.h"

#include "sexy/FileReader.h"
#include "sexy/Font.h"
#include "sexy/Image.h"
#include "sexy/ImageFontData.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tovak::popcap;

namespace {

class HeadlessApp : public App {
public:
    HeadlessApp() { mWindowDriverName = "headless"; }
    bool should_quit() override { return true; }
};

} // namespace

TEST(SkinStartup, DemoSkinServesImagesAndFontsByPathOnDemand)
{
    testsupport::TempDir dir;
    const std::string previous_folder = win32::current_folder();
    testsupport::DataHome data_home(dir.file("home"));
    {
        paklib::PakInterface packages;
        const std::string demo = std::string(VELMORA_BUILD_DIR) + "/app/packages/";
        for (const char* name : {"xml.pak", "xml_de.pak", "data.pak"})
            ASSERT_TRUE(packages.mount_archive(demo + name)) << name;

        HeadlessApp app;
        win32::set_current_folder(dir.path());
        app.InitResourceManager();
        app.InitResourceLoaders();
        ResourceManager resources(&app);
        Skin::set_load_on_demand(true);
        create_skins(resources, "de", 1280, 768);

        Skin& skin = *Skin::instance();
        EXPECT_EQ(skin.value("root/app/@title"), L"Velmora: Der Uhrwerkgarten");
        EXPECT_EQ(Skin::common()->string_value("root/menu/button", "path"), "gui/common/button");
        EXPECT_EQ(Skin::common()->dimensions("root/menu/button").x(), 96);

        auto button = skin.image_by_path("data/gui/common/button");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetWidth(), 96);
        EXPECT_EQ(skin.image_by_path("data/gui/common/button"), button);
        auto font = skin.font_by_path("data\\Fonts\\Main.txt");
        ASSERT_NE(font, nullptr);
        // The packaged description's line height (the font has no scale).
        EXPECT_EQ(font->GetHeight(), Sexy::LoadImageFontData("data/fonts/main.txt")->mHeight);
        EXPECT_GT(font->GetHeight(), 0);
        EXPECT_EQ(skin.font_by_path("data/fonts/main.txt"), font);
        // By id through the manifest, loaded at the first request.
        EXPECT_NE(skin.font("MAIN"), nullptr);
        EXPECT_NE(skin.image("BUTTON"), nullptr);

        // The fire strip's frames come from its frame file; the particle file's speeds are in hundredths.
        auto fire = skin.frame_data_by_path("data/gui/common/fire");
        ASSERT_NE(fire, nullptr);
        EXPECT_EQ(fire->frame_count(), 3);
        EXPECT_EQ(fire->frame(2).top, 10);
        EXPECT_EQ(skin.frame_data_by_path("data/gui/common/fire"), fire);
        auto grid = skin.frame_data_for_image(button);
        EXPECT_EQ(grid->frame_count(), 1);
        const ParticleSettings sparkle = Skin::common()->particle_system("root/menu/sparkle");
        EXPECT_EQ(sparkle.emission, 20);
        EXPECT_FLOAT_EQ(sparkle.speed_max, 1.5f);

        Skin::destroy();
        Skin::destroy_common();
        Skin::set_load_on_demand(false);
        Sexy::SetFileReader({});
    }
    win32::set_current_folder(previous_folder);
}
