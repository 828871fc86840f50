/*
 * Checks the object that carries a scene's password: its saved bytes, how it is looked up in a
 * scene, how typed text is compared with it, and its registration for loading. The saved form is
 * written, read back and then cut short at each length, and the lookup runs on a scene before and
 * after holders are added.
 */
#include "game/engine/objects/PasswordHolderSceneObject.h"
#include "game/engine/objects/SceneObjectFactory.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "tovak/AbstractFactory.h"

#include <gtest/gtest.h>

using namespace objectstest;

TEST(PasswordHolder, SavedFormFirstHolderAndTheCheck)
{
    PasswordHolderSceneObject holder("abc");
    EXPECT_EQ(hex(saved(holder)), "00000000030000006162"
                                  "63");
    PasswordHolderSceneObject back;
    bool good = false;
    load_from(back, saved(holder), &good);
    EXPECT_TRUE(good);
    EXPECT_EQ(back.password(), "abc");
    const std::string bytes = saved(holder);
    // The loop stops one byte short of the whole form, so only incomplete input is tried, starting
    // with none at all.
    for (size_t n = 0; n < bytes.size(); ++n) {
        PasswordHolderSceneObject o;
        bool cut_good = true;
        load_from(o, bytes.substr(0, n), &cut_good);
        EXPECT_FALSE(cut_good) << n;
    }

    Harness h;
    EXPECT_EQ(find_password_holder(*h.scene), nullptr);
    auto first = std::make_shared<PasswordHolderSceneObject>("one");
    h.add_and_start(std::make_shared<RenderableSceneObject>("lamp", 0));
    h.add_and_start(first);
    h.add_and_start(std::make_shared<PasswordHolderSceneObject>("two"));
    EXPECT_EQ(find_password_holder(*h.scene), first);

    // The comparison is exact: case counts, a longer entry fails even when it starts with the
    // password, and an empty password matches only an empty entry.
    const struct {
        const char* typed;
        const char* password;
        bool match;
    } cases[] = {{"", "", true},        {"a", "", false},     {"", "a", false},
                 {"ABC", "abc", false}, {"abc", "abc", true}, {"abcd", "abc", false}};
    for (const auto& c : cases)
        EXPECT_EQ(password_entry_matches(c.typed, c.password), c.match) << c.typed << "|" << c.password;

    // Saved games make it under both class keys.
    register_scene_object_factories();
    for (const char* key : {"class tovak::popcap_game::kr_engine::PasswordHolderSceneObject",
                            "class tovak::kestrel_road::PasswordHolderSceneObject"})
        EXPECT_NE(tovak::AbstractFactory::find(key), nullptr) << key;
}
