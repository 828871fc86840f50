/*
 * Turns the non-zero pixels of an image into an ordered list of integer points, edits and stores
 * that list, and moves a point along it by elapsed time. The edits change the points in place and
 * leave width and height alone, which the flips mirror by. The follower reads the path through a
 * pointer: start must come before update, which works on one segment between neighbouring points
 * and hands the time left at its end to the next. The lengths are summed in start, so later
 * changes to the points do not reach them until the next start.
 */
#include "tovak/popcap/PositionsPath.h"

#include "animation/StoredCount.h"
#include "tovak/StandardErrors.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace tovak::popcap {

namespace {

// Two 32-bit words for each stored point. load passes this on so that the count can be held
// against the bytes left: 40 bytes have room for 5 points at most.
constexpr int64_t point_bytes = 8;

// Truncated toward zero after adding one half, kept within the range of a position.
int32_t rounded(float v)
{
    v += 0.5f;
    // Written as a negated comparison so that a NaN lands here too. Converting a NaN or an
    // out-of-range float to int32_t is undefined, so both limits are tested before the cast.
    if (!(v > -2147483648.0f))
        return INT32_MIN;
    // The bound is 2 to the power 31, which a float holds exactly; INT32_MAX itself has no exact
    // float value.
    if (v >= 2147483648.0f)
        return INT32_MAX;
    return int32_t(v);
}

// Positions read from a stream may be anything; their arithmetic wraps rather than overflows.
int32_t wrapped(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

} // namespace

struct PositionsPath::Impl {
    std::vector<Point> points;
    int32_t width = 0;
    int32_t height = 0;

    // Replaces the size and the points. If the canvas yields no pixel data, the size is still
    // taken over and the path ends up empty.
    void read(Sexy::Image& image, const OrderingRule& rule)
    {
        width = image.GetWidth();
        height = image.GetHeight();
        Sexy::MemoryImage canvas(width, height);
        Sexy::Graphics g(&canvas);
        g.DrawImage(&image, 0, 0);
        std::vector<PixelPoint> listed;
        bool mixed = false;
        const uint32_t* bits = canvas.GetBits();
        for (int32_t y = 0; bits && y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t colour = bits[size_t(y) * size_t(width) + size_t(x)];
                // The whole word must be zero to be skipped, so a pixel with zero alpha but other
                // bits set would still count as a position.
                if (colour == 0)
                    continue;
                // Comparing neighbours in the list is enough: if no adjacent pair differs, the
                // whole list has one colour.
                if (!listed.empty() && listed.back().colour != colour)
                    mixed = true;
                listed.push_back(PixelPoint{colour, x, y});
            }
        points.clear();
        points.reserve(listed.size());
        // A one-colour picture keeps its scan order, row by row from the top, and the rule is not
        // called for it, even one that compares x or y. Otherwise the stable sort leaves pixels
        // the rule holds equal in scan order: colours 5, 3, 3 become the second, third, then first
        // pixel.
        if (mixed)
            std::stable_sort(listed.begin(), listed.end(), rule);
        for (const PixelPoint& p : listed)
            points.emplace_back(p.x, p.y);
    }
};

PositionsPath::PositionsPath() : impl(std::make_unique<Impl>()) {}

PositionsPath::PositionsPath(Sexy::Image* image) : PositionsPath(image, colour_less) {}

// Delegating to the default constructor first creates Impl, so a null image leaves a valid empty
// path.
PositionsPath::PositionsPath(Sexy::Image* image, const OrderingRule& rule) : PositionsPath() { set_image(image, rule); }

// Copies the whole Impl, so the two paths share no points. Declaring the copy operations also
// suppresses the implicit moves: moving from a path copies it, and its impl does not become null.
PositionsPath::PositionsPath(const PositionsPath& other) : impl(std::make_unique<Impl>(*other.impl)) {}

PositionsPath& PositionsPath::operator=(const PositionsPath& other)
{
    if (this != &other)
        *impl = *other.impl;
    return *this;
}

// Defaulted here, where Impl is a complete type, as unique_ptr needs in order to delete it.
PositionsPath::~PositionsPath() = default;

void PositionsPath::set_image(Sexy::Image* image) { set_image(image, colour_less); }

void PositionsPath::set_image(const std::shared_ptr<Sexy::Image>& image) { set_image(image.get(), colour_less); }

void PositionsPath::set_image(Sexy::Image* image, const OrderingRule& rule)
{
    if (image)
        impl->read(*image, rule);
}

size_t PositionsPath::size() const { return impl->points.size(); }
bool PositionsPath::empty() const { return impl->points.empty(); }
int32_t PositionsPath::width() const { return impl->width; }
int32_t PositionsPath::height() const { return impl->height; }
const std::vector<PositionsPath::Point>& PositionsPath::positions() const { return impl->points; }

// The reference points into the vector, so adding points, clearing or reading another image can
// invalidate it.
const PositionsPath::Point& PositionsPath::position(size_t index) const
{
    if (index >= impl->points.size())
        throw_runtime_error(TOVAK_HERE("tovak::popcap::PositionsPath::position"),
                            "Attempt to take non-existent positions-path's position");
    return impl->points[index];
}

void PositionsPath::add_position(const Point& point) { impl->points.push_back(point); }

// The range must not lie within this path's own points, because vector::insert requires a source
// outside the vector. A null pointer is accepted with a count of 0.
void PositionsPath::add_positions(const Point* points, size_t count)
{
    if (count)
        impl->points.insert(impl->points.end(), points, points + count);
}

// Shifts every stored point up by one, so building a long path this way costs quadratic time.
void PositionsPath::add_first_position(const Point& point) { impl->points.insert(impl->points.begin(), point); }

void PositionsPath::clear() { impl->points.clear(); }

// With width 10, x = 3 becomes 6, and a second flip brings back 3. The 64-bit subtraction cannot
// overflow before wrapping.
void PositionsPath::flip_horizontal()
{
    for (Point& p : impl->points)
        p = Point(wrapped(int64_t(impl->width) - p.x() - 1), p.y());
}

void PositionsPath::flip_vertical()
{
    for (Point& p : impl->points)
        p = Point(p.x(), wrapped(int64_t(impl->height) - p.y() - 1));
}

void PositionsPath::translate(const Point& offset)
{
    for (Point& p : impl->points)
        p = Point(wrapped(int64_t(p.x()) + offset.x()), wrapped(int64_t(p.y()) + offset.y()));
}

// Turns +x towards +y: by a quarter turn about (0, 0), the point (1, 0) becomes (0, 1). Results
// are rounded back to integers, so repeated small turns accumulate error.
void PositionsPath::rotate(float angle, const Point& centre)
{
    if (impl->points.empty())
        return;
    const float c = std::cos(angle), s = std::sin(angle);
    const float cx = float(centre.x()), cy = float(centre.y());
    for (Point& p : impl->points) {
        const float dx = float(p.x()) - cx, dy = float(p.y()) - cy;
        p = Point(rounded(cx + (c * dx - s * dy)), rounded(cy + (c * dy + s * dx)));
    }
}

// Each distance from the centre is multiplied: x = 5 about 3 with factor 2 gives 3 + 2 * 2 = 7.
// Points that fall together stay as duplicates, so the count does not change.
void PositionsPath::scale(float fx, float fy, const Point& centre)
{
    const float cx = float(centre.x()), cy = float(centre.y());
    for (Point& p : impl->points)
        p = Point(rounded(cx + fx * (float(p.x()) - cx)), rounded(cy + fy * (float(p.y()) - cy)));
}

// An empty path counts as inside any box. The far edges are computed in 64 bits so that corner
// plus size cannot overflow.
bool PositionsPath::is_inside(const Point& corner, const math::Dimensions2<int32_t>& size) const
{
    const int64_t left = corner.x(), top = corner.y();
    const int64_t right = left + size.width(), bottom = top + size.height();
    return std::all_of(impl->points.begin(), impl->points.end(), [&](const Point& p) {
        return left <= p.x() && p.x() <= right && top <= p.y() && p.y() <= bottom;
    });
}

// Must keep the same word order as load. A path of two points takes 32 bytes: four header words
// and two pairs.
void PositionsPath::save(io::OStream& out) const
{
    out.write_i32_le(0);
    out.write_i32_le(impl->width);
    out.write_i32_le(impl->height);
    out.write_i32_le(int32_t(impl->points.size()));
    for (const Point& p : impl->points) {
        out.write_i32_le(p.x());
        out.write_i32_le(p.y());
    }
}

void PositionsPath::load(io::IStream& in)
{
    impl->points.clear();
    int32_t version = 0, width = 0, height = 0;
    in.read_i32_le(version);
    in.read_i32_le(width);
    in.read_i32_le(height);
    if (!in.good())
        return;
    // -2 announces the real count in the next word.
    const int32_t count = a3d::read_stored_count(in, "point", point_bytes, true, "Damaged positions path");
    if (!in.good())
        return;
    const int64_t left = in.remaining();
    // Points collect in a local list, so an early return on a short read leaves the path empty
    // with its old size.
    std::vector<Point> points;
    // Without a known end the points are taken as they come, so a false count costs nothing ahead.
    points.reserve(left >= 0 ? size_t(count) : 0);
    for (int32_t i = 0; i < count; ++i) {
        int32_t x = 0, y = 0;
        in.read_i32_le(x);
        in.read_i32_le(y);
        if (!in.good())
            return;
        points.emplace_back(x, y);
    }
    impl->points = std::move(points);
    impl->width = width;
    impl->height = height;
}

// Follower

struct PositionsPathFollower::Impl {
    // Not a copy: changes to the path are seen when the next segment is prepared.
    const PositionsPath* path;
    float speed = 1.0f;
    // Seconds spent on the current segment, not since the start.
    float segment_time = 0;
    int32_t index = 0;
    Position segment_start;
    Position position;
    Position segment_delta;
    float segment_length = 0;
    bool segment_ready = false;
    bool finished = true;
    bool reversed = false;
    float travelled = 0;
    float total_length = 0;
    float lap_length = 0; // the total length and the closing segment from the last point to the first
    bool looped = false;

    explicit Impl(const PositionsPath& p) : path(&p) {}

    // With 4 points, going forwards from index 3 gives 0 when looped and -1 otherwise; reversed
    // from index 0 gives 3 or -1. A looped path of one point leads back to itself.
    int32_t next_index() const
    {
        const int32_t size = int32_t(path->size());
        if (!reversed) {
            if (index + 1 < size)
                return index + 1;
            return looped ? 0 : -1;
        }
        if (index - 1 >= 0)
            return index - 1;
        return looped ? size - 1 : -1;
    }

    static Position at(const PositionsPath::Point& p) { return Position(float(p.x()), float(p.y())); }

    // Caches the segment from index to its successor. Returns false when there is no successor,
    // leaving the previous delta and length in place.
    bool prepare_segment()
    {
        segment_start = at(path->position(size_t(index)));
        const int32_t next = next_index();
        if (next < 0)
            return false;
        const Position end = at(path->position(size_t(next)));
        segment_delta = Position(end.x() - segment_start.x(), end.y() - segment_start.y());
        segment_length = std::sqrt(segment_delta.x() * segment_delta.x() + segment_delta.y() * segment_delta.y());
        segment_ready = true;
        return true;
    }

    // Moves within the current segment; answers the time left over beyond its end.
    float advance()
    {
        const float d = segment_time * speed;
        // Avoids dividing by a zero length; the whole time is handed on, as the segment takes
        // none.
        if (segment_length == 0) {
            position = segment_start;
            return d / speed;
        }
        float t = d / segment_length;
        float leftover = 0;
        // Length 10 at speed 5 for 3 seconds gives d = 15, so the point stops at the end with (15
        // - 10) / 5 = 1 second left. Landing exactly on the end leaves 0, and the next segment
        // waits for a later update.
        if (t > 1) {
            t = 1;
            leftover = (d - segment_length) / speed;
        }
        position = Position(segment_start.x() + t * segment_delta.x(), segment_start.y() + t * segment_delta.y());
        return leftover;
    }

    // Sets the distance to the full length so that progress reports 1; the position stays where it
    // is.
    void finish()
    {
        travelled = total_length;
        finished = true;
    }
};

PositionsPathFollower::PositionsPathFollower(const PositionsPath& path) : impl(std::make_unique<Impl>(path)) {}

PositionsPathFollower::~PositionsPathFollower() = default;

void PositionsPathFollower::start(bool reversed)
{
    Impl& m = *impl;
    const size_t size = m.path->size();
    m.reversed = reversed;
    // On an empty path the reversed index is -1, which becomes a huge size_t and fails the bounds
    // check just as index 0 does.
    m.index = reversed ? int32_t(size) - 1 : 0;
    m.position = Impl::at(m.path->position(size_t(m.index))); // raises on an empty path
    m.total_length = 0;
    for (size_t i = 1; i < size; ++i) {
        const float dx = float(m.path->position(i).x()) - float(m.path->position(i - 1).x());
        const float dy = float(m.path->position(i).y()) - float(m.path->position(i - 1).y());
        m.total_length += std::sqrt(dx * dx + dy * dy);
    }
    // Points (0, 0) and (3, 4) give a total of 5 and a lap of 10, since the closing segment runs
    // back over the same distance.
    m.lap_length = m.total_length;
    if (size > 1) {
        const float dx = float(m.path->position(0).x()) - float(m.path->position(size - 1).x());
        const float dy = float(m.path->position(0).y()) - float(m.path->position(size - 1).y());
        m.lap_length += std::sqrt(dx * dx + dy * dy);
    }
    m.travelled = 0;
    m.segment_delta = Position();
    m.segment_time = 0;
    m.segment_ready = false;
    m.finished = false;
}

void PositionsPathFollower::update(float seconds)
{
    Impl& m = *impl;
    // Also stops on a NaN speed. The divisions by speed below rely on it being positive.
    if (m.finished || !(m.speed > 0))
        return;
    // The first segment is prepared on the first update after start; a single point that is not
    // looped finishes here.
    if (!m.segment_ready && !m.prepare_segment()) {
        m.finish();
        return;
    }
    m.segment_time += seconds;
    float leftover = m.advance();
    // Whole laps of a looped path end where they start. Taking them off keeps a long step from
    // going round for ages, and from a time too large for the segments' own times to lessen.
    const float lap_time = m.lap_length / m.speed;
    // With a lap of 4 seconds, 9 left over become 1. The test for a positive lap time keeps fmod
    // from dividing by 0.
    if (m.looped && lap_time > 0 && leftover > lap_time)
        leftover = std::fmod(leftover, lap_time);
    // A looped path whose segments all have length 0 would hand the time on forever.
    size_t idle_segments = 0;
    while (leftover != 0) {
        m.index = m.next_index();
        if (!m.prepare_segment()) {
            m.finish();
            return;
        }
        idle_segments = m.segment_length == 0 ? idle_segments + 1 : 0;
        if (idle_segments >= m.path->size()) {
            m.finish();
            return;
        }
        m.segment_time = leftover;
        const float before = leftover;
        leftover = m.advance();
        if (m.segment_length > 0 && leftover >= before)
            break; // a segment too short to tell in the time left: the rest is spent on it
    }
    // Counts whole steps, including laps taken off above, so progress on a looped path goes beyond
    // 1.
    m.travelled += m.speed * seconds;
}

void PositionsPathFollower::finish() { impl->finish(); }

void PositionsPathFollower::set_speed(float pixels_per_second) { impl->speed = pixels_per_second; }
float PositionsPathFollower::speed() const { return impl->speed; }
void PositionsPathFollower::set_looped(bool looped) { impl->looped = looped; }
bool PositionsPathFollower::is_reversed() const { return impl->reversed; }
bool PositionsPathFollower::is_finished() const { return impl->finished; }
const PositionsPathFollower::Position& PositionsPathFollower::position() const { return impl->position; }

float PositionsPathFollower::progress() const
{
    return impl->total_length > 0 ? impl->travelled / impl->total_length : 1.0f;
}

int32_t PositionsPathFollower::next_index() const { return impl->next_index(); }

} // namespace tovak::popcap
