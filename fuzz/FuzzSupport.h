#pragma once
// Helpers of the fuzz targets: a folder of this process for inputs that the parsers read from
// files, and the input written there (the folder goes away when the process ends normally); the
// reading of object streams, and the round trip of what loads and saves itself.
#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace fuzzsupport {

// A fresh folder below the temporary folder, the same for every call of one process.
const std::string& work_folder();

// work_folder()/name, emptied (made when missing): where a target's files of one input go.
std::string fresh_folder(const std::string& name);

// Writes the bytes to work_folder()/name (creating its folders) and returns the path.
std::string write_input(const std::string& name, const uint8_t* data, size_t size);

// The input as text.
inline std::string text(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Hands the input to read as an object stream whose header is read and whose usual faults throw; a
// stream fault ends the reading quietly.
template <class Read>
void read_object_stream(const uint8_t* data, size_t size, Read&& read)
{
    std::stringbuf buf(std::string(reinterpret_cast<const char*>(data), size), std::ios::in | std::ios::binary);
    try {
        tovak::io::IStream in(&buf);
        in.set_exception_mask(tovak::io::Stream::usual_mask);
        in.read_header();
        read(in);
    } catch (const tovak::Exception&) {
    }
}

// Loads `loaded` (anything with load(IStream&)) from the bytes through a stream whose usual faults
// throw: whether it loaded with no fault, the stream still good.
template <class Loaded>
bool load_from(Loaded& loaded, const std::string& bytes)
{
    std::stringbuf buf(bytes, std::ios::in | std::ios::binary);
    try {
        tovak::io::IStream in(&buf);
        in.set_exception_mask(tovak::io::Stream::usual_mask);
        loaded.load(in);
        return in.good();
    } catch (const tovak::Exception&) {
        return false;
    }
}

// The bytes `saved` (anything with save(OStream&)) saves.
template <class Saved>
std::string saved_bytes(const Saved& saved)
{
    std::stringbuf buf(std::ios::out | std::ios::binary);
    {
        tovak::io::OStream out(&buf);
        saved.save(out);
    }
    return buf.str();
}

// What loads from the bytes into a new one of `make()` (a pointer to an empty record) saves, and
// that saved form must load into another new one, which saves the same bytes again; the process
// aborts, saying so of the `what`, where either fails.
template <class Make>
void expect_round_trip(const std::string& bytes, Make make, const char* what)
{
    const auto first = make();
    if (!load_from(*first, bytes))
        return;
    const std::string once = saved_bytes(*first);
    const auto again = make();
    if (!load_from(*again, once)) {
        std::fprintf(stderr, "a saved %s of %zu bytes does not load\n", what, once.size());
        std::abort();
    }
    if (saved_bytes(*again) != once) {
        std::fprintf(stderr, "a %s loaded from its saved form saves other bytes\n", what);
        std::abort();
    }
}

// Reads every 97th pixel of a decoded picture (anything with mWidth, mHeight and mBits; null for
// none), so that the sanitizers see a picture whose pixels are not all there.
template <class Picture>
void touch_pixels(const Picture* image)
{
    if (!image)
        return;
    volatile uint32_t sum = 0;
    const size_t count = static_cast<size_t>(image->mWidth) * image->mHeight;
    for (size_t i = 0; i < count; i += 97)
        sum = sum + image->mBits[i];
}

// Reads every step-th of the width × height pixels at bits (none when bits is null), for a picture
// that hands out its pixels through a call (a video image's GetBits) rather than a member.
inline void touch_pixels(const uint32_t* bits, int32_t width, int32_t height, int32_t step)
{
    volatile uint32_t sum = 0;
    for (int32_t i = 0; bits && i < width * height; i += step)
        sum = sum + bits[i];
}

} // namespace fuzzsupport
