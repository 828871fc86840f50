// The spot replacements of a queued dialog request: their saved form, older and newer and cut
// forms, and how they reach the pages' spots by name and kind.
#include "game/gui/base/dialogs/DialogChangeableSpots.h"

#include "support/TestSupport.h"
#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

namespace ui = tovak::popcap_game::gui;
using namespace testsupport::le;
using Kind = ui::ChangeableSpotsPage::SpotKind;
using Values = ui::DialogChangeableSpots::Values;

// Returns the raw bytes, so a test can compare the version and the counts too and not only what a
// later load makes of them.
std::string saved(const ui::DialogChangeableSpots& spots)
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    spots.save(out);
    return buf.str();
}

// Loads the bytes; whether the stream is still good.
bool load(ui::DialogChangeableSpots& spots, const std::string& bytes)
{
    std::stringbuf buf(bytes);
    tovak::io::IStream in(&buf);
    spots.load(in);
    // Too few bytes show up here as a stream that is no longer good, while a version that is too
    // new leaves load() as an exception.
    return in.good();
}

// One table as it is stored: the number of entries, then each key and its value. Older and newer
// forms are put together from these by hand, since save() writes only the present version.
std::string table(const Values& values)
{
    std::string bytes = u32(static_cast<uint32_t>(values.size()));
    for (const auto& [key, value] : values)
        bytes += str(key) + str(value);
    return bytes;
}

// A page of named spots of given kinds; what each spot was handed is written down.
class Page : public ui::ChangeableSpotsPage {
public:
    explicit Page(std::map<std::string, Kind> spots) : spots_(std::move(spots)) {}
    // Refuses a name it does not have and also a known name of another kind; only accepted values
    // reach taken.
    bool change_spot(const std::string& name, Kind kind, const std::string& value) override
    {
        const auto found = spots_.find(name);
        if (found == spots_.end() || found->second != kind)
            return false;
        taken[name] = value;
        return true;
    }
    std::map<std::string, std::string> taken;

private:
    std::map<std::string, Kind> spots_;
};

TEST(DialogChangeableSpots, SavesVersionOneAndFourTablesInKeyOrder)
{
    ui::DialogChangeableSpots spots;
    EXPECT_TRUE(spots.empty());
    spots.set_text("text", "old");
    spots.set_text("text", "key"); // replaces
    EXPECT_FALSE(spots.empty());
    // After the version come the balloons, texts, images and animations in that order, an empty
    // table as a bare count of 0. Setting "text" twice leaves one entry with the later value.
    EXPECT_EQ(saved(spots), u32(1) + u32(0) + u32(1) + str("text") + str("key") + u32(0) + u32(0));

    spots.set_balloon("b", "hello");
    spots.set_image("z", "img/z");
    // Set after "z" but expected before it, as the tables are ordered by key.
    spots.set_image("a", "img/a");
    spots.set_animation("animation_3d", "compound/sword");
    ui::DialogChangeableSpots back;
    ASSERT_TRUE(load(back, saved(spots)));
    EXPECT_EQ(back.balloons(), spots.balloons());
    EXPECT_EQ(back.texts(), spots.texts());
    EXPECT_EQ(back.images(), (Values{{"a", "img/a"}, {"z", "img/z"}}));
    EXPECT_EQ(back.animations(), spots.animations());
}

TEST(DialogChangeableSpots, AVersionZeroStreamHasThreeTablesAndNoAnimations)
{
    ui::DialogChangeableSpots spots;
    spots.set_animation("stale", "x"); // a load empties every table
    // The trailing 7 is not part of the form. A loader that looked for a fourth table here would
    // take it for a count with no entries behind it, and the stream would fail.
    const std::string bytes = u32(0) + table({{"b", "k"}}) + table({{"t", "k2"}}) + table({{"i", "img"}}) + u32(7);
    ASSERT_TRUE(load(spots, bytes));
    EXPECT_EQ(spots.balloons(), (Values{{"b", "k"}}));
    EXPECT_EQ(spots.texts(), (Values{{"t", "k2"}}));
    EXPECT_EQ(spots.images(), (Values{{"i", "img"}}));
    EXPECT_TRUE(spots.animations().empty());
}

TEST(DialogChangeableSpots, ANewerVersionRaises)
{
    ui::DialogChangeableSpots spots;
    // All four tables are present and empty, so nothing but the version can be the reason for the
    // exception.
    EXPECT_THROW(load(spots, u32(2) + table({}) + table({}) + table({}) + table({})), tovak::io::IOVersionException);
}

TEST(DialogChangeableSpots, CountsBeyondTheBytesLeftAndCutStreamsFailWithoutHarm)
{
    ui::DialogChangeableSpots spots;
    // A count of over two billion with only two short strings behind it. The pair that could still
    // be read must not be kept either.
    EXPECT_FALSE(load(spots, u32(1) + u32(0x7fffffff) + str("a") + str("b")));
    EXPECT_TRUE(spots.empty());
    // As a signed number this count would be -2, so it must not slip through a check made on
    // signed values.
    EXPECT_FALSE(load(spots, u32(1) + u32(0xfffffffe)));
    EXPECT_TRUE(spots.empty());

    ui::DialogChangeableSpots full;
    full.set_balloon("b", "k");
    full.set_text("t", "k");
    full.set_image("i", "k");
    full.set_animation("a", "k");
    const std::string bytes = saved(full);
    // Every table has an entry, so the cuts fall into the version, each count, each key and each
    // value. Length 0 is tried too; the whole form is left out because it loads.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        ui::DialogChangeableSpots part;
        EXPECT_FALSE(load(part, bytes.substr(0, cut)));
    }
}

TEST(DialogChangeableSpots, ApplyHandsEachPageItsSpotsOfTheRightKindOnly)
{
    ui::DialogChangeableSpots spots;
    spots.set_text("text", "root/new_key");
    spots.set_text("image", "root/not_a_text"); // names an image spot: nothing
    spots.set_image("image", "img/new");
    // No page has a spot of this name; the entry is passed over without an error.
    spots.set_animation("missing", "a3d");
    auto first = std::make_shared<Page>(std::map<std::string, Kind>{{"text", Kind::text}, {"image", Kind::image}});
    auto second = std::make_shared<Page>(std::map<std::string, Kind>{{"other", Kind::text}});
    auto third = std::make_shared<Page>(std::map<std::string, Kind>{{"text", Kind::text}});
    // The null page is skipped and does not end the walk. "text" reaches both the first and the
    // third page, so apply() does not stop at the first page that takes a value.
    spots.apply(std::list<std::shared_ptr<Page>>{first, second, nullptr, third});
    EXPECT_EQ(first->taken, (std::map<std::string, std::string>{{"text", "root/new_key"}, {"image", "img/new"}}));
    EXPECT_TRUE(second->taken.empty());
    EXPECT_EQ(third->taken, (std::map<std::string, std::string>{{"text", "root/new_key"}}));
}

} // namespace
