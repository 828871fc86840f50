// Positions paths: reading from a picture, the transformations, the stream form with its damaged
// and truncated inputs, and the follower.
#include "tovak/popcap/PositionsPath.h"

#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include "sexy/MemoryImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <stdexcept>

using namespace tovak::popcap;
using Point = PositionsPath::Point;
using Points = std::vector<Point>;

namespace {

// Covers positions paths from creation to use: built from pixels or point lists, edited and
// transformed, written to bytes and read back from intact, damaged and cut streams, then walked by
// a follower. Small helpers turn pixel lists into images, point lists into paths, and paths into
// bytes and back, while a word builder makes streams by hand in the same little-endian form. A
// follower is built on a path declared before it, is given its speed and looping, is started, and
// then moves by updates; the tests read position, progress and next index in between.
std::unique_ptr<Sexy::MemoryImage> picture(int w, int h, const std::vector<uint32_t>& pixels)
{
    auto m = std::make_unique<Sexy::MemoryImage>(w, h);
    // Pixels go in row by row, so index i is the point (i % w, i / w). A list shorter than w * h
    // leaves the rest as the image made it; a longer one would write past the buffer.
    for (size_t i = 0; i < pixels.size(); ++i)
        m->GetBits()[i] = pixels[i];
    return m;
}

PositionsPath path_of(const Points& points)
{
    PositionsPath p;
    p.add_positions(points.data(), points.size());
    return p;
}

TEST(PositionsPath, ReadsPixelsInColourOrder)
{
    // The points in expected are compared in order, because the order of the points is the route a
    // follower takes.
    struct Case {
        const char* what;
        int w, h;
        std::vector<uint32_t> pixels;
        Points expected;
    };
    // In the first case the colours 3, 1, 2 lie at x 0, 1, 2, so sorting by colour gives x 1, 2,
    // 0. In the last, colour 1 lies at indexes 1 and 5 of a 3-wide picture, giving (1, 0) and (2,
    // 1) before colour 2's (0, 0) and (1, 1); this needs a sort that keeps equal colours in
    // reading order.
    const Case cases[] = {
        {"ordered by colour", 3, 1, {0xFF000003, 0xFF000001, 0xFF000002}, {{1, 0}, {2, 0}, {0, 0}}},
        {"one coloured pixel", 2, 2, {0, 0, 0xFF123456, 0}, {{0, 1}}},
        {"all transparent", 2, 2, {0, 0, 0, 0}, {}},
        {"one colour keeps rows", 2, 2, {0xFF0000FF, 0xFF0000FF, 0, 0xFF0000FF}, {{0, 0}, {1, 0}, {1, 1}}},
        {"equal colours stay in row order",
         3,
         2,
         {0xFF000002, 0xFF000001, 0, 0, 0xFF000002, 0xFF000001},
         {{1, 0}, {2, 1}, {0, 0}, {1, 1}}},
    };
    for (const Case& c : cases) {
        auto image = picture(c.w, c.h, c.pixels);
        const PositionsPath path(image.get());
        EXPECT_EQ(path.positions(), c.expected) << c.what;
        EXPECT_EQ(path.width(), c.w) << c.what;
        EXPECT_EQ(path.height(), c.h) << c.what;
    }
}

TEST(PositionsPath, OrderingRulesAndNullImages)
{
    auto image = picture(3, 1, {0xFF000003, 0xFF000001, 0xFF000002});
    // The comparison replaces the default ordering and sees the pixels' colours. With the highest
    // first, colour 3 at x 0 leads, then 2 at x 2, then 1 at x 1.
    const PositionsPath reversed(image.get(), [](const auto& a, const auto& b) { return a.colour > b.colour; });
    EXPECT_EQ(reversed.positions(), (Points{{0, 0}, {2, 0}, {1, 0}}));

    const PositionsPath none(nullptr);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.width(), 0);

    PositionsPath path(image.get());
    // Setting a null image on a filled path leaves its points alone, unlike constructing from
    // null, which gives an empty path of width 0.
    path.set_image(static_cast<Sexy::Image*>(nullptr));
    EXPECT_EQ(path.size(), 3u);
    auto other = picture(1, 2, {0, 0xFF000001});
    path.set_image(other.get());
    // A real image replaces the points instead of adding to them: the three old ones are gone and
    // the size goes from 3 x 1 to 1 x 2.
    EXPECT_EQ(path.positions(), (Points{{0, 1}}));
    EXPECT_EQ(path.width(), 1);
    EXPECT_EQ(path.height(), 2);
}

TEST(PositionsPath, EditingAndIndexing)
{
    PositionsPath path = path_of({{1, 1}, {2, 2}});
    path.add_first_position({0, 0});
    path.add_position({3, 3});
    EXPECT_EQ(path.positions(), (Points{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    EXPECT_EQ(path.position(3), Point(3, 3));
    try {
        // Four points make 0 to 3 the valid indexes. The message is compared word for word, so
        // rewording it breaks this test.
        path.position(5);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Attempt to take non-existent positions-path's position");
    }

    PositionsPath copy(path);
    copy.translate({10, 0});
    EXPECT_EQ(path.position(0), Point(0, 0)); // copies are deep
    path = copy;
    path = path;
    // One check covers two assignments: the points must arrive from the copy, (0, 0) moved by (10,
    // 0), and must survive the self-assignment, which would lose them if the old contents were
    // dropped before copying.
    EXPECT_EQ(path.position(0), Point(10, 0));
    path.clear();
    EXPECT_TRUE(path.empty());
}

TEST(PositionsPath, Transformations)
{
    // The coloured pixels are index 0 and index 11 of a 4 x 3 picture, so the path starts as (0,
    // 0), (3, 2). The flips mirror within the picture's size: x becomes 3 - x and y becomes 2 - y,
    // which is why this path comes from an image and not from a list.
    auto image = picture(4, 3, {0xFF000001, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF000002});
    PositionsPath path(image.get());
    path.flip_horizontal();
    EXPECT_EQ(path.positions(), (Points{{3, 0}, {0, 2}}));
    path.flip_vertical();
    EXPECT_EQ(path.positions(), (Points{{3, 2}, {0, 0}}));

    PositionsPath turned = path_of({{10, 0}, {5, 5}});
    turned.rotate(float(M_PI / 2), {0, 0});
    // A half is added before truncating toward zero: -5 (a hair above) lands on -4.
    EXPECT_EQ(turned.positions(), (Points{{0, 10}, {-4, 5}}));
    // The second turn works on the already truncated points. Half a turn about (0, 5) takes (0,
    // 10) to (0, 0) and (-4, 5) to (4, 5), so the rounding of the first turn is carried along.
    turned.rotate(float(M_PI), {0, 5});
    EXPECT_EQ(turned.positions(), (Points{{0, 0}, {4, 5}}));

    PositionsPath scaled = path_of({{3, 1}, {0, 0}});
    // Distances from the centre (1, 1) are scaled: x 3 gives 1 + 2 * 2 = 5, and y 0 gives 1 - 0.5
    // = 0.5, which the added half lifts to 1.
    scaled.scale(2, 0.5f, {1, 1});
    EXPECT_EQ(scaled.positions(), (Points{{5, 1}, {0, 1}})); // x -1 + 0.5 truncates to 0

    const PositionsPath box = path_of({{0, 0}, {10, 5}});
    // Both corners belong to the box, so points lying on its edges count as inside. An empty path
    // is inside whatever the box, even the inverted one below.
    EXPECT_TRUE(box.is_inside({0, 0}, {10, 5}));
    EXPECT_FALSE(box.is_inside({1, 0}, {10, 5}));
    EXPECT_FALSE(box.is_inside({0, 0}, {10, 4}));
    EXPECT_TRUE(PositionsPath().is_inside({5, 5}, {0, 0}));
}

// Stream form

std::string saved(const PositionsPath& path)
{
    std::stringbuf buf(std::ios::out | std::ios::binary);
    tovak::io::OStream out(&buf);
    path.save(out);
    return buf.str();
}

std::string words(std::initializer_list<uint32_t> values)
{
    // The lowest byte goes first, whatever the machine's own order: 0x80000000 becomes 00 00 00
    // 80. Negative numbers are passed as their unsigned bit pattern.
    std::string s;
    for (uint32_t v : values)
        for (int i = 0; i < 4; ++i)
            s += char(v >> (8 * i));
    return s;
}

// Keeps the stream's state next to the path, since a short header is reported through the state
// and not by an exception unless the stream is armed for it. A state of 0 means that no error flag
// was raised.
struct Loaded {
    PositionsPath path;
    uint32_t state = 0;
};

// The path is taken by value, so a caller can pass the same starting path again and again and find
// it unchanged. When load throws, nothing is returned, and a test that wants to see the path
// afterwards has to call load itself.
Loaded loaded(const std::string& bytes, PositionsPath path = PositionsPath())
{
    std::stringbuf buf(bytes, std::ios::in | std::ios::binary);
    tovak::io::IStream in(&buf);
    path.load(in);
    return Loaded{path, in.state()};
}

TEST(PositionsPathStream, WritesAndReadsTheLayout)
{
    // The single transparent pixel adds no points; the picture is here to give the path a size of
    // 5 x 6.
    auto image = picture(5, 6, {0});
    PositionsPath path(image.get());
    path.add_positions(Points{{1, 2}, {3, 4}}.data(), 2);
    const std::string bytes = saved(path);
    // Eight words: the version, width, height and point count, then x and y for each point. The
    // header therefore takes 16 bytes and a point 8, the numbers the truncation test relies on.
    EXPECT_EQ(bytes, words({0, 5, 6, 2, 1, 2, 3, 4}));

    // Reading into a path that already holds (9, 9) shows that load replaces the old points.
    const Loaded back = loaded(bytes, path_of({{9, 9}}));
    EXPECT_EQ(back.state, 0u);
    EXPECT_EQ(back.path.positions(), path.positions());
    EXPECT_EQ(back.path.width(), 5);
    EXPECT_EQ(back.path.height(), 6);

    // The count may come behind the marker -2; the version is not looked at.
    const Loaded marked = loaded(words({7, 1, 1, 0xFFFFFFFE, 1, uint32_t(-3), 4}));
    EXPECT_EQ(marked.path.positions(), (Points{{-3, 4}}));
}

TEST(PositionsPathStream, DamagedCountsAreRefusedBeforeAllocating)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // The count is checked against the bytes that follow it, at 8 per point. Two points need 16
    // bytes, so three words, 12 bytes, are refused. For 0x7FFFFFFF points the product does not fit
    // in 32 bits, so the comparison must not be made in that width.
    const Case cases[] = {
        {"negative count", words({0, 1, 1, uint32_t(-5)}), "Damaged positions path: point count -5"},
        {"negative count behind the marker", words({0, 1, 1, 0xFFFFFFFE, 0x80000000}),
         "Damaged positions path: point count -2147483648"},
        {"count beyond the bytes", words({0, 1, 1, 0x7FFFFFFF, 1, 2}),
         "Damaged positions path: point count 2147483647 exceeds the 8 bytes left"},
        {"one point short", words({0, 1, 1, 2, 1, 2, 3}),
         "Damaged positions path: point count 2 exceeds the 12 bytes left"},
    };
    for (const Case& c : cases) {
        // The path starts with a point so that the check after the exception means something: a
        // refused load must not leave the old contents behind.
        PositionsPath path = path_of({{9, 9}});
        std::stringbuf buf(c.bytes, std::ios::in | std::ios::binary);
        tovak::io::IStream in(&buf);
        try {
            path.load(in);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const tovak::Exception& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
        EXPECT_TRUE(path.empty()) << c.what;
    }
}

TEST(PositionsPathStream, TruncatedStreamsFailAndLeaveNoPoints)
{
    PositionsPath path = path_of({{1, 2}, {3, 4}, {5, 6}});
    const std::string bytes = saved(path);
    // The width of 7 marks the path read into. For cuts of 8 to 15 bytes the stream's own width
    // word is complete and the 7 must still stay, so a size may be taken over only after the whole
    // header has been read.
    auto wide = picture(7, 1, {1});
    const PositionsPath target(wide.get());
    // The full stream is 16 + 3 * 8 = 40 bytes, and every shorter length is tried. Cuts of 0 to 15
    // bytes must return with the fail flag set; cuts of 16 to 39 bytes have a whole count of 3
    // that needs 24 bytes, and must throw.
    for (size_t n = 0; n < bytes.size(); ++n) {
        const std::string cut = bytes.substr(0, n);
        // Cut inside the points, the count no longer fits in what is left; before it, the read fails.
        try {
            const Loaded back = loaded(cut, target);
            EXPECT_LT(n, 16u) << n;
            EXPECT_NE(back.state & tovak::io::Stream::fail, 0u) << n;
            EXPECT_TRUE(back.path.empty()) << n;
            EXPECT_EQ(back.path.width(), 7) << n; // the size of the path read into stays
        } catch (const tovak::Exception&) {
            EXPECT_GE(n, 16u) << n;
        }
    }
    // With the stream's failure exceptions armed the short read raises.
    std::stringbuf buf(bytes.substr(0, 10), std::ios::in | std::ios::binary);
    tovak::io::IStream in(&buf);
    in.set_exception_mask(tovak::io::Stream::usual_mask);
    EXPECT_THROW(path.load(in), tovak::io::Failure);
}

// Follower

void expect_at(const PositionsPathFollower& f, float x, float y)
{
    // For positions reached through divisions and square roots; where the arithmetic comes out
    // exact, the tests compare with EXPECT_EQ instead.
    EXPECT_NEAR(f.position().x(), x, 1e-4);
    EXPECT_NEAR(f.position().y(), y, 1e-4);
}

TEST(PositionsPathFollower, RunsToTheEndThenFinishesOnTheNextUpdate)
{
    const PositionsPath path = path_of({{0, 0}, {100, 0}});
    PositionsPathFollower f(path);
    // A follower counts as finished until it is started, so an owner that polls this flag sees an
    // idle follower as done.
    EXPECT_TRUE(f.is_finished());
    f.set_speed(100);
    f.start(false);
    EXPECT_FALSE(f.is_finished());
    EXPECT_EQ(f.next_index(), 1);
    f.update(0.25f);
    EXPECT_EQ(f.position(), PositionsPathFollower::Position(25, 0));
    EXPECT_FLOAT_EQ(f.progress(), 0.25f);
    // The remaining 75 pixels land exactly on the last point. Arriving does not finish the
    // follower: it stays running for one more update, so the end position can be seen while it is
    // still active.
    f.update(0.75f);
    EXPECT_EQ(f.position(), PositionsPathFollower::Position(100, 0));
    EXPECT_FLOAT_EQ(f.progress(), 1);
    EXPECT_FALSE(f.is_finished());
    f.update(0.1f);
    EXPECT_TRUE(f.is_finished());
    EXPECT_EQ(f.position(), PositionsPathFollower::Position(100, 0));
    EXPECT_FLOAT_EQ(f.progress(), 1);

    // Looped, the closing segment leads back toward the start.
    PositionsPathFollower looped(path);
    looped.set_speed(100);
    looped.set_looped(true);
    looped.start(false);
    looped.update(1);
    // The first second used up the 100 pixels to the last point; half a second more covers 50 on
    // the way back to point 0, hence x 50 and a next index of 0.
    looped.update(0.5f);
    EXPECT_FALSE(looped.is_finished());
    EXPECT_EQ(looped.position(), PositionsPathFollower::Position(50, 0));
    EXPECT_EQ(looped.next_index(), 0);
}

TEST(PositionsPathFollower, DirectionSpeedAndFinish)
{
    const PositionsPath path = path_of({{0, 0}, {0, 30}, {40, 30}});
    PositionsPathFollower f(path);
    f.set_speed(10);
    f.start(true);
    EXPECT_TRUE(f.is_reversed());
    EXPECT_EQ(f.position(), PositionsPathFollower::Position(40, 30));
    // The path is 30 + 40 = 70 long. Reversed, 50 pixels use the 40 to the corner at (0, 30) and
    // 10 more toward (0, 0), ending at (0, 20); the unused part of a step has to carry over the
    // corner.
    f.update(5); // across the corner
    expect_at(f, 0, 20);
    EXPECT_FLOAT_EQ(f.progress(), 50.0f / 70.0f);
    EXPECT_EQ(f.next_index(), 0);
    // Finishing by hand sets the progress to 1 although 50 of the 70 pixels have been walked.
    f.finish();
    EXPECT_TRUE(f.is_finished());
    EXPECT_FLOAT_EQ(f.progress(), 1);

    PositionsPathFollower still(path);
    // With no speed, elapsed time alone neither moves nor finishes the follower.
    still.set_speed(0);
    still.start(false);
    still.update(10);
    EXPECT_EQ(still.position(), PositionsPathFollower::Position(0, 0));
    EXPECT_FALSE(still.is_finished());

    // Reversed and looped, the first point is followed by the last.
    PositionsPathFollower wrap(path);
    wrap.set_looped(true);
    wrap.set_speed(10);
    wrap.start(true);
    // 75 pixels are the 70 back to point 0 and 5 on the closing segment to (40, 30). That segment
    // is 50 long, so a tenth of it gives (4, 3).
    wrap.update(7.5f);
    EXPECT_EQ(wrap.next_index(), 2);
    expect_at(wrap, 4, 3);

    const PositionsPath empty;
    PositionsPathFollower none(empty);
    // Building a follower on an empty path is allowed; starting it raises, as there is no first
    // point to stand on.
    EXPECT_THROW(none.start(false), std::runtime_error);
}

TEST(PositionsPathFollower, PathsOfLengthZeroFinishInsteadOfSpinning)
{
    struct Case {
        const char* what;
        Points points;
        bool looped;
    };
    const Case cases[] = {
        {"one point", {{4, 4}}, false},
        {"one point, looped", {{4, 4}}, true},
        {"coincident points", {{4, 4}, {4, 4}, {4, 4}}, false},
        {"coincident points, looped", {{4, 4}, {4, 4}, {4, 4}}, true},
    };
    for (const Case& c : cases) {
        const PositionsPath path = path_of(c.points);
        PositionsPathFollower f(path);
        f.set_looped(c.looped);
        f.set_speed(50);
        f.start(false);
        EXPECT_EQ(f.progress(), 1) << c.what; // not 0 / 0
        // Two updates must be enough, as on an open path: one to arrive, one to finish. The limit
        // guards this loop only; an update that kept circling segments of length zero would hang
        // inside the call.
        for (int i = 0; i < 2 && !f.is_finished(); ++i)
            f.update(0.5f);
        EXPECT_TRUE(f.is_finished()) << c.what;
        EXPECT_EQ(f.position(), PositionsPathFollower::Position(4, 4)) << c.what;
        EXPECT_EQ(f.progress(), 1) << c.what;
    }

    // A looped path with one real segment among coincident points keeps going round.
    const PositionsPath mixed = path_of({{0, 0}, {0, 0}, {10, 0}});
    PositionsPathFollower f(mixed);
    f.set_looped(true);
    f.set_speed(10);
    f.start(false);
    // Zero-length segments must be stepped over without ending the run, because the lap as a whole
    // still has a length of 20.
    f.update(2.5f); // 0 -> 1 (nothing), 1 -> 2 (10), 2 -> 0 (10 back), then 5 more on 1 -> 2
    EXPECT_FALSE(f.is_finished());
    EXPECT_EQ(f.position(), PositionsPathFollower::Position(5, 0));
}

} // namespace

TEST(PositionsPathFollower, ALongStepOnALoopedPathEndsWhereTheLapsLeaveIt)
{
    // A lap of the square is 40 pixels: 1000 s at 10 px/s is 250 laps, plus 0.5 s = 5 px.
    const PositionsPath square = path_of({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    PositionsPathFollower f(square);
    f.set_looped(true);
    f.set_speed(10);
    f.start(false);
    // The step covers 10005 pixels, and 250 laps take 10000 of them. The rest of 5 lies on the
    // first side, so nothing may be lost while the laps are taken off.
    f.update(1000.5f);
    EXPECT_FALSE(f.is_finished());
    expect_at(f, 5, 0);

    // Steps of one pixel cannot lessen a time of a million seconds in floats: the step still ends.
    const PositionsPath pair = path_of({{0, 0}, {1, 0}});
    PositionsPathFollower g(pair);
    g.set_looped(true);
    g.set_speed(1000);
    g.start(false);
    // A segment takes 0.001 s here, while neighbouring floats near a million are 0.0625 apart, so
    // subtracting one segment's time changes nothing. A loop waiting for the time to run out would
    // not end.
    g.update(1e6f);
    EXPECT_FALSE(g.is_finished());
    // Where the step stops is left open; the position must merely lie on the segment.
    EXPECT_GE(g.position().x(), 0);
    EXPECT_LE(g.position().x(), 1);
}
