// The demo's cellar searched from its packaged level data and pictures: the list fills from the
// eligible items (two of the three pantry items, the jug), the jug is taken half by half with its
// title counting down, the rope comes once the jug's left half is gone, the bottle's take sets a
// global mark on which the scene's trigger sets a scene mark, and the last take runs the stored
// actions and completes the scene. A take saved in mid-flight comes back and finishes.
#include "game/engine/objects/FindableItems.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/SceneMarkObjects.h"
#include "game/engine/objects/SceneObjectFactory.h"
#include "game/engine/objects/TriggerSceneObject.h"
#include "game/logic/ActionNames.h"

#include "support/engine/findable/SearchSceneStandIns.h"
#include "tests/game/logic/DemoPackages.h"
#include "tests/tovak/popcap/gui/TableSkin.h"

#include "paklib/PakApi.h"
#include "sexy/ImageLib.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"
#include "tovak/popcap/xml/Document.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace findabletest;

namespace {

const std::string demo_source = std::string(VELMORA_TEST_DATA) + "/../../demo";

std::string packaged_text(const std::string& name)
{
    std::string bytes;
    paklib::PakFile* file = paklib::pak_fopen(name, "rb");
    if (!file)
        return bytes;
    char buffer[4096];
    size_t got = 0;
    while ((got = paklib::pak_fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    paklib::pak_fclose(file);
    return bytes;
}

std::shared_ptr<Sexy::Image> packaged_picture(const std::string& path)
{
    const std::string bytes = packaged_text(path);
    std::unique_ptr<ImageLib::Image> read =
        ImageLib::decode_png(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!read)
        return nullptr;
    auto image = std::make_shared<Sexy::MemoryImage>(read->mWidth, read->mHeight);
    std::copy(read->mBits, read->mBits + read->mWidth * read->mHeight, image->GetBits());
    image->BitsChanged();
    return image;
}

// The skin texts of the English object-names file.
void read_names(guitest::TableSkin& skin)
{
    tovak::popcap::xml::Document names;
    ASSERT_TRUE(names.load(demo_source + "/packages/xml_en/xml_en/en.xml"));
    for (const char* path : {"root/object_names/cellar", "root/tasks/multi_item_by_name"})
        if (auto node = names.find(path))
            for (const auto& [key, value] : node->attributes())
                skin.values[std::string(path) + "@" + key] = std::string(value.value.begin(), value.value.end());
}

struct Cellar {
    Cellar() : h(packaged_text("xml/levels/cellar.xml"), "cellar"), stand_ins(h)
    {
        tovak::popcap::SkinAccess::install(&skin, &skin);
        read_names(skin);
        for (const char* id :
             {"cellar_back", "barrel", "candle", "bottle", "cheese", "spoon", "rope", "jug_left", "jug_right"})
            if (auto picture = packaged_picture(std::string("data/objects/manor/cellar/") + id + ".png"))
                h.scene->resources->images[id] = picture;
            else
                ADD_FAILURE() << "no packaged picture " << id;
        NecessaryObjectsByNameSceneObject::set_random_source([n = 0u]() mutable { return int(n++ * 7919u); });
        // As the hidden-object builder puts a scene together (before the scene is entered).
        complete->wait_for(ids::necessary_objects_by_name_taked);
        h.scene->add_object(marks);
        h.scene->add_object(complete);
        SceneObjects objects;
        build_scene_objects("cellar", *h.scene->resources, objects);
        for (const auto& o : objects)
            h.scene->add_object(o);
        h.scene->add_object(list);
        h.scene->add_object(groups);
        listener.add(ids::take_object_by_name, [this](const logic::BaseAction& a) {
            taken.push_back(static_cast<const logic::GameEvent&>(a).as<ItemByNameSceneObject>()->name());
        });
        listener.add(ids::scene_complete, [this](const logic::BaseAction&) { ++completed; });
        h.scene->update(0);
        stand_ins.run_stored("on_start");
    }
    ~Cellar()
    {
        NecessaryObjectsByNameSceneObject::set_random_source(nullptr);
        tovak::popcap::SkinAccess::install(nullptr, nullptr);
    }
    // Plays every effect on the screen to its end.
    void end_effects()
    {
        for (const auto& added : h.screen->added)
            if (dynamic_cast<TakeItemByNameRenderable*>(added.renderable.get()))
                added.renderable->update(5);
    }
    std::vector<std::string> listed() const
    {
        std::vector<std::string> out;
        for (const auto& e : list->entries())
            out.push_back(e->name());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::shared_ptr<ItemByNameSceneObject> item(const std::string& name) const
    {
        return find_item_by_name(*h.scene, name);
    }

    logictest::DemoPackages demo;
    guitest::TableSkin skin;
    Harness h;
    SearchSceneStandIns stand_ins;
    std::shared_ptr<KeyHolderSceneObject> marks = std::make_shared<KeyHolderSceneObject>();
    std::shared_ptr<CompleteConditionSceneObject> complete = std::make_shared<CompleteConditionSceneObject>();
    std::shared_ptr<NecessaryObjectsByNameSceneObject> list = std::make_shared<NecessaryObjectsByNameSceneObject>();
    std::shared_ptr<ItemsByNameGroupManagerSceneObject> groups = std::make_shared<ItemsByNameGroupManagerSceneObject>();
    logic::PacketActionRegistrator listener{&h.dispatcher()};
    std::vector<std::string> taken;
    int completed = 0;
};

} // namespace

TEST(DemoCellar, TheSearchPlaysFromItsDataToSceneComplete)
{
    Cellar c;
    ASSERT_TRUE(c.demo.mounted());
    auto jug = std::dynamic_pointer_cast<MultiItemByNameSceneObject>(c.item("jug"));
    ASSERT_TRUE(jug);
    EXPECT_EQ(jug->parts().size(), 2u);
    EXPECT_TRUE(c.groups->is_group_enabled("pantry"));
    c.h.scene->update(0);
    const std::vector<std::string> first = c.listed();
    ASSERT_EQ(first.size(), 3u); // two pantry items and the jug; the rope waits for the jug's half
    EXPECT_TRUE(std::count(first.begin(), first.end(), "jug"));
    EXPECT_FALSE(std::count(first.begin(), first.end(), "rope"));
    EXPECT_EQ(jug->title(), "Jug x2");

    // The jug, half by half: the left half first (the rope depends on it).
    c.item("jug_left")->on_click({0, 0});
    c.end_effects();
    EXPECT_EQ(jug->title(), "Jug");
    c.h.scene->update(0);
    EXPECT_TRUE(std::count(c.list->entries().begin(), c.list->entries().end(), c.item("rope")));
    c.item("jug_right")->on_click({0, 0});
    c.end_effects();
    c.h.scene->update(0);
    EXPECT_FALSE(c.item("jug"));

    // The bottle, when listed, sets its global mark and the trigger the scene's mark.
    for (int round = 0; round < 8 && !c.list->entries().empty(); ++round) {
        const auto next = c.list->entry(0);
        next->on_click({0, 0});
        c.end_effects();
        c.h.scene->update(0);
    }
    EXPECT_TRUE(c.list->entries().empty());
    const bool bottle = std::count(c.taken.begin(), c.taken.end(), "bottle") != 0;
    ASSERT_TRUE(bottle) << "the draws of this test list the bottle";
    EXPECT_EQ(c.stand_ins.global_marks.count("bottle_found"), bottle ? 1u : 0u);
    EXPECT_EQ(c.marks->has_mark("bottle_noted"), bottle);
    // Two of the pantry's three were wanted; the jug counted once for its halves.
    EXPECT_EQ(std::count(c.taken.begin(), c.taken.end(), "jug"), 1);
    c.h.scene->update(0); // the stored actions of the announcement
    EXPECT_EQ(c.stand_ins.global_marks.count("cellar_searched"), 1u);
    c.h.scene->update(0);
    EXPECT_EQ(c.completed, 1);
    c.h.scene->update(0);
    EXPECT_EQ(c.completed, 1);
}

TEST(DemoCellar, ATakeSavedInMidFlightComesBackAndFinishes)
{
    Cellar c;
    c.h.scene->update(0);
    const auto clicked = c.list->entry(0);
    const std::string name = clicked->name();
    clicked->on_click({0, 0});
    ASSERT_TRUE(c.list->is_pending(*clicked));

    // The scene's objects as its saved list writes them.
    register_scene_object_factories();
    std::stringbuf written;
    tovak::io::OStream out(&written);
    out.write_u32_le(uint32_t(c.h.scene->objects_count()));
    for (size_t i = 0; i < c.h.scene->objects_count(); ++i)
        tovak::io::save_shared_ptr(out, c.h.scene->object_at(unsigned(i)));

    Harness back(packaged_text("xml/levels/cellar.xml"), "cellar");
    for (const auto& [id, image] : c.h.scene->resources->images)
        back.scene->resources->images[id] = image;
    std::stringbuf read(written.str());
    tovak::io::IStream in(&read);
    uint32_t count = 0;
    in.read_u32_le(count);
    std::vector<logic::SceneObjectPtr> loaded(count);
    for (size_t i = 0; i < loaded.size(); ++i) {
        tovak::io::load_shared_ptr(in, loaded[i]);
        ASSERT_TRUE(in.good()) << c.h.scene->object_at(unsigned(i))->class_name();
    }
    std::vector<std::string> fired;
    logic::PacketActionRegistrator listener(&back.dispatcher());
    listener.add(ids::take_object_by_name, [&](const logic::BaseAction& a) {
        fired.push_back(static_cast<const logic::GameEvent&>(a).as<ItemByNameSceneObject>()->name());
    });
    for (const auto& o : loaded)
        back.scene->add_object(o);
    back.scene->update(0); // the first update after loading leaves the take
    EXPECT_TRUE(fired.empty());
    back.scene->update(0);
    EXPECT_EQ(fired, std::vector<std::string>{name});
    ASSERT_TRUE(find_item_by_name(*back.scene, name));
    back.scene->update(0);
    EXPECT_FALSE(find_item_by_name(*back.scene, name));
}
