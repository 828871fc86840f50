// The typed-text control: its phrase file (round trip, older records, damaged and short files),
// the phrase timeline with its loops and clicks, the spots built from the phrases with their
// typing effect and anchoring, and the backgrounds drawn under the spots.
#include "tovak/popcap/gui/TextRenderControl.h"

#include "TestFont.h"
#include "animation/render/AnimationRender.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "support/TestSupport.h"
#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/LanguageText.h"
#include "tovak/popcap/gui/Animation3D.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/ResourceManager.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/TextSpotProp.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <functional>
#include <sstream>
#include <sys/resource.h>

using namespace tovak::popcap;
using Phrase = TextRenderControl::ComicsPhrase;
using Loop = TextRenderControl::ComicsLoop;
using Background = TextRenderControl::PhraseBackground;
using Phrases = std::vector<std::shared_ptr<Phrase>>;
using Loops = std::vector<std::shared_ptr<Loop>>;
using tovak::math::Point2;

namespace {

// A whole phrase file: the stream header, then what the writer function writes.
std::string file_bytes(const std::function<void(tovak::io::OStream&)>& write)
{
    // The stream writes into this buffer, so the buffer is declared first and outlives it.
    std::stringbuf buf(std::ios::out | std::ios::binary);
    tovak::io::OStream out(&buf);
    out.write_header();
    write(out);
    return buf.str();
}

// Goes through the control's own writer, so tests that read the result back check writer and
// reader against each other.
std::string stored(const Phrases& phrases, const Loops& loops)
{
    return file_bytes([&](tovak::io::OStream& out) { TextRenderControl::write_phrases(out, phrases, loops); });
}

// Reads a whole file from memory (header included), with a stream that raises nothing itself.
void read_bytes(const std::string& bytes, Phrases& phrases, Loops& loops)
{
    std::stringbuf buf(bytes, std::ios::in | std::ios::binary);
    tovak::io::IStream in(&buf);
    // The header has to be taken off first, since read_phrases starts at the phrase data. The two
    // lists are passed in by the caller, who can fill them beforehand to see whether a refused
    // file changed them.
    in.read_header();
    TextRenderControl::read_phrases(in, phrases, loops);
}

// Builds a new object on each call, so comparing with a loaded phrase compares the fields and not
// one shared object. "comics" is the name MemoryFonts knows, while MemoryImages has no picture for
// "balloon" and just records the request.
std::shared_ptr<Phrase> sample_phrase()
{
    auto p = std::make_shared<Phrase>();
    p->text_key = "intro/p1";
    p->start_time = 1;
    p->end_time = 2;
    p->font_name = "comics";
    p->color_text = "10; 20; 30; 40";
    p->chars_per_time = 2;
    p->time_appear = 0.1f;
    p->line_alignment = 1;
    p->horizontal_alignment = 2;
    p->vertical_alignment = 1;
    p->rect_alignment_horizontal = "left";
    p->rect_alignment_vertical = "top";
    p->anchor_x = 100;
    p->anchor_y = 50;
    p->width = 200;
    p->height = 80;
    // The box reaches 10 px beyond the text rectangle of 100..300 by 50..130 on each side. Its
    // alignments differ from those of the phrase, so mixing the two up would break the comparison.
    p->backgrounds.push_back({90, 40, 310, 140, Sexy::Color(1, 2, 3, 200), "balloon", "right", "bottom"});
    return p;
}

// The fields of a phrase up to its backgrounds, as the older versions stored them.
void write_phrase_head(tovak::io::OStream& out, int32_t version)
{
    // The version comes first because the reader picks the layout of the tail by it. Callers must
    // append the tail that fits this number.
    out.write_i32_le(version);
    out.write_string("k@text");
    // The first four values differ from one another so that a shifted read shows: the test of
    // older records expects 1 in anchor_x and 4 in height.
    for (int32_t v : {1, 2, 3, 4, 0, 0, 0})
        out.write_i32_le(v);
    out.write_string("");
    out.write_string("255; 255; 255");
    out.write_i32_le(1);
    out.write_f32_le(0.5f);
    out.write_f32_le(1.0f);
    out.write_f32_le(2.0f);
}

// Returns null for an unknown name instead of raising, and the same font object for each "comics",
// so tests can compare pointers.
struct MemoryFonts : FontLoader {
    std::shared_ptr<Sexy::Font> load(const std::string& name) override { return name == "comics" ? font : nullptr; }
    std::shared_ptr<guitest::TestFont> font = std::make_shared<guitest::TestFont>();
};

struct MemoryImages : ImageLoader {
    std::shared_ptr<Sexy::Image> load(const std::string& name) override
    {
        // Recorded before the name is checked, so a request that yields no picture can be seen
        // too.
        names.push_back(name);
        if (name != "white")
            return nullptr;
        auto image = std::make_shared<Sexy::MemoryImage>(2, 2);
        // Opaque white in all 2 by 2 pixels: a tint then comes out as exactly the tint colour.
        std::fill_n(image->GetBits(), 4, 0xFFFFFFFFu);
        return image;
    }
    std::vector<std::string> names;
};

// A control over an empty animation with the phrases and loops of a file written in a temporary
// folder.
struct Timeline {
    // Sends the phrases through a real file instead of setting them directly, so timeline and
    // drawing tests also depend on the file format. The animation gives the control a player,
    // without which its time stands still. The size of 100 by 100 is the area that clicks are
    // tested against.
    explicit Timeline(const Phrases& phrases, const Loops& loops = {})
    {
        testsupport::write_file(dir.file("p_phrases.bin"), stored(phrases, loops));
        control.load_phrases(dir.file("p_phrases.bin"));
        control.set_animation(std::make_shared<tovak::popcap::a3d::Animation>());
        control.set_dimensions({100, 100});
    }
    // Makes several small updates instead of one long one, because the control treats them
    // differently: a long first step from 0 is ignored, and loops act at the update that reaches
    // their end.
    void step(float dt, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            control.update(dt);
    }
    // Sends a press at a point given in the control's coordinates. The control is interested even
    // when the point lies outside it, and it reports the event as not handled even when the click
    // releases a loop, so a caller has to check is_released() for the effect.
    void click(int x, int y)
    {
        Input input;
        input.set_cursor_position({x, y});
        SelectPressEvent e(input, false, -1);
        ASSERT_TRUE(control.wants_event(e).interested);
        EXPECT_FALSE(control.process_event(e).handled);
    }
    // Uses at() so that a wrong index raises instead of reading past the spots.
    bool shown(size_t i) const { return control.spots().at(i)->spot()->is_visible(); }

    testsupport::TempDir dir;
    std::shared_ptr<MemoryFonts> fonts = std::make_shared<MemoryFonts>();
    std::shared_ptr<MemoryImages> images = std::make_shared<MemoryImages>();
    // Declared last because it is built from fonts and images, and members are built in the order
    // of declaration.
    TextRenderControl control{fonts, images};
};

// A phrase where just the times matter; the other fields keep their defaults, which several tests
// rely on for font and alignment.
std::shared_ptr<Phrase> timed(float start, float end)
{
    auto p = std::make_shared<Phrase>();
    p->text_key = "t";
    p->start_time = start;
    p->end_time = end;
    return p;
}

std::shared_ptr<Loop> loop(float start, float end) { return std::make_shared<Loop>(Loop{start, end}); }

TEST(TextRenderControlFile, APhraseAndALoopSaveAndReadBackEqual)
{
    Timeline t({sample_phrase()}, {loop(3, 4)});
    ASSERT_EQ(t.control.phrases().size(), 1u);
    EXPECT_EQ(*t.control.phrases()[0], *sample_phrase());
    ASSERT_EQ(t.control.loops().size(), 1u);
    EXPECT_EQ(*t.control.loops()[0], (Loop{3, 4}));
    // Loading the phrases asks for the background's picture straight away, and a null answer does
    // not stop the load.
    EXPECT_EQ(t.images->names, std::vector<std::string>{"balloon"});

    // Has to exist before the save, since it catches the message box that a successful save shows.
    testsupport::MessageBoxRecorder boxes;
    t.control.save_phrases(t.dir.file("saved.bin"));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Save");
    EXPECT_EQ(boxes.boxes()[0].text, "Saved");
    // Compares bytes, so a saved file may not differ from what write_phrases produces, not even in
    // a way the reader would overlook.
    EXPECT_EQ(testsupport::read_file(t.dir.file("saved.bin")), testsupport::read_file(t.dir.file("p_phrases.bin")));

    // Reading phrases works without font and image loaders.
    TextRenderControl again(nullptr, nullptr);
    again.load_phrases(t.dir.file("saved.bin"));
    ASSERT_EQ(again.phrases().size(), 1u);
    EXPECT_EQ(*again.phrases()[0], *t.control.phrases()[0]);
    EXPECT_EQ(*again.loops().at(0), *t.control.loops()[0]);

    // A file that cannot be written raises, without the message box.
    EXPECT_THROW(t.control.save_phrases(t.dir.path()), tovak::io::Failure); // a folder
    // Still the one box from the successful save.
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST(TextRenderControlFile, ASaveThatFailsPartWayRaisesAndKeepsThePreviousFile)
{
    // The file-size limit lets 16 bytes through: the stream's last flush, at its close, fails.
    // Before, the failure went unseen, "Saved" was shown and the file was left cut.
    Timeline t({sample_phrase()}, {loop(3, 4)});
    // Known earlier content, to show afterwards that the failed save left the target alone.
    testsupport::write_file(t.dir.file("saved.bin"), "previous");
    // Signal handling and the size limit belong to the whole process, so they are changed in a
    // child and the test process keeps its own.
    const int rc = testsupport::run_in_child([&] {
        testsupport::MessageBoxRecorder boxes;
        // By default this signal ends the process. Ignored, it lets the write fail with an error
        // that the stream can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Lowers just the soft limit; the hard limit is passed back as it was read.
        const rlimit small{16, limit.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &small);
        try {
            t.control.save_phrases(t.dir.file("saved.bin"));
        } catch (const tovak::io::Failure&) {
            // The exit code tells the outcomes apart: 0 raised without a box, 2 raised after a box
            // was shown, 3 returned as if the save had worked.
            return boxes.boxes().empty() ? 0 : 2;
        }
        return 3;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(testsupport::read_file(t.dir.file("saved.bin")), "previous");
    // The failed save must not leave its temporary file beside the target either.
    EXPECT_FALSE(testsupport::has_temporary_file(t.dir.file("saved.bin")));
}

TEST(TextRenderControlFile, OlderPhraseRecordsGetTheirDefaults)
{
    struct Case {
        int32_t version;
        std::function<void(tovak::io::OStream&)> tail; // the backgrounds and what follows
        std::vector<Background> backgrounds;
        const char* horizontal;
        const char* vertical;
    };
    const Case cases[] = {
        {0, [](tovak::io::OStream&) {}, {}, "center", "bottom"},
        // One background of rectangle and colour, not anchored.
        {1,
         [](tovak::io::OStream& out) {
             // Version 1 stores no count: four corners and a colour follow the head directly.
             for (int32_t v : {5, 6, 7, 8})
                 out.write_i32_le(v);
             // The colour word is alpha, red, green, blue, so 0x80 gives the alpha of 128 expected
             // below.
             out.write_u32_le(0x80FF0000u);
         },
         {{5, 6, 7, 8, Sexy::Color(255, 0, 0, 128), "", "", ""}},
         "center",
         "bottom"},
        // The -2 marker puts the real count in the next word; a version 0 background has the
        // default alignments.
        {2,
         [](tovak::io::OStream& out) {
             // The words read: marker, count 1, then 0 as the version of the background itself,
             // which means no alignment strings follow the picture name.
             out.write_i32_le(-2);
             out.write_i32_le(1);
             out.write_i32_le(0);
             for (int32_t v : {1, 1, 9, 9})
                 out.write_i32_le(v);
             out.write_u32_le(0xFF000000u);
             out.write_string("img");
         },
         {{1, 1, 9, 9, Sexy::Color(0, 0, 0, 255), "img", "center", "bottom"}},
         "center",
         "bottom"},
        // A newer version reads as 3.
        {9,
         [](tovak::io::OStream& out) {
             // No backgrounds, then the phrase's two alignment strings. Version 2 ends before
             // these, which is why its case expects "center" and "bottom".
             out.write_i32_le(0);
             out.write_string("left");
             out.write_string("top");
         },
         {},
         "left",
         "top"},
    };
    for (const Case& c : cases) {
        Phrases phrases;
        Loops loops;
        read_bytes(file_bytes([&](tovak::io::OStream& out) {
                       // The file is a leading 0, the phrase count, the phrase records, and at the
                       // end the loop count, here 0.
                       out.write_i32_le(0);
                       out.write_i32_le(1);
                       write_phrase_head(out, c.version);
                       c.tail(out);
                       out.write_i32_le(0);
                   }),
                   phrases, loops);
        ASSERT_EQ(phrases.size(), 1u) << c.version;
        const Phrase& p = *phrases[0];
        EXPECT_EQ(p.backgrounds, c.backgrounds) << c.version;
        EXPECT_EQ(p.rect_alignment_horizontal, c.horizontal) << c.version;
        EXPECT_EQ(p.rect_alignment_vertical, c.vertical) << c.version;
        EXPECT_EQ(p.text_key, "k@text");
        EXPECT_EQ(p.anchor_x, 1);
        EXPECT_EQ(p.height, 4);
        // The values from the head must come out the same for all versions, whatever tail follows.
        EXPECT_FLOAT_EQ(p.time_appear, 0.5f);
        EXPECT_FLOAT_EQ(p.end_time, 2.0f);
        EXPECT_TRUE(loops.empty());
    }
}

TEST(TextRenderControlFile, DamagedCountsAreRefusedBeforeAnythingIsAllocated)
{
    struct Case {
        const char* what;
        std::function<void(tovak::io::OStream&)> write;
        const char* message;
    };
    const Case cases[] = {
        {"huge phrase count",
         [](tovak::io::OStream& out) {
             out.write_i32_le(0);
             // The file ends right after this count, so a reader that reserved room first would
             // ask for two billion entries.
             out.write_i32_le(0x7FFFFFFF);
         },
         "phrase count 2147483647 exceeds"},
        {"negative phrase count",
         [](tovak::io::OStream& out) {
             out.write_i32_le(0);
             // -2 is a marker in front of backgrounds, but as a phrase count it is plainly
             // negative and refused.
             out.write_i32_le(-2);
         },
         "phrase count -2"},
        {"huge background count",
         [](tovak::io::OStream& out) {
             out.write_i32_le(0);
             out.write_i32_le(1);
             write_phrase_head(out, 2);
             // The head before it is valid, so the refusal comes in the middle of a phrase, after
             // part of the file has been read.
             out.write_i32_le(100000000);
         },
         "background count 100000000 exceeds"},
        {"negative loop count",
         [](tovak::io::OStream& out) {
             out.write_i32_le(0);
             out.write_i32_le(0);
             out.write_i32_le(-1);
         },
         "loop count -1"},
    };
    for (const Case& c : cases) {
        // Filled beforehand so that a reader which clears or replaces the lists before it has
        // checked the whole file is noticed.
        Phrases phrases{sample_phrase()};
        Loops loops{loop(1, 2)};
        try {
            read_bytes(file_bytes(c.write), phrases, loops);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const tovak::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("Damaged phrase file")), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
        EXPECT_EQ(phrases.size(), 1u) << c.what; // nothing replaced
        EXPECT_EQ(loops.size(), 1u) << c.what;
    }
}

// A background whose corner lies more than a million pixels out is on no screen; drawn stretched
// its sizes would overflow an int. Such a file is refused whole, in either background form.
TEST(TextRenderControlFile, BackgroundsBeyondTheLayoutAreRefused)
{
    // 1048576. Between the two limits a box is 2097152 wide, which an int holds easily.
    const int32_t far = 1 << 20;
    // Writes a file of one phrase with one background in the form its version needs. Version 1 has
    // the bare corners and colour, version 2 adds a count, a background version and strings, and
    // version 3 adds the phrase's own alignments.
    const auto file = [](int32_t version, const std::array<int32_t, 4>& corners) {
        return file_bytes([&](tovak::io::OStream& out) {
            out.write_i32_le(0);
            out.write_i32_le(1);
            write_phrase_head(out, version);
            if (version >= 2) {
                // First the count, then the background's own version. That version 1 carries
                // alignment strings, unlike the version 0 background in the test of older records.
                out.write_i32_le(1);
                out.write_i32_le(1);
            }
            for (int32_t v : corners)
                out.write_i32_le(v);
            // Opaque blue, cast because the unsigned constant does not fit the signed writer; the
            // bytes are the same.
            out.write_i32_le(static_cast<int32_t>(0xFF0000FFu));
            if (version >= 2) {
                out.write_string("white");
                out.write_string("left");
                out.write_string("top");
            }
            if (version >= 3) {
                out.write_string("center");
                out.write_string("bottom");
            }
            out.write_i32_le(0);
        });
    };
    // The limit itself is allowed. The refused cases cover all four sides, so dropping the check
    // of one corner makes a case fail.
    const struct {
        int32_t version;
        std::array<int32_t, 4> corners;
        bool refused;
    } cases[] = {
        {3, {-far, -far, far, far}, false}, // at the limits
        {1, {-far, 0, far, 4}, false},      // the single background of version 1
        {3, {INT32_MIN, 0, 100, 4}, true},  // its width still fits an int
        {3, {0, 0, 4, INT32_MAX}, true},    // its height overflows
        {2, {-far - 1, 0, 4, 4}, true},     // one pixel beyond: the left corner
        {3, {0, 0, far + 1, 4}, true},      // the right corner
        {1, {0, -far - 1, 4, 4}, true},     // the top corner of version 1
    };
    for (const auto& c : cases) {
        Phrases phrases{sample_phrase()};
        Loops loops{loop(1, 2)};
        // Names version and corners in the messages, since the cases have no names of their own.
        const std::string what = std::to_string(c.version) + ": " + std::to_string(c.corners[0]) + ", " +
                                 std::to_string(c.corners[1]) + ", " + std::to_string(c.corners[2]) + ", " +
                                 std::to_string(c.corners[3]);
        try {
            read_bytes(file(c.version, c.corners), phrases, loops);
            EXPECT_FALSE(c.refused) << what << ": accepted";
            ASSERT_EQ(phrases.size(), 1u) << what;
            ASSERT_EQ(phrases[0]->backgrounds.size(), 1u) << what;
            // The sample phrase put in beforehand has one background as well, so the corners and
            // not the count prove that the file was read.
            EXPECT_EQ(phrases[0]->backgrounds[0].left, c.corners[0]) << what;
            EXPECT_EQ(phrases[0]->backgrounds[0].bottom, c.corners[3]) << what;
            EXPECT_TRUE(loops.empty()) << what;
        } catch (const tovak::Exception& e) {
            EXPECT_TRUE(c.refused) << what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("Damaged phrase file"), std::string::npos) << e.what();
            EXPECT_EQ(phrases.size(), 1u) << what; // nothing replaced
            // The key of the sample phrase: still the old object's content, not just the old
            // number of entries.
            EXPECT_EQ(phrases[0]->text_key, "intro/p1") << what;
            EXPECT_EQ(loops.size(), 1u) << what;
        }
    }
}

TEST(TextRenderControlFile, EveryTruncationIsRefusedAndChangesNothing)
{
    // Two phrases and a loop, so the cuts fall inside a background, between two phrases and inside
    // the loop data.
    const std::string whole = stored({sample_phrase(), timed(0, 1)}, {loop(3, 4)});
    // Size of a file with nothing but its header. Cuts start there, so it is the phrase data that
    // is too short and not the header.
    const size_t header = file_bytes([](tovak::io::OStream&) {}).size();
    for (size_t n = header; n < whole.size(); ++n) {
        Phrases phrases{timed(5, 6)};
        Loops loops;
        EXPECT_THROW(read_bytes(whole.substr(0, n), phrases, loops), tovak::Exception) << n;
        ASSERT_EQ(phrases.size(), 1u) << n;
        // A start of 5 occurs nowhere in the cut file, so this is the earlier phrase.
        EXPECT_FLOAT_EQ(phrases[0]->start_time, 5.0f);
    }

    // Through the control: the file stream refuses it as well and the earlier phrases stay.
    Timeline t({timed(5, 6)});
    // Three bytes short: both phrases are complete and just the loop data at the end is damaged,
    // yet nothing of the file is taken.
    testsupport::write_file(t.dir.file("short.bin"), whole.substr(0, whole.size() - 3));
    EXPECT_THROW(t.control.load_phrases(t.dir.file("short.bin")), tovak::Exception);
    ASSERT_EQ(t.control.phrases().size(), 1u);
    EXPECT_FLOAT_EQ(t.control.phrases()[0]->start_time, 5.0f);
    // The spots are kept along with the phrases they were built from.
    EXPECT_EQ(t.control.spots().size(), 1u);
}

TEST(TextRenderControlFile, ThePhraseFileIsNamedAfterTheAnimation)
{
    // The extension is cut at the last dot of the file name. A dot in a folder name does not
    // count, as "data.v2/anim" shows.
    const std::pair<const char*, const char*> cases[] = {
        {"anim.a3d", "anim_phrases.bin"},
        {"a.b.a3d", "a.b_phrases.bin"},
        {"data/intro/anim.a3d", "data/intro/anim_phrases.bin"},
        {"data.v2/anim", "data.v2/anim_phrases.bin"}, // no extension: the whole name
        {"anim", "anim_phrases.bin"},
    };
    for (const auto& [animation, phrases] : cases)
        EXPECT_EQ(TextRenderControl::phrase_file_name(animation), phrases) << animation;

    // The child form reads its own phrase file; a missing animation gives no player.
    testsupport::TempDir dir;
    // Only the phrase file exists here, not cut.a3d, so phrases and spots are loaded while the
    // player stays null.
    testsupport::write_file(dir.file("cut_phrases.bin"), stored({timed(0, 1)}, {}));
    Control parent;
    TextRenderControl child(&parent, nullptr, dir.file("cut.a3d"), nullptr, nullptr);
    EXPECT_EQ(child.parent(), &parent);
    EXPECT_EQ(child.player(), nullptr);
    EXPECT_EQ(child.phrases().size(), 1u);
    EXPECT_EQ(child.spots().size(), 1u);
    child.update(0.1f); // without a player nothing moves
    EXPECT_EQ(child.time(), 0.0f);

    // With the animation file there, the given loader supplies the animation.
    struct OneAnimation : AnimationLoader {
        std::shared_ptr<tovak::popcap::a3d::Animation> load(const std::string& name) override
        {
            asked = name;
            return animation;
        }
        std::string asked;
        std::shared_ptr<tovak::popcap::a3d::Animation> animation = std::make_shared<tovak::popcap::a3d::Animation>();
    } loader;
    // The content is no real animation. It is enough that the file exists, because the loader
    // supplies the animation.
    testsupport::write_file(dir.file("cut.a3d"), "x");
    TextRenderControl played(&parent, nullptr, dir.file("cut.a3d"), &loader, nullptr);
    EXPECT_EQ(loader.asked, dir.file("cut.a3d"));
    ASSERT_NE(played.player(), nullptr);
    EXPECT_EQ(played.player()->animation(), loader.animation);
    EXPECT_EQ(played.phrases().size(), 1u);
}

// A language's data folder holds only the files that differ: an animation's phrase file comes from
// it when it has one, else from the common data folder (the German intro's texts were lost while
// data_de held other files only).
TEST(TextRenderControlFile, ThePhraseFileOfTheLanguageFolderOnlyWhenItHasOne)
{
    testsupport::TempDir dir;
    // The current folder, language and data folder are shared by the whole process. They are
    // remembered here and put back at the end so that later tests find them unchanged.
    const std::string previous = win32::current_folder();
    win32::set_current_folder(dir.path());
    const std::string language = Skin::language(), folder = Skin::data_folder();
    // Language "de" and data folder "data" together lead to the folder data_de.
    Skin::set_language("de");
    Skin::set_data_folder("data");
    testsupport::write_file("data_de/gui/title.png", "x"); // the language folder, without phrases
    // One phrase here and two in the language's file, so the count tells which of them was read.
    testsupport::write_file("data/intro/anim_phrases.bin", stored({timed(0, 1)}, {}));
    Control parent;
    {
        TextRenderControl common(&parent, nullptr, "data/intro/anim.a3d", nullptr, nullptr);
        EXPECT_EQ(common.phrases().size(), 1u) << "the common phrase file";
    }
    // Written after the first control was built: the same animation name now finds another file,
    // so the choice is made anew for each control.
    testsupport::write_file("data_de/intro/anim_phrases.bin", stored({timed(0, 1), timed(1, 2)}, {}));
    {
        TextRenderControl german(&parent, nullptr, "data/intro/anim.a3d", nullptr, nullptr);
        EXPECT_EQ(german.phrases().size(), 2u) << "the language's own phrase file";
    }
    // Without such a file in the language folder the path comes back unchanged.
    EXPECT_EQ(Skin::localized_path("data/intro/none.bin"), "data/intro/none.bin");
    // data_de does hold intro/anim_phrases.bin, but a path outside the data folder is not
    // redirected to it.
    EXPECT_EQ(Skin::localized_path("other/intro/anim_phrases.bin"), "other/intro/anim_phrases.bin");
    Skin::set_language(language);
    Skin::set_data_folder(folder);
    win32::set_current_folder(previous);
}

TEST(TextRenderControlTimeline, PhrasesShowFromTheirStartUntilTheirEnd)
{
    Timeline t({timed(1, 2), timed(1, 0.5f)});
    // Steps of 0.25 add up exactly in float, so the times compared here carry no rounding error.
    t.step(0.25f, 6); // 1.5
    EXPECT_TRUE(t.shown(0));
    EXPECT_TRUE(t.shown(1));
    // At exactly 2 the phrase is already hidden: its start belongs to its span, its end does not.
    t.step(0.25f, 2); // 2
    EXPECT_FLOAT_EQ(t.control.time(), 2.0f);
    EXPECT_FALSE(t.shown(0));
    EXPECT_TRUE(t.shown(1)); // its end lies before its start: it stays

    // Jumping back shows the phrase again, because set_time works out visibility from the time
    // itself and not from starts passed on the way.
    t.control.set_time(1.5f);
    EXPECT_TRUE(t.shown(0));
    t.control.set_time(2);
    EXPECT_FALSE(t.shown(0));
    t.control.set_time(1.5f);
    EXPECT_FALSE(t.shown(1)); // set_time does not treat it as due
    EXPECT_FLOAT_EQ(t.control.player()->time(), 1.5f);

    t.control.restart();
    EXPECT_EQ(t.control.time(), 0.0f);
    EXPECT_FALSE(t.shown(0));
    EXPECT_EQ(t.control.player()->time(), 0.0f);
    // A first long step while the player stands at 0 moves nothing.
    t.step(0.75f);
    // 0.75 is ignored and the following 0.5 is accepted, so a test that wants to get going must
    // begin with a small step.
    EXPECT_EQ(t.control.time(), 0.0f);
    t.step(0.5f);
    EXPECT_FLOAT_EQ(t.control.time(), 0.5f);

    // Paused, neither the timeline nor the player moves.
    t.control.pause();
    // Pausing also switches off the player's sounds, and resume brings them back.
    EXPECT_FALSE(t.control.player()->sounds_enabled());
    t.step(0.25f);
    EXPECT_FLOAT_EQ(t.control.time(), 0.5f);
    EXPECT_FLOAT_EQ(t.control.player()->time(), 0.5f);
    t.control.resume();
    EXPECT_TRUE(t.control.player()->sounds_enabled());
    t.step(0.25f);
    EXPECT_FLOAT_EQ(t.control.time(), 0.75f);
}

TEST(TextRenderControlTimeline, ALoopHoldsTheTimeUntilAClickInsideReleasesIt)
{
    Timeline t({timed(3.5f, 5)}, {loop(3, 4)});
    t.click(10, 10);   // before the loop: forgotten when it is entered
    // Twelve steps reach 3, the loop's start, which makes it the active loop. Entering it resets
    // the release, so the click made earlier has no effect.
    t.step(0.25f, 12); // 3
    EXPECT_EQ(t.control.active_loop(), 0);
    EXPECT_FALSE(t.control.is_released());
    float highest = 0;
    // The time runs 3.25, 3.5, 3.75 and, instead of reaching 4, returns to 3. Twenty steps are
    // five such rounds and end at 3 again.
    for (int i = 0; i < 20; ++i) {
        t.step(0.25f);
        highest = std::max(highest, t.control.time());
        EXPECT_GE(t.control.time(), 3.0f);
        EXPECT_LT(t.control.time(), 4.0f);
    }
    EXPECT_FLOAT_EQ(highest, 3.75f);
    // 3 seconds before the loop plus 20 times 0.25 inside it: jumping back moves the timeline but
    // not the player.
    EXPECT_FLOAT_EQ(t.control.player()->time(), 8.0f); // the player keeps its own clock

    t.click(100, 10); // outside (the box is 0..99)
    EXPECT_FALSE(t.control.is_released());
    // The last pixel inside the box on both axes.
    t.click(99, 99);
    EXPECT_TRUE(t.control.is_released());
    // Two more seconds from 3. Had the loop still held, the time could not have passed 4.
    t.step(0.25f, 8);
    EXPECT_GT(t.control.time(), 4.0f);
}

TEST(TextRenderControlTimeline, TheLaterOfTwoLoopsPassedInOneUpdateWins)
{
    Timeline t({}, {loop(1, 3), loop(1.2f, 2)});
    // Split from the next step because a long first update from 0 would be ignored.
    t.step(0.5f);
    t.step(0.75f); // 1.25 passes both starts
    EXPECT_EQ(t.control.active_loop(), 1);
    // 1.25 + 0.75 = 2 is the end of loop 1, so the time returns to 1.2. Loop 0 would have let it
    // run on to 3.
    t.step(0.75f); // 2: back to the second loop's start
    EXPECT_FLOAT_EQ(t.control.time(), 1.2f);
    // The step actually taken, about -0.05: it is negative when a loop throws the time back, not
    // the 0.75 passed in.
    EXPECT_FLOAT_EQ(t.control.last_step(), 1.2f - 1.25f);
}

TEST(TextRenderControlTimeline, ANewPhraseFileForgetsTheLoopHeldSoFar)
{
    Timeline t({}, {loop(1, 3), loop(1.2f, 2)});
    t.step(0.5f);
    t.step(0.75f);
    ASSERT_EQ(t.control.active_loop(), 1);
    // The new file has a single loop: the old index points past its end.
    testsupport::write_file(t.dir.file("other.bin"), stored({}, {loop(5, 6)}));
    t.control.load_phrases(t.dir.file("other.bin"));
    EXPECT_EQ(t.control.active_loop(), -1);
    // The old loop would end at exactly this time and pull it back to 1.2, so reaching 2 shows
    // that it is forgotten.
    t.step(0.75f); // 2: no loop holds the time
    EXPECT_FLOAT_EQ(t.control.time(), 2.0f);
}

TEST(TextRenderControlTimeline, ALoopingAnimationRestartsTheTimelinePastItsLength)
{
    Timeline t({timed(0.5f, 10)});
    auto animation = std::make_shared<tovak::popcap::a3d::Animation>();
    auto& node = animation->named_nodes["n"];
    // A single node gives the animation its length of 2, and its mode makes the player loop. Both
    // are set before the animation is handed to the control.
    node.set_start(0);
    node.set_end(2);
    node.set_mode(1);
    t.control.set_animation(animation);
    ASSERT_TRUE(t.control.player()->is_looped());
    t.step(0.25f, 4);
    EXPECT_TRUE(t.shown(0));
    // Reaching the length exactly does not restart yet; the time has to go beyond it.
    t.step(0.5f, 2);
    EXPECT_FLOAT_EQ(t.control.time(), 2.0f);
    t.step(0.25f); // 2.25 is past the length
    // The restart goes to 0 and drops the 0.25 that ran over.
    EXPECT_EQ(t.control.time(), 0.0f);
    EXPECT_FALSE(t.shown(0));
    // A jump beyond the length also lands at 0 and does not wrap round to 1.
    t.control.set_time(3);
    EXPECT_EQ(t.control.time(), 0.0f);
}

// A host whose layout is larger than its own size, so the anchoring offsets are not zero and the
// sign used for each side can be seen.
class WiderLayout : public GuiHost {
public:
    int width() const override { return 1024; }
    int height() const override { return 768; }
    tovak::math::Dimensions2<int> layout_size() const override { return {1280, 800}; }
};

TEST(TextRenderControlSpots, SpotsFollowTheirPhrases)
{
    WiderLayout host;
    // Installed before Timeline builds the spots and removed right after, since the offsets are
    // worked into the positions at that point. Removing it also keeps the local object from being
    // used by later tests.
    GuiHost::install(&host);
    auto plain = timed(0, 1);
    plain->color_text = "1; 2; 3";
    plain->anchor_x = 10;
    plain->anchor_y = 20;
    plain->rect_alignment_horizontal = "right";
    auto unknown = timed(0, 1);
    unknown->font_name = "missing";
    // Two components instead of three or four: the colour is not taken, and the spot ends up
    // opaque black.
    unknown->color_text = "1; 2";
    Timeline t({sample_phrase(), plain, unknown});
    GuiHost::install(nullptr);

    const auto& spots = t.control.spots();
    ASSERT_EQ(spots.size(), 3u);
    const TextSpot& a = *spots[0]->spot();
    EXPECT_EQ(a.font(), t.fonts->font);
    EXPECT_EQ(a.color(), Sexy::Color(10, 20, 30, 40));
    // A key that names no attribute gets "/@text" appended.
    EXPECT_EQ(spots[0]->text_key(), "intro/p1/@text");
    // dx = (1280 - 1024) / 2 = 128, dy = (800 - 768) / 2 = 16: "left" and "top" add them.
    EXPECT_EQ(a.position(), Point2<int>(228, 66));
    EXPECT_EQ(a.dimensions(), tovak::math::Dimensions2<int>(200, 80));
    // Spots start hidden; it takes an update or a set_time to show them.
    EXPECT_FALSE(a.is_visible());
    EXPECT_EQ(spots[0]->chars_per_time(), 2);
    EXPECT_FLOAT_EQ(spots[0]->time_appear(), 0.1f);

    const TextSpot& b = *spots[1]->spot();
    // The phrase names no font and gets a default one that does not come from the loader.
    EXPECT_NE(b.font(), nullptr); // the default font
    EXPECT_NE(b.font(), t.fonts->font);
    EXPECT_EQ(b.color(), Sexy::Color(1, 2, 3, 255));
    // 10 - 128 = -118 and 20 - 16 = 4. "bottom" is the default, as this phrase sets just the
    // horizontal side.
    EXPECT_EQ(b.position(), Point2<int>(-118, 4)); // "right" and "bottom" subtract
    // A font that is named but unknown gives null and does not fall back to the default one.
    EXPECT_EQ(spots[2]->spot()->font(), nullptr);
    EXPECT_EQ(spots[2]->spot()->color(), Sexy::Color(0, 0, 0, 255));
    EXPECT_EQ(spots[2]->text_key(), "t/@text");
}

TEST(TextRenderControlSpots, PhraseTextsComeFromTheLanguageTextsAndTypeOut)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("texts.xml"), "<root><intro p1=\"abcdef\"/></root>");
    ResourceManager resources(nullptr);
    // The file name is set before the skin is created, and the skin before Timeline, so the texts
    // are there when the spots are built.
    Skin::set_lang_text_file(dir.file("texts.xml"));
    Skin::create(&resources);
    auto typed = timed(0.25f, 10);
    // This key already names its attribute, p1, and is used as it is. The second phrase has no
    // attribute in its key and is looked up under "@text".
    typed->text_key = "root/intro/@p1";
    typed->chars_per_time = 2;
    typed->time_appear = 0.5f;
    auto missing = timed(0, 10);
    missing->text_key = "root/intro/p2";
    {
        // The inner block ends the control before Skin::destroy, so the skin outlives the spots
        // that took their texts from it.
        Timeline t({typed, missing});
        const auto& spots = t.control.spots();
        EXPECT_EQ(spots[0]->spot()->text(), L"abcdef");
        // A key without text gets an empty entry and shows nothing.
        EXPECT_TRUE(Skin::texts()->exists("root/intro/p2/@text"));
        EXPECT_TRUE(spots[1]->spot()->text().empty());

        t.step(0.25f); // shown, typing from the start
        ASSERT_TRUE(t.shown(0));
        // The update that shows a phrase adds nothing to its typing, so the reveal starts with
        // zero characters.
        EXPECT_EQ(spots[0]->visible_chars(), 0);
        // 0.75 exceeds the period of 0.5 once, which gives 2 characters. The remaining 0.25 is
        // half a period.
        t.step(0.25f, 3);
        EXPECT_EQ(spots[0]->visible_chars(), 2);
        EXPECT_NEAR(spots[0]->fade_fraction(), 0.5f, 1e-4f);
        t.control.pause(); // a paused control types nothing
        t.step(0.25f, 4);
        EXPECT_EQ(spots[0]->visible_chars(), 2);
        t.control.resume();
        // One more second on top of the kept 0.25 makes two further steps, and 2 + 4 covers all
        // six characters.
        t.step(0.25f, 4);
        EXPECT_TRUE(spots[0]->is_appear_done());
    }
    // Skin and text file are shared by the process and are cleared for the tests that follow.
    Skin::destroy();
    Skin::set_lang_text_file("");
}

TEST(TextRenderControlDraw, BackgroundsAreFilledUnderVisibleSpots)
{
    auto p = timed(0, 10);
    p->font_name = "comics";
    p->backgrounds.push_back({2, 2, 6, 6, Sexy::Color(255, 0, 0, 255), "", "", ""});
    p->backgrounds.push_back({8, 2, 12, 6, Sexy::Color(0, 255, 0, 0), "", "", ""});    // transparent: skipped
    p->backgrounds.push_back({14, 2, 14, 6, Sexy::Color(0, 0, 255, 255), "", "", ""}); // empty: skipped
    auto hidden = timed(5, 10);
    hidden->font_name = "comics";
    p->backgrounds.push_back({2, 8, 6, 12, Sexy::Color(0, 0, 255, 255), "white", "", ""});    // stretched, tinted
    p->backgrounds.push_back({8, 8, 12, 12, Sexy::Color(0, 0, 255, 255), "unknown", "", ""}); // not loaded
    hidden->backgrounds.push_back({2, 13, 6, 15, Sexy::Color(255, 255, 255, 255), "", "", ""});
    Timeline t({p, hidden});
    // At 0.25 the first phrase is due, while the second waits until 5.
    t.step(0.25f);
    Sexy::MemoryImage target(16, 16);
    Sexy::Graphics g(&target);
    t.control.draw(g);
    const uint32_t* bits = target.GetBits();
    // Pixels are indexed as y * 16 + x; this is (3, 3), inside the box 2..6.
    EXPECT_EQ(bits[3 * 16 + 3], 0xFFFF0000u);
    EXPECT_EQ(bits[3 * 16 + 9], 0u);
    EXPECT_EQ(bits[3 * 16 + 14], 0u);
    // (5, 11) is the last pixel of the box, as right and bottom are exclusive. It shows that the 2
    // by 2 picture is stretched over the full 4 by 4, and white tinted blue gives plain blue.
    EXPECT_EQ(bits[11 * 16 + 5], 0xFF0000FFu);
    // A named picture that cannot be loaded leaves the area empty; the colour is not filled in
    // instead.
    EXPECT_EQ(bits[9 * 16 + 9], 0u);
    EXPECT_EQ(bits[14 * 16 + 3], 0u); // the second phrase is not shown yet
    // The tints of the backgrounds must not remain set for whatever is drawn next.
    EXPECT_EQ(g.GetColor(), Sexy::Color::White);
}

// Corners as far out as a file may place them: the boxes are filled and stretched across the whole
// target, and the one reaching back past the origin shows nothing.
TEST(TextRenderControlDraw, BackgroundsAtTheLimitsAreDrawnAcrossTheTarget)
{
    const int far = 1 << 20;
    auto p = timed(0, 10);
    p->font_name = "comics";
    // Fills rows 0 to 3 although the box is 2097152 px wide and the target just 8.
    p->backgrounds.push_back({-far, 0, far, 4, Sexy::Color(255, 0, 0, 255), "", "", ""});
    // Ends at the target's right edge and stretches a 2 px wide picture over 1048584 px, so this
    // checks the scaling as well as the clipping.
    p->backgrounds.push_back({-far, 4, 8, 8, Sexy::Color(0, 0, 255, 255), "white", "", ""});
    // Left and right are swapped, so the width is negative. It is listed last and spans all rows,
    // so any green it drew would show over the other two.
    p->backgrounds.push_back({far, 0, -far, 8, Sexy::Color(0, 255, 0, 255), "", "", ""});
    Timeline t({p});
    t.step(0.25f);
    Sexy::MemoryImage target(8, 8);
    Sexy::Graphics g(&target);
    t.control.draw(g);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(target.GetBits()[y * 8 + x], y < 4 ? 0xFFFF0000u : 0xFF0000FFu) << x << "," << y;
}

} // namespace
