// The per-scene facts: saved with a game (covers, change_scene targets, uncovered objects) and kept
// in one scene file each. The input is read both ways; what was read, written back (into the saved
// form, and into the scene's file) and read again, must give the same facts.
#include "FuzzSupport.h"

#include "game/logic/ObjectsStaticData.h"

#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

using tovak::popcap_game::kr_engine::ObjectsStaticData;

void saved_form_round_trip(const uint8_t* data, size_t size)
{
    ObjectsStaticData facts;
    std::stringbuf buf(std::string(reinterpret_cast<const char*>(data), size), std::ios::in | std::ios::binary);
    try {
        tovak::io::IStream in(&buf);
        in.set_exception_mask(tovak::io::Stream::usual_mask);
        facts.load(in);
    } catch (const tovak::Exception&) {
        return;
    }
    std::stringbuf out_buf(std::ios::out | std::ios::binary);
    {
        tovak::io::OStream out(&out_buf);
        facts.save(out);
    }
    ObjectsStaticData back;
    std::stringbuf back_buf(out_buf.str(), std::ios::in | std::ios::binary);
    tovak::io::IStream back_in(&back_buf);
    back.load(back_in);
    if (!back_in.good() || back.scenes() != facts.scenes() || back.uncovered() != facts.uncovered())
        std::abort();
}

// The scene files lie below the process's own folder, which becomes the current one.
void scene_file_round_trip(const uint8_t* data, size_t size)
{
    static const bool moved = [] {
        std::filesystem::current_path(fuzzsupport::work_folder());
        return true;
    }();
    (void)moved;
    fuzzsupport::write_input(ObjectsStaticData::file_path("scene"), data, size);
    ObjectsStaticData read;
    read.load_scene_file("scene");
    const ObjectsStaticData::SceneStaticData* facts = read.find("scene");
    if (!facts)
        return;
    if (!read.save_scene_file("scene"))
        std::abort();
    ObjectsStaticData again;
    again.load_scene_file("scene");
    const ObjectsStaticData::SceneStaticData* back = again.find("scene");
    if (!back || *back != *facts)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    saved_form_round_trip(data, size);
    scene_file_round_trip(data, size);
    return 0;
}
