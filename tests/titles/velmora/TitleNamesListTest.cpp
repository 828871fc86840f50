// The title's list of names to find on the demo's built packages, in every scene of the scenario
// that has one, in both languages and in both the 4:3 and the wide list settings, while its things
// are found one by one: every name shows in the list's serif at its size, none squeezed smaller than
// the others, whole inside its cell, clear of the delimiters, which stand between neighbouring cells
// whatever order the names came in. The German workshop's list after its first find is compared with
// tests/data/golden/names_list_workshop_de.png.
#include "titles/velmora/DemoScenes.h"
#include "titles/velmora/VLGame.h"

#include "game/engine/objects/Ferrowick3NecessaryObjectsByNameControl.h"
#include "game/engine/objects/Ferrowick3NecessaryObjectsByNameSceneObject.h"

#include "sexy/Font.h"

#include "support/GoldenPicture.h"
#include "tests/game/engine/core/game/DemoNamesPlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tovak::popcap_game::kr_engine;
using ScenePlay = enginetest::NamesPlay<tovak::popcap_game::velmora::VLGame>;

using enginetest::draw_names_panel;

// Each name the grid shows (live or found) in the list's font, inside its cell, at least `margin`
// pixels clear of every delimiter. Returns how many names it looked at.
int expect_names_fit(Ferrowick3NecessaryObjectsByNameControl& panel, Ferrowick3NecessaryObjectsByNameSceneObject& list,
                     const std::string& when)
{
    constexpr int margin = 2;
    draw_names_panel(panel);
    const std::vector<Sexy::Rect> delimiters = panel.delimiter_rects();
    int looked = 0;
    auto check = [&](const NecessaryObjectByNameSlot& slot, unsigned cell) {
        ++looked;
        SCOPED_TRACE(when + ": " + slot.name());
        EXPECT_EQ(slot.image_size().width(), panel.font()->StringWidth(slot.text())) << "not rendered in the serif";
        const int left = panel.cell_position(cell, panel.column_width()).x();
        const int x = slot.position().x(), w = slot.size().width();
        EXPECT_EQ(w, slot.image_size().width()) << "squeezed into its cell, smaller than the other names";
        EXPECT_GE(x, left) << "starts left of its cell at " << left;
        EXPECT_LE(x + w, left + panel.column_width()) << "ends right of its cell at " << left;
        for (const Sexy::Rect& d : delimiters)
            EXPECT_TRUE(d.mX >= x + w + margin || d.mX + d.mWidth + margin <= x)
                << "name at " << x << " to " << x + w << ", a delimiter at " << d.mX << " to " << d.mX + d.mWidth;
    };
    for (size_t i = 0; i < panel.slot_count(); ++i)
        check(*panel.slot_at(i), list.assign_slot(*panel.slot_at(i)));
    for (size_t i = 0; i < list.slot_count(); ++i)
        if (const auto& entry = list.slot_record(i); !entry.occupied)
            if (auto found = panel.taken_slots().find(entry.name); found != panel.taken_slots().end())
                check(*found->second, unsigned(i));
    // Two names side by side in a row have one delimiter between them.
    size_t neighbours = 0;
    for (size_t i = 0; i + 1 < list.slot_count(); ++i)
        neighbours += (i + 1) % panel.max_in_row() != 0;
    if (panel.delimiter())
        EXPECT_EQ(delimiters.size(), neighbours) << when;
    return looked;
}

class TitleNamesList : public ::testing::TestWithParam<std::string> {};

TEST_P(TitleNamesList, EveryNameShowsInTheSerifWholeInItsCellClearOfTheDelimiters)
{
    const std::string language = GetParam();
    int scenes_with_lists = 0, names = 0;
    std::vector<titletest::DemoScene> scenes;
    {
        logictest::DemoPackages mounted(language);
        ASSERT_TRUE(mounted.mounted());
        scenes = titletest::demo_scenes();
    }
    ASSERT_GE(scenes.size(), 5u);
    for (const titletest::DemoScene& scene_of : scenes) {
        SCOPED_TRACE(scene_of.name);
        ScenePlay play(scene_of.level_set, language);
        ASSERT_TRUE(play.demo.mounted());
        ASSERT_TRUE(play.start(scene_of.name, false));
        const auto list = std::dynamic_pointer_cast<Ferrowick3NecessaryObjectsByNameSceneObject>(play.list());
        if (!list)
            continue; // a scene without things to find by name
        ++scenes_with_lists;
        Ferrowick3NecessaryObjectsByNameControl four_by_three(*list, false), wide(*list, true);
        ASSERT_EQ(wide.settings_path(), "root/gui/necessary_objects_by_name_wide");
        // Found one by one, as the player finds them, until the list is done.
        for (int round = 0; round < 20 && list->entry_count() > 0; ++round) {
            for (auto* panel : {&four_by_three, &wide}) {
                panel->request_relayout();
                names += expect_names_fit(*panel, *list, panel->settings_path() + " round " + std::to_string(round));
            }
            const auto found = list->entry(0);
            play.session.actions_dispatcher().dispatch(make_click_takeable_object_action(found));
            for (int frame = 0; frame < 200 && found->owner(); ++frame)
                play.step(0.05f);
            ASSERT_FALSE(found->owner()) << found->name() << " was not taken";
            play.step();
            if (language == "de" && scene_of.name == "workshop" && round == 0) {
                four_by_three.request_relayout();
                std::vector<uint32_t> shown = draw_names_panel(four_by_three);
                testsupport::expect_matches_reference(shown, four_by_three.dimensions().width(),
                                                      four_by_three.dimensions().height(), "names_list_workshop_de");
            }
        }
    }
    EXPECT_GE(scenes_with_lists, 2) << "the cellar and the workshop";
    EXPECT_GE(names, 40);
}

INSTANTIATE_TEST_SUITE_P(Languages, TitleNamesList, ::testing::Values("en", "de"));

} // namespace
