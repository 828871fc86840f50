/*
 * Checks how resource manifests are read from text: a whole one yields its records, a cut one
 * yields an error and nothing else, and system-font sizes end up within fixed limits.
 */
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
    // Cut 0 is the empty text and the longest cut lacks just the final ">". A fresh manager for
    // each cut keeps one refusal from affecting the next.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        Sexy::ResourceManager manager(nullptr);
        EXPECT_FALSE(manager.ParseResourcesText(whole.substr(0, cut), "cut.xml")) << cut;
        // rfind with position 0 can match at the very start alone, so the message must begin with
        // the source name given to the parse.
        EXPECT_EQ(manager.GetErrorText().rfind("cut.xml: ", 0), 0u) << cut;
        EXPECT_FALSE(manager.HasGroup("Common")) << cut;
        EXPECT_EQ(manager.GetRecord(Sexy::ResourceManager::Kind::image, "Logo"), nullptr) << cut;
    }
}

// System-font sizes are clamped as the manifest is read; a size near the limit of an int makes a
// font of the largest size, not an overflowing product.
TEST(ResourceManifest, SystemFontSizesAreClampedWhenRead)
{
    Sexy::ResourceManager manager(nullptr);
    ASSERT_TRUE(manager.ParseResourcesText(R"(<ResourceManifest><Resources id="F">)"
                                           R"(<Font id="Huge" path="Arial" isSysFont="true" size="2147483647"/>)"
                                           R"(<Font id="Low" path="Arial" isSysFont="true" size="-2147483648"/>)"
                                           R"(<Font id="Plain" path="Arial" isSysFont="true" size="12"/>)"
                                           R"(</Resources></ResourceManifest>)",
                                           "fonts.xml"))
        << manager.GetErrorText();
    // The cast is unchecked and the result is dereferenced at once, so id must name a font of the
    // manifest above.
    const auto size_of = [&](const char* id) {
        return static_cast<const Sexy::ResourceManager::FontRes*>(
                   manager.GetRecord(Sexy::ResourceManager::Kind::font, id))
            ->size;
    };
    // The limits are symmetric and keep the sign: 2147483647 becomes 1000, -2147483648 becomes
    // -1000, and 12 is left alone.
    EXPECT_EQ(size_of("Huge"), 1000);
    EXPECT_EQ(size_of("Low"), -1000);
    EXPECT_EQ(size_of("Plain"), 12);
    EXPECT_TRUE(manager.LoadResources("F")) << manager.GetErrorText();
}
