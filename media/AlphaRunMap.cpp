/*
 * Scans an image once in row-major order and keeps its opaque pixels as a map from first to last
 * index, so a hit test is one ordered search. save and load must keep the same field order, as the
 * stream carries no names.
 */
#include "media/AlphaRunMap.h"

#include <algorithm>

#include "media/ImageLock.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

namespace Sexy {

void AlphaRunMap::clear()
{
    mWidth = 0;
    mHeight = 0;
    mRuns.clear();
}

void AlphaRunMap::assign(int width, int height, const std::map<int, int>& runs)
{
    mWidth = width;
    mHeight = height;
    mRuns = runs;
}

void AlphaRunMap::build(Image& image, int alpha_threshold, int gap_limit)
{
    mWidth = image.mWidth;
    mHeight = image.mHeight;
    mRuns.clear();
    if (mWidth <= 0 || mHeight <= 0)
        return;
    Image::Lock lock(image, Rect(0, 0, mWidth, mHeight), LOCK_READ_ONLY);
    if (!lock.locked())
        return;
    int gap = 0;
    bool open = false;
    int start = 0, last = 0;
    int e = 0;
    for (int y = 0; y < mHeight; ++y) {
        const uint32_t* row = lock.row(y);
        bool first_in_row = true;
        for (int x = 0; x < mWidth; ++x, ++e) {
            if (static_cast<int>(row[x] >> 24) < alpha_threshold) {
                ++gap;
                continue;
            }
            if (!open) {
                open = true;
                start = e;
            } else if (gap > 0 && (gap >= gap_limit || first_in_row)) {
                mRuns[start] = last;
                start = e;
            }
            last = e;
            gap = 0;
            first_in_row = false;
        }
    }
    if (open)
        mRuns[start] = last;
}

bool AlphaRunMap::contains(int x, int y) const
{
    int64_t index = int64_t(mWidth) * y + x;
    // upper_bound finds the first run starting after the index, so the one before it is the sole
    // candidate. The index is clamped just to fit the key type; the final comparison uses the wide
    // value, so a clamped one cannot match by accident.
    auto it = mRuns.upper_bound(static_cast<int>(std::clamp<int64_t>(index, INT32_MIN, INT32_MAX)));
    if (it == mRuns.begin())
        return false;
    --it;
    return index >= it->first && index <= it->second;
}

void AlphaRunMap::save(tovak::io::OStream& out) const
{
    out.write_i32_le(0);
    out.write_i32_le(mWidth);
    out.write_i32_le(mHeight);
    out.write_i32_le(static_cast<int32_t>(mRuns.size()));
    for (const auto& [start, end] : mRuns) {
        out.write_i32_le(start);
        out.write_i32_le(end);
    }
    if (!out.good())
        out.throw_failure_(nullptr);
}

void AlphaRunMap::load(tovak::io::IStream& in)
{
    mRuns.clear();
    auto next = [&in]() {
        int32_t v = 0;
        in.read_i32_le(v);
        if (!in.good())
            in.throw_failure_(nullptr);
        return v;
    };
    next(); // reserved
    mWidth = next();
    mHeight = next();
    int32_t count = next();
    if (count < 0)
        in.throw_failure_(nullptr);
    for (int32_t i = 0; i < count; ++i) {
        int32_t start = next();
        int32_t end = next();
        // A start that occurs twice keeps the later end.
        mRuns[start] = end;
    }
}

} // namespace Sexy
