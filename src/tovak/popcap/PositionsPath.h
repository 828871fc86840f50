#pragma once
// A path of integer positions, usually read from a picture: every non-empty pixel is one position
// and the pixels' colours give the order along the path (a colour gradient painted along a curve).
// Code then flips, turns, scales or moves it, and a follower carries a point along it at a constant
// speed, forwards or backwards, once or looping.
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Sexy {
class Image;
}

namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::popcap {

class PositionsPath {
public:
    using Point = math::Point2<int32_t>;

    // A listed pixel while a path is read from an image.
    struct PixelPoint {
        uint32_t colour = 0; // the whole ARGB value
        int32_t x = 0;
        int32_t y = 0;
    };
    // Whether the first pixel comes before the second on the path.
    using OrderingRule = std::function<bool(const PixelPoint&, const PixelPoint&)>;
    // The default rule: the smaller colour value first.
    static bool colour_less(const PixelPoint& a, const PixelPoint& b) { return a.colour < b.colour; }

    PositionsPath(); // empty, of size 0 x 0
    // Reads the path from the image drawn onto a cleared image of its size; a null image gives an
    // empty path of size 0 x 0.
    explicit PositionsPath(Sexy::Image* image);
    PositionsPath(Sexy::Image* image, const OrderingRule& rule);
    PositionsPath(const PositionsPath& other);
    PositionsPath& operator=(const PositionsPath& other);
    ~PositionsPath();

    // Reads the path again from another image, replacing points and size; null changes nothing.
    void set_image(Sexy::Image* image);
    void set_image(const std::shared_ptr<Sexy::Image>& image);
    void set_image(Sexy::Image* image, const OrderingRule& rule);

    size_t size() const;
    bool empty() const;
    // The size of the image the path was read from (0 x 0 otherwise).
    int32_t width() const;
    int32_t height() const;
    // An index at or beyond the size raises std::runtime_error
    // "Attempt to take non-existent positions-path's position".
    const Point& position(size_t index) const;
    const std::vector<Point>& positions() const;

    void add_position(const Point& point);
    void add_positions(const Point* points, size_t count);
    void add_first_position(const Point& point);
    void clear(); // every position; the size stays

    void flip_horizontal(); // x := width - x - 1
    void flip_vertical();   // y := height - y - 1
    void translate(const Point& offset);
    // About the centre by the angle in radians, each point rounded half up to whole pixels.
    void rotate(float angle, const Point& centre);
    void scale(float fx, float fy, const Point& centre);
    // Every position within the box from the corner of that size, both bounds inclusive.
    bool is_inside(const Point& corner, const math::Dimensions2<int32_t>& size) const;

    // Little-endian 32-bit words: version 0, width, height, the count, then x and y of each point.
    void save(io::OStream& out) const;
    // Empties the points first. A count that is negative (other than the -2 that announces the real
    // count in the next word) or larger than the bytes left can hold raises tovak::Exception before
    // anything is allocated; a short read goes through the stream's failure handling. The points
    // stay empty and the size unchanged unless the whole path was read.
    void load(io::IStream& in);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

class PositionsPathFollower {
public:
    using Position = math::Point2<float>;

    // The path is not owned and must outlive the follower. A new follower is finished until started.
    explicit PositionsPathFollower(const PositionsPath& path);
    PositionsPathFollower(const PositionsPathFollower&) = delete;
    PositionsPathFollower& operator=(const PositionsPathFollower&) = delete;
    ~PositionsPathFollower();

    // From the first point, or from the last one when reversed; on an empty path raises the path's
    // indexing error.
    void start(bool reversed);
    // Moves speed x seconds along the path. A path that is not looped finishes on the update that
    // finds no segment after the last one; one whose segments all have length 0 finishes as soon
    // as a pass over it goes nowhere.
    void update(float seconds);
    void finish();

    void set_speed(float pixels_per_second);
    float speed() const;
    void set_looped(bool looped);
    bool is_reversed() const;
    bool is_finished() const;
    const Position& position() const;
    // The share of the path's length covered since the start; 1 on a path of length 0.
    float progress() const;
    // The index after the current one in the direction of travel, wrapping when looped; -1 at an end.
    int32_t next_index() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace tovak::popcap
