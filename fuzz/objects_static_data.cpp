// The per-scene facts saved with a game (covers, change_scene targets, uncovered objects): read,
// written back and read again, which must give the same facts.
#include "game/logic/ObjectsStaticData.h"

#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using tovak::popcap_game::kr_engine::ObjectsStaticData;
    ObjectsStaticData facts;
    std::stringbuf buf(std::string(reinterpret_cast<const char*>(data), size), std::ios::in | std::ios::binary);
    try {
        tovak::io::IStream in(&buf);
        in.set_exception_mask(tovak::io::Stream::usual_mask);
        facts.load(in);
    } catch (const tovak::Exception&) {
        return 0;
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
    return 0;
}
