// The comics phrase file beside a 3-D animation ("_phrases.bin"): the stream header, the phrases
// with their backgrounds and the loops.
#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/popcap/gui/TextRenderControl.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::stringbuf buf(std::string(reinterpret_cast<const char*>(data), size));
    tovak::io::IStream in(&buf);
    in.set_exception_mask(tovak::io::Stream::usual_mask);
    std::vector<std::shared_ptr<tovak::popcap::TextRenderControl::ComicsPhrase>> phrases;
    std::vector<std::shared_ptr<tovak::popcap::TextRenderControl::ComicsLoop>> loops;
    try {
        in.read_header();
        tovak::popcap::TextRenderControl::read_phrases(in, phrases, loops);
    } catch (const tovak::Exception&) {
    }
    return 0;
}
