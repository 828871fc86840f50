/*
 * Encodes a sine tone to Ogg Vorbis in memory: samples go into the analysis state, finished blocks
 * become packets, and packets are gathered into pages appended to the result.
 */
#include "SoundFixtures.h"

#include <cstdlib>
#include <vorbis/vorbisenc.h>

namespace soundtest {

std::string encode_ogg(uint32_t frames, int channels, int rate, double hz)
{
    vorbis_info vi;
    vorbis_info_init(&vi);
    vorbis_encode_init_vbr(&vi, channels, rate, 0.4f);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);
    std::string out;
    ogg_page og;
    ogg_packet op;
    // With all set, even a partly filled page is written out; otherwise only pages that libogg
    // considers full.
    auto flush_pages = [&](bool all) {
        while (all ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
            out.append(reinterpret_cast<const char*>(og.header), size_t(og.header_len));
            out.append(reinterpret_cast<const char*>(og.body), size_t(og.body_len));
        }
    };
    ogg_packet h1, h2, h3;
    vorbis_analysis_headerout(&vd, &vc, &h1, &h2, &h3);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    ogg_stream_packetin(&os, &h3);
    // Vorbis audio has to begin on a fresh page, so the headers are forced out first.
    flush_pages(true);
    const uint32_t chunk = 1024;
    // The condition includes equality to allow one extra pass that writes 0 samples, which marks
    // the end of the stream. For 1500 frames the passes take 1024, 476 and 0.
    for (uint32_t done = 0; done <= frames;) {
        const uint32_t n = std::min(chunk, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
            done = frames + 1;
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (uint32_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buf[c][i] = float(0.5 * std::sin(2 * M_PI * hz * double(done + i) / rate));
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                flush_pages(false);
            }
        }
    }
    flush_pages(true);
    // Released in the reverse order of creation, as the later states refer to the earlier ones.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

} // namespace soundtest
