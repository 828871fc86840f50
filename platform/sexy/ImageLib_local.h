#pragma once
// Helpers shared by the image library's readers and writers.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "sexy/ImageLib.h"
#include "win32/LittleEndian.h"

namespace ImageLib {

// A picture of that size with owned pixels, or null when the size is refused or memory is short.
std::unique_ptr<Image> NewImage(int64_t width, int64_t height);

// Calls write with a temporary file beside path and renames it onto path when write and the
// close succeed; removes the temporary file otherwise.
bool WriteThroughTemp(const std::string& path, const std::function<bool(FILE*)>& write);

// Reads little-endian values from a buffer; every read fails rather than passing the end.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    size_t Remaining() const { return mSize - mPos; }
    const uint8_t* Here() const { return mData + mPos; }
    bool Skip(size_t n)
    {
        if (n > Remaining())
            return false;
        mPos += n;
        return true;
    }
    bool read_u8(uint8_t& v)
    {
        if (Remaining() < 1)
            return false;
        v = mData[mPos++];
        return true;
    }
    bool read_u16_le(uint16_t& v)
    {
        if (Remaining() < 2)
            return false;
        v = win32::read_u16_le(mData + mPos);
        mPos += 2;
        return true;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

} // namespace ImageLib
