// Writes the seeds of every fuzz target with the project's own writers (and a few hand-made
// texts and bytes of each format), one folder per target below the given folder:
//   make_seeds fuzz/corpus
#include "FuzzSupport.h"
#include "GameObjectFuzzClasses.h"
#include "SavedGameFuzzObjects.h"
#include "SubSceneFuzzObjects.h"

#include "titles/velmora/VLGame.h"
#include "titles/velmora/VLInventoryGameObject.h"

#include "game/engine/base/data/DialogResources.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/DialogPageDispatchers.h"
#include "game/engine/core/scene/Ferrowick3Scene.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/Ferrowick3NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/engine/objects/MiniGameSceneObjects.h"
#include "game/engine/objects/NecessaryObjectByNameSlot.h"
#include "game/engine/objects/SceneObjectFactory.h"
#include "game/engine/scripting/EngineScriptRegistration.h"
#include "game/engine/scripting/LuaSceneMiniGameWrapper.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/gui/base/dialogs/DialogManager.h"
#include "game/logic/GameSession.h"
#include "game/logic/ObjectTree.h"
#include "game/logic/ObjectsStaticData.h"
#include "game/logic/StartupHooks.h"
#include "game/play/hints/HintGameObject.h"
#include "game/play/hud/InventoryItemTaskGameObject.h"
#include "game/play/hud/TasksGameObject.h"
#include "game/play/inventory/InventoryGameObject.h"
#include "game/play/inventory/InventoryItemGameObject.h"
#include "game/play/journal/DiaryGameObject.h"
#include "game/play/journal/GlobalMapGameObject.h"
#include "game/play/journal/GuideGameObject.h"
#include "game/play/journal/SceneExitsShineGameObject.h"
#include "game/play/journal/SceneTasksGameObject.h"
#include "game/scripting/BaseScriptRegistration.h"
#include "game/scripting/LuaIOStreamWrapper.h"
#include "game/scripting/ScriptHost.h"
#include "media/AlphaRunMap.h"
#include "media/QuickLz.h"
#include "pak/PakWriter.h"
#include "resources/NamedProperties.h"
#include "sexy/ImageLib.h"
#include "tovak/Factory.h"
#include "tovak/File.h"
#include "tovak/RefsPtr.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"
#include "tovak/popcap/LanguageText.h"
#include "tovak/popcap/PositionsPath.h"
#include "win32/Registry.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each step builds sample data, turns it into bytes with a writer, a stream or the byte helpers,
// and hands them to put(), which stores one seed file below out_folder. Writers that take a path
// go through a temporary file that read_back() picks up. main() sets out_folder first, and the
// order of its steps matters: saved_games() installs the extra save blocks and notes which
// game-object classes have a seed, and game_objects() builds on both.
std::string out_folder;

// Stores one seed as out_folder/target/name, making the folders on the way. A file that cannot be
// opened ends the whole program with status 1. The length comes from the string, so zero bytes are
// written like others.
void put(const std::string& target, const std::string& name, const std::string& bytes)
{
    const std::string folder = out_folder + "/" + target;
    std::filesystem::create_directories(folder);
    tovak::File f;
    if (!f.open(folder + "/" + name, tovak::file_write | tovak::file_create | tovak::file_binary)) {
        std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), name.c_str());
        std::exit(1);
    }
    f.write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    f.close();
}

// Reads in pieces of up to 4096 bytes until read() returns 0. A file that cannot be opened gives
// an empty string, which a caller cannot tell from an empty file.
std::string read_back(const std::string& path)
{
    tovak::File f;
    std::string s;
    if (!f.open(path, tovak::file_read | tovak::file_binary))
        return s;
    char buf[4096];
    for (uint32_t n; (n = f.read(buf, sizeof buf)) > 0;)
        s.append(buf, n);
    return s;
}

std::string temp(const std::string& name) { return fuzzsupport::work_folder() + "/" + name; }

// Low byte first, and only the low 16 bits count: 300 is 0x012C and gives 2C 01.
std::string u16le(int v) { return {char(v & 255), char(v >> 8 & 255)}; }
std::string u32le(uint32_t v) { return u16le(int(v & 0xFFFF)) + u16le(int(v >> 16)); }
// A length word of four bytes, then the bytes without a terminator: "img" gives 03 00 00 00 and
// three letters.
std::string str(const std::string& s) { return u32le(uint32_t(s.size())) + s; }

// Runs the given function on a fresh stream that already holds the header, and returns both
// together. Callers that want the bare record cut the header off with substr(21), so a header of
// another length would shift all those seeds.
std::string stream_bytes(const std::function<void(tovak::io::OStream&)>& write)
{
    std::stringbuf buf(std::ios::out | std::ios::binary);
    tovak::io::OStream out(&buf);
    out.write_header();
    write(out);
    return buf.str();
}

// The game-object target's seed of an object of one of its classes: the byte that picks the class,
// then the record; false for an object of another class.
// A record that another game holds as it is is written once.
std::set<size_t> game_object_seeded;
// Whole seeds, class byte included, so equal objects in two games yield one file, named after the
// first.
std::set<std::string> game_object_seeds;
// Tries the classes in order, comparing class names with a newly made object, and the first match
// gives the byte. The position in game_object_classes() is thus part of the seed format: a class
// inserted in the middle changes what older seeds mean. It also has to fit in one byte.
bool put_game_object(const tovak::io::Object& object, const std::string& from)
{
    const auto& classes = fuzzsupport::game_object_classes();
    for (size_t i = 0; i < classes.size(); ++i) {
        if (std::string(classes[i].make()->class_name()) != object.class_name())
            continue;
        const std::string seed = std::string(1, char(i)) + fuzzsupport::saved_record(object);
        if (game_object_seeds.insert(seed).second)
            put("game_objects", std::string(classes[i].name) + "-" + from, seed);
        // Noted even when the record was a duplicate, because the class has its seed already;
        // game_objects() fills in only missing positions.
        game_object_seeded.insert(i);
        return true;
    }
    return false;
}

// The seeds of every game object a game holds, and of the items in its inventory's slots.
void put_game_objects(const tovak::popcap_game::logic::BaseGame& game, const std::string& from)
{
    put_game_object(game, from);
    for (unsigned i = 0; i < game.game_objects_count(); ++i) {
        const auto& object = game.game_object_at(i);
        // Empty places and unlisted classes are passed over, so an inventory whose class is not
        // listed does not get its slots searched either.
        if (!object || !put_game_object(*object, from))
            continue;
        // Slots hand out weak pointers, so only items that lock() still finds are written. The
        // slot number in the name, as in made-slot0, keeps items of one class apart.
        if (auto inventory = std::dynamic_pointer_cast<tovak::popcap_game::kr_engine::InventoryGameObject>(object))
            for (unsigned slot = 0; slot < inventory->slots_count(); ++slot)
                if (auto item = inventory->slot_item(slot).lock())
                    put_game_object(*item, from + "-slot" + std::to_string(slot));
    }
}

// The classes the stream targets know, saved as they load them.
struct Node : tovak::io::Object {
    int32_t value = 0;
    std::string label;
    // Not owned, and may lead back to the node itself, as in streams(); the nodes must outlive the
    // save.
    std::vector<const Node*> links;
    void save(tovak::io::OStream& out) const override
    {
        out.write_i32_le(value);
        out.write_string(label);
        out.write_i32_le(static_cast<int32_t>(links.size()));
        for (const Node* n : links)
            out.save_object(n);
    }
    void load(tovak::io::IStream&) override {}
    const char* class_name() const override { return "class Node"; }
};

// The writing half of the Leaf in fuzz/refs_stream.cpp, whose load() reads value and then label.
// Order, widths and class name have to stay the same on both sides.
struct Leaf : tovak::io::Object {
    int32_t value = 0;
    std::string label;
    void save(tovak::io::OStream& out) const override
    {
        out.write_i32_le(value);
        out.write_string(label);
    }
    void load(tovak::io::IStream&) override {}
    const char* class_name() const override { return "class Leaf"; }
};

// Alpha is 0x7F for even pixels and 0xFF for odd ones, and the colour grows with the position:
// pixel 1 is 0xFF010305, pixel 2 is 0x7F02060A. The product would reach the alpha byte from pixel
// 254 on, beyond the 153 pixels of the largest picture here.
void paint(ImageLib::Image& image, int w, int h)
{
    image.Create(w, h);
    for (int i = 0; i < w * h; ++i)
        image.mBits[i] = 0x80000000u * uint32_t(i & 1) | 0x7F000000u | uint32_t(i * 0x10305);
}

// A GIF whose LZW data sends a clear code before every two pixels, so every code is 3 bits wide.
std::string gif(int w, int h, bool interlaced, bool transparent)
{
    // Braces list single bytes, zeros included. The byte 0x81 announces a colour table of four
    // entries, the 12 bytes added next.
    std::string b = "GIF89a" + u16le(w) + u16le(h) + std::string{char(0x81), 0, 0};
    b += std::string{0, 0, 0, char(255), 0, 0, 0, char(255), 0, 0, 0, char(255)};
    if (transparent)
        b += std::string{0x21, char(0xF9), 4, 1, 0, 0, 3, 0};
    b += std::string{0x2C} + u16le(0) + u16le(0) + u16le(w) + u16le(h) + std::string{char(interlaced ? 0x40 : 0)};
    // With a code size of 2 bits, codes 0 to 3 are pixels, 4 clears the table and 5 ends the data.
    b += std::string{2};
    std::vector<int> codes;
    for (int i = 0; i < w * h; ++i) {
        // The clear keeps the table from growing until codes need 4 bits. For 4 by 3 pixels there
        // are 6 clears, 12 pixels and the end code, so 19 codes, 57 bits and 8 bytes.
        if (i % 2 == 0)
            codes.push_back(4);
        codes.push_back(i % 4);
    }
    codes.push_back(5);
    std::string data;
    int bit = 0;
    for (int c : codes)
        for (int k = 0; k < 3; ++k, ++bit) {
            // Bits fill each byte from the lowest up, and codes run across byte borders. The first
            // codes 4, 0, 1 set bits 2 and 6, so the first byte is 0x44, and the last bit of the 1
            // already falls into the second byte.
            if (bit % 8 == 0)
                data.push_back(0);
            data.back() = char(data.back() | ((c >> k & 1) << (bit % 8)));
        }
    // The length in front of each block is one byte, hence at most 255 bytes a block; a length of
    // 0 then ends the chain.
    for (size_t at = 0; at < data.size(); at += 255) {
        const std::string part = data.substr(at, 255);
        b += char(part.size()) + part;
    }
    b += std::string{0, 0x3B};
    return b;
}

// An 18-byte header and then the pixels: raw for type 2, otherwise one run and one literal packet.
// The packed form needs 2 to 256 pixels, because a packet holds at most 128 and stores its count
// less one in 7 bits.
std::string tga(int type, int w, int h, int bits, bool topDown)
{
    std::string b{0, 0, char(type)};
    b += std::string(5, 0) + u16le(0) + u16le(0) + u16le(w) + u16le(h) + char(bits) + char(topDown ? 0x20 : 0);
    const int bytes = bits / 8;
    if (type == 2) {
        for (int i = 0; i < w * h * bytes; ++i)
            b += char(i * 37);
    } else {
        // For 4 by 2 pixels of 32 bits this is 0x83 and one pixel of four 0x55 bytes, standing for
        // 4 pixels; the literal packet starts with 3 and brings the other 4 in 16 bytes.
        b += char(0x80 | (w * h / 2 - 1)) + std::string(size_t(bytes), char(0x55)); // a run
        b += char(w * h - w * h / 2 - 1);                                           // then literals
        for (int i = 0; i < (w * h - w * h / 2) * bytes; ++i)
            b += char(i * 11);
    }
    return b;
}

// A 3 x 2 lossless WebP (the picture of the loader's tests).
const unsigned char WEBP_3X2[] = {
    0x52, 0x49, 0x46, 0x46, 0x3C, 0x00, 0x00, 0x00, 0x57, 0x45, 0x42, 0x50, 0x56, 0x50, 0x38, 0x4C, 0x30,
    0x00, 0x00, 0x00, 0x2F, 0x02, 0x40, 0x00, 0x10, 0x2F, 0x20, 0x10, 0x20, 0x88, 0xF0, 0x9F, 0x6A, 0x43,
    0x20, 0x90, 0x64, 0xB2, 0x3F, 0xE5, 0x42, 0x02, 0x82, 0xEC, 0xFF, 0x5E, 0x02, 0x82, 0xA2, 0xEB, 0x96,
    0x0B, 0x00, 0x3F, 0x39, 0xB6, 0x2A, 0x08, 0x04, 0xC8, 0x10, 0x2D, 0x5A, 0x44, 0xF4, 0x3F, 0x72, 0x00,
};

// The PNG and JPEG writers take a path, so each picture goes to a temporary file that is read back
// before the next one replaces it. The other formats are put together as bytes.
void images()
{
    for (auto [w, h] : {std::pair{4, 3}, std::pair{1, 1}}) {
        const std::string name = std::to_string(w) + "x" + std::to_string(h);
        ImageLib::Image image;
        paint(image, w, h);
        ImageLib::write_png(temp("s.png"), image);
        put("png", name + ".png", read_back(temp("s.png")));
        ImageLib::write_jpeg(temp("s.jpg"), image, 80);
        put("jpeg", name + ".jpg", read_back(temp("s.jpg")));
    }
    ImageLib::Image big;
    // JPEG works in blocks of 8 by 8, and 17 by 9 is one past a block border both ways, so the
    // outer blocks are only partly covered.
    paint(big, 17, 9);
    ImageLib::write_jpeg(temp("s.jpg"), big, 30);
    put("jpeg", "17x9.jpg", read_back(temp("s.jpg")));
    put("gif", "4x3.gif", gif(4, 3, false, true));
    put("gif", "3x9-interlaced.gif", gif(3, 9, true, false));
    put("tga", "raw24.tga", tga(2, 3, 2, 24, false));
    put("tga", "rle32.tga", tga(10, 4, 2, 32, true));
    put("webp", "3x2.webp", std::string(reinterpret_cast<const char*>(WEBP_3X2), sizeof WEBP_3X2));
}

// Packs one list of entries twice into the same temporary file, plain and then scrambled, so both
// seeds hold equal content in two forms.
void archives()
{
    std::string error;
    std::vector<pakwriter::PakSource> entries = {
        {"data\\a.txt", "", std::string("hi\r\n"), 0},
        {"data\\gui\\b.xml", "", std::string("<root><objects a=\"a.png\"/></root>"), 0},
        {"top.bin", "", std::string("\x01\x02\x03", 3), 0},
    };
    for (bool scrambled : {false, true}) {
        pakwriter::write_archive(temp("s.pak"), entries, scrambled, error);
        put("pak_archive", scrambled ? "scrambled.pak" : "plain.pak", read_back(temp("s.pak")));
    }
}

void streams()
{
    put("object_stream", "nodes", stream_bytes([](tovak::io::OStream& out) {
            out.write_string("player.xml");
            Node a, b;
            a.value = 1;
            a.label = "a";
            b.value = 2;
            // The nodes point at each other and b also at itself, so saving a takes in b.
            // save_object() has to end that loop by referring back to a node it has met.
            b.links = {&a, &b};
            a.links = {&b};
            out.save_object(&a);
            const int32_t raw = 7;
            out.save_raw_object(&raw, 4, "long", false);
            out.write_wstring(std::u16string(u"w\u00e9"));
            out.write_f32_le(1.5f);
            out.write_bool(true);
            out.save_object(&b);
        }));
    put("object_stream", "last_player",
        stream_bytes([](tovak::io::OStream& out) { out.write_string("users/ann.xml"); }));
    // No header this time: a length of 5 and five letters. The 9 is needed because the literal
    // holds zeros; without it the string would end after one byte.
    put("object_stream", "legacy", std::string("\x05\0\0\0hello", 9));
    // The target reads a reference, a shared and a weak pointer in turn. So h is met as a
    // reference, s as a shared pointer and again as a weak one, then h once more and a null shared
    // pointer.
    put("refs_stream", "handles", stream_bytes([](tovak::io::OStream& out) {
            tovak::RefsPtr<Leaf> h(new Leaf), other(new Leaf);
            h->label = "h";
            auto s = std::make_shared<Leaf>();
            tovak::io::save_refs_ptr(out, h);
            tovak::io::save_shared_ptr(out, s);
            tovak::io::save_shared_ptr(out, s);
            tovak::io::save_refs_ptr(out, h);
            tovak::io::save_shared_ptr(out, std::shared_ptr<Leaf>());
            tovak::io::save_refs_ptr(out, other);
        }));
    put("named_properties", "record", stream_bytes([](tovak::io::OStream& out) {
            tovak::popcap_game::NamedProperties record(tovak::BasicStrDup("hero"));
            record.value_slot(tovak::BasicStrDup("speed")) = tovak::BasicStrDup("3");
            record.value_slot(tovak::BasicStrDup("name")) = tovak::BasicStrDup("Ann");
            tovak::popcap_game::write_named_properties(out, record);
            tovak::popcap_game::write_named_properties_ptr(
                out, std::make_shared<tovak::popcap_game::NamedProperties>(record));
            tovak::popcap_game::write_named_properties_ptr(out, nullptr);
        }));
    tovak::popcap::PositionsPath path;
    for (int i = 0; i < 6; ++i)
        path.add_position({i * 3, 10 - i});
    put("positions_path", "path", stream_bytes([&](tovak::io::OStream& out) { path.save(out); }).substr(21));
    tovak::popcap::PositionsPath point;
    point.add_position({5, 5});
    put("positions_path", "point", stream_bytes([&](tovak::io::OStream& out) { point.save(out); }).substr(21));
    using tovak::popcap_game::kr_engine::ObjectsStaticData;
    // The builder is one setting for the whole program. It has to be in place before
    // build_from_scene() and is taken out again further down, so that later steps do not meet
    // these made-up facts.
    ObjectsStaticData::set_scene_builder([](const auto&, ObjectsStaticData::SceneStaticData& data) {
        data.covers = {{"key", {"box", "lamp"}}, {"coin", {}}};
        data.change_scene_targets = {{"root/scenes/Hall/actions/change_scene", "Garden"}};
    });
    ObjectsStaticData facts;
    facts.build_from_scene(tovak::popcap_game::logic::BaseScene("Hall"));
    facts.uncovered()["Hall"] = {"key", "lamp"};
    put("objects_static_data", "scenes", stream_bytes([&](tovak::io::OStream& out) { facts.save(out); }).substr(21));
    put("objects_static_data", "scene.xml",
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<root>\r\n  <covers key=\"box; lamp\" coin=\"\"/>\r\n"
        "  <change_scene_actions>\r\n    <base base=\"root/scenes/hall/door/actions/change_scene\" "
        "scene_name=\"attic\"/>\r\n  </change_scene_actions>\r\n</root>");
    ObjectsStaticData::set_scene_builder(nullptr);
    // A scene with a close-up of two objects, the close-up entered.
    fuzzsupport::SubSceneFuzzObjects sub_scene_objects;
    for (const char* where : {"", "", "drawer", "drawer"}) {
        sub_scene_objects.push_back(std::make_shared<fuzzsupport::SubSceneFuzzObject>());
        sub_scene_objects.back()->scene = where;
    }
    // Scene names and visibility have to be set before collect(), which takes the objects in;
    // switch_to() then works on what was collected.
    sub_scene_objects[1]->visible = false;
    tovak::popcap_game::kr_engine::SubSceneVisibility tracker;
    tracker.collect({sub_scene_objects.begin(), sub_scene_objects.end()});
    tracker.switch_to("drawer");
    put("sub_scene_visibility", "close_up",
        stream_bytes([&](tovak::io::OStream& out) { fuzzsupport::save_sub_scene(out, sub_scene_objects, tracker); }));
    // The state file: version 2, stamp 0, a load time, a group with a delay, a size.
    const std::string key = "img|data/a.png|";
    // The same three strings that key joins with bars, here each behind its own length. The key
    // has 15 bytes, so str(key) starts with 0F 00 00 00.
    const std::string desc = u32le(0) + str("img") + str("data/a.png") + str("");
    std::string state = u32le(2) + u32le(0) + u32le(1) + str(key) + u32le(42) + u32le(0);
    state += u32le(1) + str("menu") + u32le(1) + str("menu") + u32le(1) + desc + u32le(1) + str(key) + u32le(1500) +
             u32le(0);
    state += u32le(1) + str(key) + u32le(4096);
    put("group_state", "version2",
        stream_bytes([&](tovak::io::OStream& out) { out.write(state.data(), state.size()); }));
    // Opacity maps and packed pixels.
    put("opacity_map", "map", stream_bytes([](tovak::io::OStream& out) {
                                  Sexy::AlphaRunMap map;
                                  // An 8 by 4 map has positions 0 to 31, counted through all rows,
                                  // which is why a run may start at 9 or 30. The runs go upward.
                                  map.assign(8, 4, {{0, 3}, {9, 12}, {30, 31}});
                                  map.save(out);
                              }).substr(21));
    Sexy::QuickLzState state_lz;
    for (auto [name, input] :
         {std::pair<const char*, std::string>{"flat", std::string(300, 'a')},
          {"short", "abcabcabcabd"},
          {"mixed", std::string(40, '\0') + "some text some text some text" + std::string(200, 'x')}}) {
        // Data that does not pack can come out longer than it went in, hence the extra
        // QUICKLZ_OVERHEAD bytes. Only the first n bytes of the buffer go into the seed.
        std::vector<char> packed(input.size() + Sexy::QUICKLZ_OVERHEAD);
        const uint32_t n = Sexy::quicklz_pack(input.data(), packed.data(), input.size(), state_lz);
        put("packed_pixels", name, std::string(packed.data(), n));
    }
}

void texts()
{
    put("xml_document", "plain.xml",
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<root v=\"1\"><a x=\"&amp;\">t</a><b/></root>");
    put("xml_document", "utf8.xml",
        "\xEF\xBB\xBF<?xml version=\"1.0\"?><root v=\"\xD0\x94\" cr=\"1&cr;2\"><objects a=\"b\"/></root>");
    put("xml_file_edit", "level.xml",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<!-- a level -->\n"
        "<root>\n"
        "  <scenes>\n"
        "    <s>\n"
        "      <objects>\n"
        "        <a object_type=\"t\" v='1'/>\n"
        "        <b><![CDATA[<c/>]]></b>\n"
        "        <empty/>\n"
        "      </objects>\n"
        "      <P actions=\"a; b\">\n"
        "        <a active=\"false\"/>\n"
        "      </P>\n"
        "    </s>\n"
        "  </scenes>\n"
        "</root>\n");
    put("property_file", "props.xml",
        "<root><a x=\"1\"><b/><c y=\"2\"/></a><list><item. v=\"1\"/><item./><item. v=\"3\"/></list></root>");
    put("skin_table", "properties.xml",
        "<root><app title=\"Velmora\"/><menu dimensions=\"10, 20\" color=\"255,128,0,64\" up=\"2.9\" big=\"1e10\""
        " flag=\"TRUE\"><caption>Play</caption></menu></root>");
    put("config_store", "config.xml",
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<root>\n  <app dt=\"0.02\" v=\"7\"/>\n"
        "  <options v=\"-1\" sfx_volume=\"0.5\"/>\n  <debug><x v=\"true\"/></debug>\n</root>\n");
    put("image_link", "link.ilnk", "rect=1,2,3,4\r\ndimensions=6,8\r\ntexture=..\\atlas\r\n");
    put("image_link", "rect-only.ilnk", "rect=0,0,8,8\ntexture=atlas.png\n");
    put("image_font", "font.txt",
        "height 16\nascent 12\nline_spacing 2\nscale 0.5\npage 0 page.png\n"
        "glyph 65 0 0 0 8 8 0 1 9\nglyph U+0056 0 8 0 8 8 0 0 9\nglyph 32 0 0 0 0 0 0 0 4\nkern 65 86 -1\n");
    put("log_filter", "filters.ini",
        "[!] +*        ; let everything through\n[*] e +3\n[tovak.io] +*\n[\"quoted \\] name\"] w -2 i = 5\n");
    put("resource_folder", "common.xml",
        "<root>\n  <objects Logo=\"Menu/Logo.PNG\"/>\n  <delay_load_objects Later=\"menu/later.jpg\"/>\n"
        "  <sounds click=\"sounds/click.ogg\" theme=\"sounds/music/theme\"/>\n</root>");
    // Arguments are divided by zero bytes. The size less one leaves out the literal's own
    // terminator, so the seed has 36 bytes and its last argument ends with the input.
    static const char frames[] = "--frames\0"
                                 "10\0"
                                 "--window\0"
                                 "headless\0"
                                 "level1";
    put("command_line", "frames", std::string(frames, sizeof frames - 1));
    put("command_line", "help", std::string("--help"));
    // Four lines by the target's count: one blank, one with a carriage return, and the last
    // without a line end. The ranks of b, c and a have to stay below 4.
    put("scene_order", "crlf_and_blanks.txt", "b\n\nc\r\na");
    put("scene_order", "twice.txt", "x\ny\nx\n");
    put("scene_order", "over_blocks.txt", "hall\n" + std::string(1500, 'n') + "\r\ncellar\r\n");
    win32::set_registry_file_override(temp("registry.ini"));
    win32::reg_write_dword("Software\\Brandelore\\CommonParam\\AppPos\\3x4", "x", 16);
    win32::reg_write_string("Software\\Brandelore\\CommonParam\\AppPos\\3x4", "pos", "10; 20");
    win32::reg_write_string("Software\\Brandelore\\Velmora", "", "quote \" and \\ back");
    put("registry_file", "registry.ini", read_back(temp("registry.ini")));
    {
        static const uint8_t empty_root[] = "<root/>";
        fuzzsupport::write_input("texts.xml", empty_root, sizeof empty_root - 1);
        tovak::popcap::LanguageText texts;
        texts.load(temp("texts.xml"));
        texts.set_value("root/menu/@caption", L"Go on");
        texts.set_value("root/menu/title", L"  Start  ");
        texts.set_value("root/dialog/line.00002", L"second");
        // Puts the new values into the file, which read_back() opens right after this block.
        texts.flush();
    }
    put("language_text", "texts.xml", read_back(temp("texts.xml")));
}

} // namespace

// Global objects, so both classes are registered before main() runs. Each name has to equal what
// class_name() returns for its class.
tovak::Factory<Node, 3> node_factory("class Node");
tovak::Factory<Leaf, 3> leaf_factory("class Leaf");

// A saved game as the session writes it: a game holding a filled engine scene, a new one and a scene
// of the target's own, with links, then the statistics and ignores blocks.
void saved_games()
{
    // Stays set for the rest of the run: game_objects() loads whole saves through a session and
    // does not install the blocks itself.
    tovak::popcap_game::kr_engine::set_saved_game_extras(
        tovak::popcap_game::kr_engine::statistics_and_ignores_blocks());
    auto game = std::make_shared<fuzzsupport::FuzzGame>();
    auto hall = scenetest::filled_scene();
    // A rotation and a drop running, so that both motion blocks carry an entry.
    namespace kr = tovak::popcap_game::kr_engine;
    // The calls name BaseScene outright, so its own versions run whatever the scene overrides.
    // Objects that are not renderable give a null cast and are passed over.
    for (unsigned i = 0; i < hall->BaseScene::objects_count(); ++i) {
        auto object = std::dynamic_pointer_cast<kr::RenderableSceneObject>(hall->BaseScene::object_at(i));
        if (object && object->name() == "vase")
            hall->rotations().rotate(object, 1.5f, {2, 3}, 4);
        if (object && object->name() == "cup")
            hall->drops().drop(object, {40, 50}, 2, 1.0f, std::nullopt, std::nullopt, 2.0f, true);
    }
    // A script object's record (no script state here, so no script values follow it; a copy says a
    // script follows, which the loader cannot make again: the stream fails there).
    auto script = std::make_shared<kr::LuaScriptSceneObject>("hall_script", "HallScript");
    // Used again further down, where the bytes of this parameter serve to find the script's record
    // in the finished save.
    script->set_param_1("key");
    hall->add_object(script);
    game->add_game_object(hall);
    // The attic holds a strongbox lock with the medal placed of its two slots.
    auto attic = std::make_shared<tovak::popcap_game::kr_engine::KestrelRoadScene>("attic");
    {
        auto lock = std::make_shared<kr::InventoryItemLockMiniGameSceneObject>("strongbox");
        lock->saveable_data()->slots = {"gear", "medal"};
        lock->saveable_data()->placed = {"medal"};
        attic->add_object(lock);
    }
    game->add_game_object(attic);
    // The cellar: the title's scene, its list of objects to find by name with cells in two contexts.
    {
        auto cellar = std::make_shared<kr::Ferrowick3Scene>("cellar");
        auto list = std::make_shared<kr::Ferrowick3NecessaryObjectsByNameSceneObject>();
        list->assign_slot(kr::NecessaryObjectByNameSlot("", "cup", L"Cup"));
        list->assign_slot(kr::NecessaryObjectByNameSlot("k", "key", L"Ключ"));
        cellar->add_object(list);
        game->add_game_object(cellar);
    }
    // The hall's dialogs: an item dialog shown, its text replaced and its dispatcher the item's, and a
    // hint queued behind it.
    {
        namespace ui = tovak::popcap_game::gui;
        ui::DialogManager::set_statistics_sink([](const std::string&) {});
        auto resources = std::make_shared<kr::DialogResources>(hall->resources());
        ui::DialogChangeableSpots spots;
        spots.set_text("text", "root/inventory_item_dialog/@key");
        hall->dialogs().push_dialog(resources,
                                    std::make_shared<kr::DialogPageInventoryItemActionDispatcher>(hall, "key"),
                                    "root/scenes/common_scene/dialogs/inventory_item_dialog", "common_scene", &spots);
        hall->dialogs().push_text_dialog(resources, "root/scenes/common_scene/dialogs/text_hint_dialog", "common_scene",
                                         "root/hints/@door");
        // Until this call both dialogs are only waiting; the update brings the first one up.
        hall->dialogs().update(0);
        ui::DialogManager::set_statistics_sink(nullptr);
    }
    // The inventory with a coin in its slots and the hall's medal flying into the panel: an
    // inventory record read back with its flight, as a game saved mid-flight holds it.
    auto inventory = std::make_shared<kr::InventoryGameObject>();
    {
        auto medal = std::make_shared<kr::InventoryItemSceneObject>("medal", 0);
        hall->add_object(medal);
        auto coin =
            std::make_shared<kr::InventoryItemGameObject>(std::make_shared<kr::InventoryItemSceneObject>("coin", 0));
        // The inventory is filled by loading a record written here by hand. The writes have to
        // follow the order in which its load() reads, and the items it ends up with are those
        // load() makes, not the coin above.
        std::stringbuf record;
        {
            struct RecordStream : tovak::io::OStream {
                // Stream is a virtual base, so the most derived class has to construct it. The
                // option is cleared for writing and for reading alike; if only one side did so,
                // the reader would miss length words or take them for data.
                explicit RecordStream(std::streambuf* buffer) : tovak::io::Stream(buffer), tovak::io::OStream(buffer)
                {
                    set_options(options() & ~uint32_t(option_lengths));
                }
            } out(&record);
            out.write_i32_le(4);
            out.write_u32_le(1); // one slot of one item
            out.write_u32_le(1);
            tovak::io::save_shared_ptr(out, std::shared_ptr<kr::BaseInventorySlotGameObject>(coin));
            out.write_u32_le(1); // one flight
            tovak::io::save_shared_ptr(out, std::shared_ptr<kr::BaseInventorySlotGameObject>(
                                                std::make_shared<kr::InventoryItemGameObject>(medal)));
            out.write_bool(false);
            for (int i = 0; i < 3; ++i) // leaving, taken items, names not takeable
                out.write_u32_le(0);
            out.write_bool(false);
            out.write_i32_le(0);
            out.write_i32_le(1); // opened once
        }
        struct ReadStream : tovak::io::IStream {
            explicit ReadStream(std::streambuf* buffer) : tovak::io::Stream(buffer), tovak::io::IStream(buffer)
            {
                set_options(options() & ~uint32_t(option_lengths));
            }
        } in(&record);
        inventory->load(in);
    }
    game->add_game_object(inventory);
    // The objects beside the inventory, each with something in its record.
    {
        auto hint = std::make_shared<kr::Ferrowick3HintGameObject>();
        hint->add_charge(-0.5f);
        game->add_game_object(hint);
        auto scene_tasks = std::make_shared<kr::SceneTasksGameObject>();
        scene_tasks->add_scene_task("hall", "chest", "hall_container_chest", "", "");
        scene_tasks->add_scene_task("attic", "lamp", "light", "root/scenes/attic/objects/lamp/task_complete_conditions",
                                    "attic");
        game->add_game_object(scene_tasks);
        auto guide = std::make_shared<kr::GuideGameObject>();
        guide->set_last_chapter(3);
        guide->set_last_page(2);
        game->add_game_object(guide);
        for (const tovak::popcap_game::logic::GameObjectPtr& object :
             std::initializer_list<tovak::popcap_game::logic::GameObjectPtr>{
                 std::make_shared<kr::TasksGameObject>(), std::make_shared<kr::InventoryItemTaskGameObject>(),
                 std::make_shared<kr::InfoGameObject>(), std::make_shared<kr::DiaryGameObject>(),
                 std::make_shared<kr::GlobalMapGameObject>(), std::make_shared<kr::SceneExitsShineGameObject>()})
            game->add_game_object(object);
    }
    // Taken after the last object is added but before the scene link, which is not yet in these
    // records.
    put_game_objects(*game, "made");
    tovak::popcap_game::kr_engine::KestrelRoadGameScenario::add_scene_link(game->links, "hall", "attic");
    // Saved games' records carry no length words.
    struct SaveStream : tovak::io::OStream {
        explicit SaveStream(std::streambuf* buffer) : tovak::io::Stream(buffer), tovak::io::OStream(buffer)
        {
            set_options(options() & ~uint32_t(option_lengths));
        }
    };
    std::stringbuf buf;
    {
        // The stream is gone before buf is read. A save is laid out as header, a zero word, the
        // game and then the extra blocks.
        SaveStream out(&buf);
        out.write_header();
        out.write_u32_le(0);
        tovak::io::save_shared_ptr(out, std::shared_ptr<tovak::popcap_game::logic::BaseGame>(game));
        tovak::popcap_game::kr_engine::statistics_and_ignores_blocks().save(out);
    }
    put("saved_game", "engine_scenes.sav", buf.str());
    // The title's game with its inventory (each a version word before its base's form).
    {
        auto title = std::make_shared<tovak::popcap_game::velmora::VLGame>();
        title->add_game_object(std::make_shared<tovak::popcap_game::velmora::VLInventoryGameObject>());
        std::stringbuf title_buf;
        {
            SaveStream out(&title_buf);
            out.write_header();
            out.write_u32_le(0);
            tovak::io::save_shared_ptr(out, std::shared_ptr<tovak::popcap_game::logic::BaseGame>(title));
            tovak::popcap_game::kr_engine::statistics_and_ignores_blocks().save(out);
        }
        put("saved_game", "title_game.sav", title_buf.str());
        put_game_objects(*title, "made");
    }
    std::string with_script = buf.str();
    // The bytes in the script object's record from its parameter on: a length of 3, the letters
    // key and eight zeros, 15 in all. The next byte is the flag that says whether a script
    // follows.
    const std::string params = std::string("\x03\0\0\0key", 7) + std::string(8, '\0');
    // The search includes the flag as 0. Found at position p, the flag sits at p + 15 and becomes
    // 1, while the rest of the save stays as it was. Without a match this seed is left out.
    if (const size_t at = with_script.find(params + '\0'); at != std::string::npos) {
        with_script[at + params.size()] = '\1';
        put("saved_game", "engine_scenes_lost_script.sav", with_script);
    }
    // A queued dialog request's changed spots, one entry in each table.
    auto requests = std::make_shared<fuzzsupport::FuzzGame>();
    auto scene = std::make_shared<fuzzsupport::FuzzScene>();
    auto request = std::make_shared<fuzzsupport::FuzzDialogRequest>();
    request->spots.set_balloon("baloon", "root/dialog/@hello");
    request->spots.set_text("text", "root/inventory_item_dialog/@key");
    request->spots.set_image("image", "inventory/key");
    request->spots.set_animation("animation_3d", "compound/sword");
    scene->add_object(request);
    requests->add_game_object(scene);
    std::stringbuf request_buf;
    {
        SaveStream out(&request_buf);
        out.write_header();
        out.write_u32_le(0);
        tovak::io::save_shared_ptr(out, std::shared_ptr<tovak::popcap_game::logic::BaseGame>(requests));
    }
    put("saved_game", "dialog_request_spots.sav", request_buf.str());
}

// The records of the game objects in the title's games that the demo saved as it was played (the
// played-game target's seeds) and their scenes' dialog queues, then a fresh object's record of each
// class that none of them holds.
void game_objects()
{
    namespace kr = tovak::popcap_game::kr_engine;
    // Has to precede load_game(), which makes the saved scene objects from their class names.
    kr::register_scene_object_factories();
    std::vector<std::filesystem::path> saves;
    // With an error code passed in, a missing folder gives an empty walk instead of an exception.
    // No step of this program fills that folder.
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(out_folder + "/played_game", missing))
        saves.push_back(entry.path());
    // A directory is walked in no fixed order, and an object found in two saves is written under
    // the first one's name, so sorting keeps the names stable.
    std::sort(saves.begin(), saves.end());
    kr::KestrelRoadGameSession session(fuzzsupport::work_folder() + "/profiles");
    auto user = std::make_shared<tovak::popcap_game::logic::User>(u"Seeds", "1");
    for (const auto& save : saves) {
        const std::string bytes = read_back(save.string());
        // The path joins the session's folder, the user's id 1 and the slot s that load_game() is
        // given; each save replaces the one before.
        fuzzsupport::write_input("profiles/1/games/s/game.sav", reinterpret_cast<const uint8_t*>(bytes.data()),
                                 bytes.size());
        std::shared_ptr<tovak::popcap_game::logic::BaseGame> game = session.load_game("s", user, false);
        if (!game)
            continue;
        put_game_objects(*game, save.stem().string());
        // The dialog queue of each of its scenes that has one.
        auto* played = dynamic_cast<kr::KestrelRoadGame*>(game.get());
        for (const char* name : {"hall", "attic", "cellar"}) {
            auto scene =
                played ? std::dynamic_pointer_cast<kr::KestrelRoadScene>(played->visited_scene(name)) : nullptr;
            if (!scene || scene->dialogs().queue().empty())
                continue;
            // No header here, nor in dialog_queues(): both write the bare record for this target.
            std::stringbuf queue(std::ios::out | std::ios::binary);
            {
                tovak::io::OStream out(&queue);
                scene->dialogs().save(out);
            }
            put("dialog_queue", save.stem().string() + "-" + name + ".bin", queue.str());
        }
    }
    const auto& classes = fuzzsupport::game_object_classes();
    // Has to stay last: by now saved_games() and the loop above have noted the classes they found,
    // and only the missing positions get a new object's record.
    for (size_t i = 0; i < classes.size(); ++i)
        if (!game_object_seeded.count(i))
            put("game_objects", std::string(classes[i].name) + "-new",
                std::string(1, char(i)) + fuzzsupport::saved_record(*classes[i].make()));
}

// A scene script's and a mini-game's blocks as their wrappers write them, each after the byte that
// picks the wrapper in the target, with one script value of their own.
void script_wrapper_blocks()
{
    namespace kr = tovak::popcap_game::kr_engine;
    // State, base classes and game classes have to be ready, in this order, before the script text
    // runs, because its classes derive from Script and MiniGame.
    tovak::popcap_game::create_script_state();
    lua_State* L = tovak::popcap_game::lua_state();
    tovak::popcap_game::register_script_base_classes(L);
    kr::register_script_game_classes(L);
    // The same two classes as in fuzz/script_wrapper_blocks.cpp, but with self.a set to 7 or 'x',
    // so that serialize() has a value to write. Both texts have to serialize the same fields in
    // the same order.
    tovak::popcap_game::run_script_text("class 'FuzzScene' (Script)\n"
                                        "function FuzzScene:__init() Script.__init(self) self.a = 7 end\n"
                                        "function FuzzScene:serialize(s) self.a = s:serialize(self.a) end\n"
                                        "class 'FuzzMiniGame' (MiniGame)\n"
                                        "function FuzzMiniGame:__init() MiniGame.__init(self) self.a = 'x' end\n"
                                        "function FuzzMiniGame:serialize(s) self.a = s:serialize(self.a) end\n");
    for (const char* class_name : {"FuzzScene", "FuzzMiniGame"}) {
        luabind::object instance;
        kr::LuaSceneScriptWrapper* script =
            kr::create_script_instance<kr::LuaSceneScriptWrapper>(L, class_name, instance);
        if (!script)
            continue;
        // The target picks the wrapper by the lowest bit of the first byte, 1 for the mini-game;
        // asking the object ties that byte to the wrapper really made.
        const bool mini_game = dynamic_cast<kr::LuaSceneMiniGameWrapper*>(script) != nullptr;
        // The blocks lie inside a saved game's object stream: no header of their own.
        std::stringbuf buf(std::ios::out | std::ios::binary);
        {
            tovak::io::OStream out(&buf);
            out.write_u8(mini_game ? 1 : 0);
            tovak::popcap_game::LuaIOStreamWrapper stream(out, L);
            script->save(stream);
        }
        put("script_wrapper_blocks", std::string(class_name) + ".bin", buf.str());
    }
}

// A scene's dialog queue: one dialog queued and one shown on its third page, with changeable spots.
void dialog_queues()
{
    namespace ui = tovak::popcap_game::gui;
    ui::DialogManager manager({}, {}, {}, false);
    ui::DialogChangeableSpots spots;
    spots.set_text("text", "root/texts/@a");
    spots.set_animation("a3d", "walk");
    manager.push_dialog(nullptr, nullptr, "root/dialogs/d4", "common_property_manager_id", &spots);
    manager.push_dialog(nullptr, nullptr, "root/dialogs/d1", "common_property_manager_id");
    // Both pushes come first; the update then moves one dialog from waiting to shown, and save()
    // catches the two in different states.
    manager.update(0);
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    manager.save(out);
    put("dialog_queue", "queued_and_shown.bin", buf.str());
}

// Takes the corpus folder as its one argument. A wrong count gives 2, and put() ends the run with
// 1.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    out_folder = argv[1];
    images();
    archives();
    streams();
    texts();
    saved_games();
    game_objects();
    script_wrapper_blocks();
    dialog_queues();
    return 0;
}
