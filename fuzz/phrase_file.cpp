// The comics phrase file beside a 3-D animation ("_phrases.bin"): the stream header, the phrases
// with their backgrounds and the loops. What reads writes back a file that reads again and writes
// back the same.
#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/gui/TextRenderControl.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Phrases = std::vector<std::shared_ptr<tovak::popcap::TextRenderControl::ComicsPhrase>>;
using Loops = std::vector<std::shared_ptr<tovak::popcap::TextRenderControl::ComicsLoop>>;

std::string written(const Phrases& phrases, const Loops& loops)
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    tovak::popcap::TextRenderControl::write_phrases(out, phrases, loops);
    return buf.str();
}

void check_round_trip(const Phrases& phrases, const Loops& loops)
{
    const std::string first = written(phrases, loops);
    std::stringbuf buf(first);
    tovak::io::IStream in(&buf);
    in.set_exception_mask(tovak::io::Stream::usual_mask);
    Phrases phrases_again;
    Loops loops_again;
    try {
        tovak::popcap::TextRenderControl::read_phrases(in, phrases_again, loops_again);
    } catch (const std::exception&) {
        std::abort();
    }
    if (written(phrases_again, loops_again) != first)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::stringbuf buf(std::string(reinterpret_cast<const char*>(data), size));
    tovak::io::IStream in(&buf);
    in.set_exception_mask(tovak::io::Stream::usual_mask);
    Phrases phrases;
    Loops loops;
    try {
        in.read_header();
        tovak::popcap::TextRenderControl::read_phrases(in, phrases, loops);
    } catch (const tovak::Exception&) {
        return 0;
    }
    check_round_trip(phrases, loops);
    return 0;
}
