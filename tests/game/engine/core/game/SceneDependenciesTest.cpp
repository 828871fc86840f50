#include "game/engine/core/game/SceneDependencies.h"

#include "game/engine/core/data/LevelFiles.h"
#include "game/engine/core/game/KestrelRoadGame.h"

#include "properties/popcap/PropertyManagerSelecter.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tovak::popcap_game::kr_engine;
using tovak::popcap::PropertyManagerSelecter;

namespace {

struct Marks : MarksHolder {
    bool has_mark(const std::string& mark) const override { return mark == "door_open"; }
};

std::vector<std::string> listed(const SceneDependencies& list)
{
    std::vector<std::string> out;
    for (const SceneDependency& d : list)
        out.push_back(d.kind + ":" + d.name + "=" + std::to_string(d.value));
    return out;
}

} // namespace

// The names come from the condition nodes and the control list, once each, in name order; their
// values from the marks holder, the game's global marks and the objects' start visibility.
TEST(SceneDependencies, ConditionsAndControlListWithTheirStateNow)
{
    testsupport::TempDir dir;
    const auto previous = std::filesystem::current_path();
    testsupport::write_file(dir.file("xml/levels/hall.xml"), R"(<root><scenes><hall>
        <params><ctrl_r local_marks="lamp" global_marks="met_owl" object_visibility="vase"/></params>
        <objects>
          <key visible="false"/><vase visible="true"/><cup/>
          <chest><container items="key" initially_hidden=""/></chest>
        </objects>
        <actions><have_marks keys="door_open; lamp"/><have_not_global_marks keys="rain"/>
          <object_visible name="key;cup"/></actions>
        </hall></scenes></root>)");
    std::filesystem::current_path(dir.path());
    auto selecter = std::make_shared<PropertyManagerSelecter>();
    PropertyManagerSelecter::set_instance(selecter);
    level_files("hall");

    KestrelRoadGame game;
    tovak::popcap_game::NamedProperties set_mark(tovak::BasicStrDup(std::string("set_global_mark")));
    set_mark.set_text(tovak::BasicStrDup(std::string("name")), "met_owl");
    game.execute(tovak::popcap_game::logic::CustomActionEvent(set_mark));
    SceneDependencies list;
    list_marks_dependencies(Marks(), "hall", list);
    list_global_marks_dependencies(game, "hall", list);
    list_object_visibility_dependencies("hall", {"chest"}, list);
    EXPECT_EQ(listed(list), (std::vector<std::string>{"marks:door_open=1", "marks:lamp=0", "global_marks:met_owl=1",
                                                      "global_marks:rain=0", "object_visibility:cup=0",
                                                      "object_visibility:key=1", "object_visibility:vase=1"}));
    SceneDependencies none;
    list_global_marks_dependencies(game, "../hall", none); // not a file name: nothing read
    EXPECT_TRUE(none.empty());
    PropertyManagerSelecter::set_instance(nullptr);
    std::filesystem::current_path(previous);
}
