#include "sexy/ResourceManager.h"

#include <gtest/gtest.h>

#include <string>

TEST(ResourceManifest, EveryTruncationIsRefusedAndAddsNothing)
{
    const std::string whole = R"(<ResourceManifest><Resources id="Common">)"
                              R"(<Image id="Logo" path="menu/logo.png"/><Sound id="Click" path="sounds/click"/>)"
                              R"(<Font id="Main" path="fonts/main.txt"/></Resources></ResourceManifest>)";
    {
        Sexy::ResourceManager manager(nullptr);
        ASSERT_TRUE(manager.ParseResourcesText(whole, "whole.xml")) << manager.GetErrorText();
        EXPECT_EQ(manager.GetNumResources("Common"), 3);
    }
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        Sexy::ResourceManager manager(nullptr);
        EXPECT_FALSE(manager.ParseResourcesText(whole.substr(0, cut), "cut.xml")) << cut;
        EXPECT_EQ(manager.GetErrorText().rfind("cut.xml: ", 0), 0u) << cut;
        EXPECT_FALSE(manager.HasGroup("Common")) << cut;
        EXPECT_EQ(manager.GetRecord(Sexy::ResourceManager::Kind::image, "Logo"), nullptr) << cut;
    }
}
