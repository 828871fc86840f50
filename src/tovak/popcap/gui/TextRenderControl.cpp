/*
 * Keeps a timeline in seconds and, over a running 3-D animation, shows text phrases and their
 * background boxes at the times stored for them. Loading fills the phrase and loop lists,
 * build_spots turns each phrase into a hidden text spot at the same index, and the background
 * images are then fetched by name. After that, update moves the clock, shows or hides spots and
 * sends the time back at the end of an unreleased loop, while draw paints the animation first and
 * the visible spots above it. Spots and phrases are matched only by index, so the spots must be
 * rebuilt whenever the phrases are replaced.
 */
#include "tovak/popcap/gui/TextRenderControl.h"
#include "properties/popcap/PropertyManagerSelecter.h"

#include "animation/StoredCount.h"
#include "animation/render/AnimationRender.h"
#include "media/VP8VideoImage.h"
#include "paklib/PakApi.h"
#include "paklib/PakIFStream.h"
#include "properties/ValueText.h"
#include "resources/ResourceA3d.h"
#include "resources/SysFontCache.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "sexy/Rect.h"
#include "sexy/SysFont.h"
#include "tovak/Exception.h"
#include "tovak/File.h"
#include "tovak/FilePlacement.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OFStream.h"
#include "tovak/popcap/gui/Animation3D.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/TextSpotProp.h"
#include "tovak/popcap/gui/Tooltip.h"
#include "win32/MessageBox.h"

#include <cstdint>
#include <string>
#include <utility>

namespace tovak::popcap {

using Phrases = std::vector<std::shared_ptr<TextRenderControl::ComicsPhrase>>;
using Loops = std::vector<std::shared_ptr<TextRenderControl::ComicsLoop>>;

// --- The phrase file -----------------------------------------------------------------------------

namespace {

// The newest layouts, which write_phrases stamps on what it writes. A new stored field needs a
// higher number here, a matching branch in PhraseReader and a line in write_phrases.
constexpr int32_t phrase_version = 3;
constexpr int32_t background_version = 1;
// The least bytes a stored phrase, background and loop take (all strings empty).
constexpr int64_t phrase_bytes = 60;
// 28 is the oldest background layout: version 4, four corners 16, colour 4 and one empty string 4.
// The two alignment words came with version 1, so counting them here would refuse valid old files.
constexpr int64_t background_bytes = 28;
// A version and two floats, 4 bytes each.
constexpr int64_t loop_bytes = 12;
// A background's corners lie within this many pixels of the layout's origin: a box beyond it is
// on no screen, and its sizes, moved and stretched when drawn, would overflow an int.
constexpr int32_t max_background_coordinate = 1 << 20;

// Reads the pieces of the phrase file one after another. Each getter checks the stream straight
// after its read, so a short file raises at the first missing value and no half-read number is
// used.
struct PhraseReader {
    io::IStream& in;
    std::string damaged;

    void check()
    {
        if (!in.good())
            TOVAK_RAISE("read_phrases", tovak::Exception(damaged + ": the file ends early"));
    }
    int32_t i32()
    {
        int32_t v = 0;
        in.read_i32_le(v);
        check();
        return v;
    }
    float f32()
    {
        float v = 0;
        in.read_f32_le(v);
        check();
        return v;
    }
    std::string text()
    {
        std::string s;
        in.read_string(s);
        check();
        return s;
    }
    // element_bytes is the least size of one stored element, which lets a count be compared with
    // the bytes left before memory is reserved for it. The callers may therefore pass the result
    // straight to reserve.
    int32_t count(const char* what, int64_t element_bytes, bool marker)
    {
        const int32_t n = a3d::read_stored_count(in, what, element_bytes, marker, damaged.c_str());
        check();
        return n;
    }

    // Reads the part that all background layouts share. It leaves the image name and both
    // alignment words empty, and a version 1 phrase keeps them so.
    TextRenderControl::PhraseBackground rectangle_and_color()
    {
        TextRenderControl::PhraseBackground b;
        b.left = i32();
        b.top = i32();
        b.right = i32();
        b.bottom = i32();
        // The limit itself is allowed: 1048576 passes and 1048577 raises. Two accepted corners are
        // at most 2097152 apart, so right - left fits an int.
        for (int32_t v : {b.left, b.top, b.right, b.bottom})
            if (v < -max_background_coordinate || v > max_background_coordinate)
                TOVAK_RAISE("read_phrases",
                            tovak::Exception(damaged + ": the background corner coordinate " + std::to_string(v) +
                                             " lies beyond " + std::to_string(max_background_coordinate) + " pixels"));
        b.color = Sexy::Color::FromInt(static_cast<uint32_t>(i32()));
        return b;
    }

    TextRenderControl::PhraseBackground background()
    {
        // A background carries its own version, independent of the version of the phrase around
        // it. Without the words of version 1 it gets "center" and "bottom", the same defaults as
        // an old phrase.
        const int32_t version = i32();
        TextRenderControl::PhraseBackground b = rectangle_and_color();
        b.image_name = text();
        if (version >= 1) {
            b.rect_alignment_horizontal = text();
            b.rect_alignment_vertical = text();
        } else {
            b.rect_alignment_horizontal = "center";
            b.rect_alignment_vertical = "bottom";
        }
        return b;
    }

    std::shared_ptr<TextRenderControl::ComicsPhrase> phrase()
    {
        auto p = std::make_shared<TextRenderControl::ComicsPhrase>();
        // The version is clamped to the known layouts: a stored 7 is read as 3 and a stored -1 as
        // 0. The comparisons below can then rely on the range 0 to 3.
        int32_t version = i32();
        if (version > phrase_version)
            version = phrase_version;
        else if (version < 0)
            version = 0;
        // From here on the order of the calls is the file format. It must match write_phrases
        // field by field, because nothing in the stream names a field and a swap would shift all
        // that follows.
        p->text_key = text();
        p->anchor_x = i32();
        p->anchor_y = i32();
        p->width = i32();
        p->height = i32();
        p->line_alignment = i32();
        p->horizontal_alignment = i32();
        p->vertical_alignment = i32();
        p->font_name = text();
        p->color_text = text();
        p->chars_per_time = i32();
        p->time_appear = f32();
        p->start_time = f32();
        p->end_time = f32();
        // Version 0 has no background, version 1 has exactly one without a count, and from version
        // 2 on a count precedes the list.
        if (version == 1) {
            // One background without image and without anchoring.
            p->backgrounds.push_back(rectangle_and_color());
        } else if (version >= 2) {
            const int32_t n = count("background", background_bytes, true);
            p->backgrounds.reserve(static_cast<size_t>(n));
            for (int32_t i = 0; i < n; ++i)
                p->backgrounds.push_back(background());
        }
        if (version >= 3) {
            p->rect_alignment_horizontal = text();
            p->rect_alignment_vertical = text();
        } else {
            p->rect_alignment_horizontal = "center";
            p->rect_alignment_vertical = "bottom";
        }
        return p;
    }
};

} // namespace

// Everything is read into local lists and moved to the caller's lists only at the end. When any
// read raises, phrases and loops keep what they held before.
void TextRenderControl::read_phrases(io::IStream& in, Phrases& phrases, Loops& loops)
{
    PhraseReader r{in, "Damaged phrase file " + in.best_name()};
    // The value is not used, but it must be read to bring the stream to the phrase count.
    r.i32(); // the file version: only 0 exists
    Phrases read_phrases;
    Loops read_loops;
    const int32_t n = r.count("phrase", phrase_bytes, false);
    read_phrases.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        read_phrases.push_back(r.phrase());
    const int32_t m = r.count("loop", loop_bytes, false);
    read_loops.reserve(static_cast<size_t>(m));
    for (int32_t i = 0; i < m; ++i) {
        r.i32(); // the loop version: only 0 exists
        auto loop = std::make_shared<ComicsLoop>();
        loop->start = r.f32();
        loop->end = r.f32();
        read_loops.push_back(std::move(loop));
    }
    phrases = std::move(read_phrases);
    loops = std::move(read_loops);
}

// Stores all phrases in the newest layout, whatever version they were read from. A phrase read as
// version 1 is thus written as version 3, its single background now preceded by the count 1 and
// followed by an empty image name and empty alignment words.
void TextRenderControl::write_phrases(io::OStream& out, const Phrases& phrases, const Loops& loops)
{
    // The counterpart of PhraseReader::rectangle_and_color, with the same five values in the same
    // order.
    auto rectangle_and_color = [&out](const PhraseBackground& b) {
        out.write_i32_le(b.left);
        out.write_i32_le(b.top);
        out.write_i32_le(b.right);
        out.write_i32_le(b.bottom);
        out.write_i32_le(static_cast<int32_t>(b.color.ToInt()));
    };
    out.write_i32_le(0);
    out.write_i32_le(static_cast<int32_t>(phrases.size()));
    for (const auto& p : phrases) {
        out.write_i32_le(phrase_version);
        out.write_string(p->text_key);
        out.write_i32_le(p->anchor_x);
        out.write_i32_le(p->anchor_y);
        out.write_i32_le(p->width);
        out.write_i32_le(p->height);
        out.write_i32_le(p->line_alignment);
        out.write_i32_le(p->horizontal_alignment);
        out.write_i32_le(p->vertical_alignment);
        out.write_string(p->font_name);
        out.write_string(p->color_text);
        out.write_i32_le(p->chars_per_time);
        out.write_f32_le(p->time_appear);
        out.write_f32_le(p->start_time);
        out.write_f32_le(p->end_time);
        out.write_i32_le(static_cast<int32_t>(p->backgrounds.size()));
        for (const PhraseBackground& b : p->backgrounds) {
            out.write_i32_le(background_version);
            rectangle_and_color(b);
            out.write_string(b.image_name);
            out.write_string(b.rect_alignment_horizontal);
            out.write_string(b.rect_alignment_vertical);
        }
        out.write_string(p->rect_alignment_horizontal);
        out.write_string(p->rect_alignment_vertical);
    }
    out.write_i32_le(static_cast<int32_t>(loops.size()));
    for (const auto& l : loops) {
        out.write_i32_le(0);
        out.write_f32_le(l->start);
        out.write_f32_le(l->end);
    }
}

// For example "gui/intro.ext" gives "gui/intro_phrases.bin", and "gui.v2/intro" gives
// "gui.v2/intro_phrases.bin" because its last dot comes before the last slash. Both kinds of slash
// count as separators.
std::string TextRenderControl::phrase_file_name(const std::string& animation_path)
{
    const size_t dot = animation_path.rfind('.');
    const size_t slash = animation_path.find_last_of("/\\");
    // A dot in a folder name is no extension.
    const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (has_extension ? animation_path.substr(0, dot) : animation_path) + "_phrases.bin";
}

// --- The control ---------------------------------------------------------------------------------

struct TextRenderControl::Impl {
    explicit Impl(TextRenderControl* owner) : owner(owner) {}

    // Not owned: the control owns this Impl, so the pointer is valid as long as the Impl lives.
    TextRenderControl* owner;
    // Null when there is no animation; update then returns at once and the timeline stands still.
    std::shared_ptr<a3d::AnimationRender> player;
    bool animation_off = false;
    std::string animation_path;
    // Set by a press inside the control and cleared when a loop begins or the control restarts.
    // While it is set, the active loop does not send the time back.
    bool released = false;
    bool paused = false;
    // Parallel to phrases. The code that walks both stops at the shorter one.
    std::vector<std::shared_ptr<TextSpotProp>> spots;
    // The control's own clock, separate from the player's: a loop sends this one back but not the
    // player's.
    float time = 0;
    // The clock at the end of the last update. A loop begins when its start lies after this value
    // and not after the new time.
    float previous_time = 0;
    // An index into loops, or -1 for none. It is used without a range check, so it must be reset
    // whenever the loops are replaced.
    int active_loop = -1;
    // How far the timeline moved in the last update; it is negative when a loop or the end of a
    // looping animation sent the time back.
    float last_step = 0;
    // Any value other than 0 keeps the animation from being drawn, but not the phrases.
    int animation_suppressed = 0;
    Phrases phrases;
    Loops loops;
    std::shared_ptr<FontLoader> font_loader;
    std::shared_ptr<ImageLoader> image_loader;
    std::shared_ptr<Sexy::Font> default_font;
    // Keyed by the image name of a background. Loading adds or overwrites entries and none are
    // removed.
    std::map<std::string, std::shared_ptr<Sexy::Image>> background_images;

    void hide_spots()
    {
        for (const auto& s : spots)
            s->spot()->hide();
    }
    // A looping animation shorter than t starts the timeline over.
    bool past_looping_animation(float t) const { return player && player->is_looped() && player->length() < t; }
    // A missing file is no error: phrases, loops and the active loop stay as they are, and the
    // callers then build the spots from the phrases already held. If reading raises, the active
    // loop is kept too, since its loops are still there.
    void read_file(const std::string& path)
    {
        if (!paklib::pak_file_exists(path))
            return;
        PakIFStream in(path, io::Stream::usual_mask);
        read_phrases(in, phrases, loops);
        // The loop held so far belongs to the loops just replaced.
        active_loop = -1;
    }
    void build_spots();
};

// Makes one hidden spot for each phrase, with font, text, place, colour and typing taken from the
// phrase. All state of the former spots is dropped, so a phrase on screen disappears until the
// next update finds it due.
void TextRenderControl::Impl::build_spots()
{
    // Spot i shows phrase i: a new load gives a new set.
    spots.clear();
    const std::string& manager_id = owner->widget()->manager_id;
    for (const auto& p : phrases) {
        // The spot starts without a text key. The key is set below, after the font, and brings the
        // text with it.
        auto s = std::make_shared<TextSpotProp>(owner, "", font_loader, "", manager_id, manager_id);
        spots.push_back(s);
        TextSpot& spot = *s->spot();
        // A named font without a loader gives a null font, and draw skips such a spot together
        // with its backgrounds.
        if (!p->font_name.empty())
            spot.set_font(font_loader ? font_loader->load(p->font_name) : nullptr);
        else
            spot.set_font(default_font);
        // A plain key such as "intro" becomes "intro/@text", while "intro/@title" already names
        // its attribute and stays as it is.
        s->set_text_key(p->text_key.find('@') == std::string::npos ? p->text_key + "/@text" : p->text_key);
        spot.set_position(Tooltip::shift_for_border_link({p->anchor_x, p->anchor_y}, p->rect_alignment_horizontal,
                                                         p->rect_alignment_vertical));
        spot.set_dimensions({p->width, p->height});
        spot.set_align(p->line_alignment);
        spot.set_horizontal_alignment(p->horizontal_alignment);
        spot.set_vertical_alignment(p->vertical_alignment);
        const auto c = properties::color_channels(p->color_text, true);
        // A colour text that yields no channels falls back to opaque black.
        spot.set_color(c ? Sexy::Color((*c)[0], (*c)[1], (*c)[2], (*c)[3]) : Sexy::Color(0, 0, 0, 255));
        // The typing values must be set before the restart, because restart_appear does nothing
        // until set_appear has decided that the text is typed out.
        s->set_appear(p->chars_per_time, p->time_appear);
        s->restart_appear();
        spot.hide();
    }
}

TextRenderControl::TextRenderControl(std::shared_ptr<FontLoader> fonts, std::shared_ptr<ImageLoader> images)
    : impl(std::make_unique<Impl>(this))
{
    impl->font_loader = std::move(fonts);
    impl->image_loader = std::move(images);
    impl->default_font = get_sys_font("Courier New", 12);
}

// The animation loader is used only during construction and is not kept. Without an animation file
// no player is made, but the phrases are still loaded.
TextRenderControl::TextRenderControl(Control* parent, std::shared_ptr<FontLoader> fonts,
                                     const std::string& animation_path, AnimationLoader* animations,
                                     std::shared_ptr<ImageLoader> images)
    : Control(parent, "", lang_property_manager_id), impl(std::make_unique<Impl>(this))
{
    impl->font_loader = std::move(fonts);
    impl->image_loader = std::move(images);
    impl->animation_path = animation_path;
    if (paklib::pak_file_exists(animation_path)) {
        std::shared_ptr<a3d::Animation> animation =
            animations ? animations->load(animation_path) : get_animation_resource(animation_path);
        impl->player = std::make_shared<a3d::AnimationRender>();
        impl->player->set_animation(std::move(animation));
    }
    // The phrases come first, as the image step walks their backgrounds to learn the names. The
    // animation path must be set by now, since the name of the phrase file is derived from it.
    load_own_phrases();
    load_background_images();
}

// Defined here, where Impl is a complete type; the unique_ptr in the class could not delete it
// from the header.
TextRenderControl::~TextRenderControl() = default;

// Replaces the player without touching the timeline, the phrases or the loops. A null player stops
// update.
void TextRenderControl::set_player(std::shared_ptr<a3d::AnimationRender> player) { impl->player = std::move(player); }

// A null animation keeps the present player. Otherwise only the player is new: the control's time
// and its spots stay as they were.
void TextRenderControl::set_animation(std::shared_ptr<a3d::Animation> animation)
{
    if (!animation)
        return;
    impl->player = std::make_shared<a3d::AnimationRender>();
    impl->player->set_animation(std::move(animation));
}

// Reading comes first, so a damaged file raises before the spots are cleared and they still match
// the old phrases.
void TextRenderControl::load_phrases(const std::string& path)
{
    impl->read_file(path);
    impl->build_spots();
    load_background_images();
}

void TextRenderControl::load_own_phrases()
{
    impl->read_file(Skin::localized_file(phrase_file_name(impl->animation_path)));
    impl->build_spots();
}

// Needs the phrases to be loaded already. A name used by several backgrounds ends up as one entry,
// and a null image is stored as it comes, as draw tests for it.
void TextRenderControl::load_background_images()
{
    if (!impl->image_loader)
        return;
    for (const auto& p : impl->phrases)
        for (const PhraseBackground& b : p->backgrounds)
            impl->background_images[b.image_name] = impl->image_loader->load(b.image_name);
}

void TextRenderControl::save_phrases(const std::string& path)
{
    // Written beside the file and renamed into place: a failed write keeps the previous file.
    const bool saved = write_file_atomically(path, [&](const std::string& temp) {
        io::OFStream out(temp, file_write | file_create, io::Stream::usual_mask);
        write_phrases(out, impl->phrases, impl->loops);
        out.close(); // raises when the last bytes could not be written
        return true;
    });
    if (!saved)
        TOVAK_RAISE("tovak::popcap::TextRenderControl::save_phrases",
                    io::Failure("'" + path + "' could not be replaced"));
    // Reached only after the file has been replaced, because a failure raises before this.
    win32::message_box(nullptr, "Saved", "Save", win32::MB_OK);
}

// Asks for all keyboard and cursor events, although process_event acts only on a press.
EventInterest TextRenderControl::wants_event(const events::Event& e)
{
    const bool wanted = dynamic_cast<const KeyboardEvent*>(&e) || dynamic_cast<const CursorEvent*>(&e);
    return {wanted, false};
}

// A press that something else has already handled does not release the loop. The result is empty
// in every case, also after a press that was used.
EventResult TextRenderControl::process_event(const events::Event& e)
{
    if (e.handled() != 0)
        return {};
    if (const auto* press = dynamic_cast<const SelectPressEvent*>(&e)) {
        const math::Point2<int> p = press->position(), a = absolute_position();
        const math::Dimensions2<int> d = dimensions();
        // The right and bottom edges do not belong to the control: at x 10 with width 100 it takes
        // the presses from 10 to 109.
        if (a.x() <= p.x() && p.x() < a.x() + d.width() && a.y() <= p.y() && p.y() < a.y() + d.height())
            impl->released = true;
    }
    return {};
}

// Moves the clock by one frame and brings phrases, loops and player up to date. The order counts:
// the wrap at the end of a looping animation comes before the phrases are compared with the time,
// and the loop's jump back comes after.
void TextRenderControl::update(float seconds)
{
    Impl& m = *impl;
    if (!m.player)
        return;
    // The first frame after a long load would jump the timeline.
    if (m.player->time() == 0 && seconds > 0.5f)
        return;
    m.last_step = seconds;
    if (!m.paused)
        m.time += seconds;
    if (m.past_looping_animation(m.time)) {
        m.active_loop = -1;
        m.hide_spots();
        m.time = 0;
    }
    // The spots already visible are advanced before new ones are shown, so a phrase that appears
    // in this frame starts with no characters instead of skipping the first step.
    if (!m.paused)
        for (const auto& s : m.spots)
            if (s->spot()->is_visible())
                s->advance_appear(seconds);
    // While the control is hidden, phrases and loops are not looked at, but the clock and the
    // player run on.
    if (is_visible()) {
        for (size_t i = 0; i < m.phrases.size() && i < m.spots.size(); ++i) {
            const ComicsPhrase& p = *m.phrases[i];
            TextSpotProp& s = *m.spots[i];
            // With start 2 and end 4 a phrase is due from 2 up to but not including 4. An end
            // before the start means no end: with start 5 and end 0 it is due from 5 on.
            const bool due = m.time >= p.start_time && (p.start_time > p.end_time || m.time < p.end_time);
            if (due) {
                if (!s.spot()->is_visible()) {
                    s.spot()->set_visible(true);
                    s.restart_appear();
                }
            } else if (m.time >= p.end_time) {
                s.spot()->hide();
            }
        }
        // When one step passes the start of several loops, the last of them in the list becomes
        // the active one.
        for (size_t k = 0; k < m.loops.size(); ++k) {
            const ComicsLoop& l = *m.loops[k];
            if (m.previous_time < l.start && l.start <= m.time && !m.paused) {
                m.active_loop = static_cast<int>(k);
                // A press made before the loop began must not release it, so the flag is cleared
                // on entry.
                m.released = false;
            }
        }
        if (m.active_loop >= 0) {
            // The loop stays active after it is released; the flag alone lets the time pass its
            // end.
            const ComicsLoop& l = *m.loops[static_cast<size_t>(m.active_loop)];
            // With a loop from 2 to 6 and a step from 5.9 to 6.0, the time goes back to 2 and
            // last_step becomes -3.9.
            if (m.time >= l.end && !m.released)
                m.time = l.start;
        }
    }
    m.last_step = m.time - m.previous_time;
    // Taken after the jump back, so it equals the loop's start and the next frame does not count
    // as a new entry. Otherwise each round would clear a press made in the round before.
    m.previous_time = m.time;
    // The player gets the plain frame time, so the animation keeps moving while a loop holds the
    // timeline.
    if (!m.paused)
        m.player->update(seconds);
}

// Jumps to a moment without playing what lies between. Both clocks get the same value, so no loop
// start counts as passed: a jump from 1 to 10 does not enter a loop that starts at 5.
void TextRenderControl::set_time(float seconds)
{
    Impl& m = *impl;
    float t = seconds;
    if (m.past_looping_animation(t)) {
        m.active_loop = -1;
        m.hide_spots();
        t = 0;
    }
    m.time = m.previous_time = t;
    for (size_t i = 0; i < m.phrases.size() && i < m.spots.size(); ++i) {
        const ComicsPhrase& p = *m.phrases[i];
        TextSpotProp& s = *m.spots[i];
        // At exactly the start time neither branch applies, and the next update shows the phrase
        // and types it from its first character.
        if (t >= p.end_time || t < p.start_time) {
            s.spot()->hide();
        } else if (p.start_time < t && t < p.end_time && !s.spot()->is_visible()) {
            s.spot()->set_visible(true);
            // A phrase met in the middle gets one whole time_appear of typing at once instead of
            // starting from nothing.
            s.advance_appear(p.time_appear);
        }
    }
    if (m.player) {
        m.player->set_time(t);
        if (const std::shared_ptr<a3d::Animation>& animation = m.player->animation()) {
            // Scrubbing must land on the exact frames of the video textures.
            Sexy::set_video_key_frame_seeking(false);
            animation->evaluate(t);
            Sexy::set_video_key_frame_seeking(true);
        }
    }
}

// Goes back to the beginning but leaves the paused state alone. The loop and the spots are cleared
// here because set_time does so only when the time lies past the end of a looping animation.
void TextRenderControl::restart()
{
    impl->released = false;
    impl->active_loop = -1;
    impl->hide_spots();
    if (impl->player)
        impl->player->set_time(0);
    set_time(0);
}

// update may still be called while paused: it holds the clock, the typing and the player. The
// sounds are switched off separately.
void TextRenderControl::pause()
{
    impl->paused = true;
    if (impl->player)
        impl->player->disable_sounds();
}

void TextRenderControl::resume()
{
    impl->paused = false;
    if (impl->player)
        impl->player->enable_sounds();
}

// Paints the animation, then for each visible spot its backgrounds in stored order and its text on
// top. Switching the animation off or suppressing it leaves the phrases on screen.
void TextRenderControl::draw(Sexy::Graphics& g)
{
    Impl& m = *impl;
    if (m.player && !m.animation_off && m.animation_suppressed == 0)
        m.player->draw(g);
    for (size_t i = 0; i < m.spots.size() && i < m.phrases.size(); ++i) {
        TextSpot& spot = *m.spots[i]->spot();
        // Without a font the backgrounds are left out too, so no empty box remains on screen.
        if (!spot.font() || !spot.is_visible())
            continue;
        for (const PhraseBackground& b : m.phrases[i]->backgrounds) {
            // The corners come from the file: an extent beyond an int is no box to draw.
            const int64_t width = int64_t(b.right) - b.left, height = int64_t(b.bottom) - b.top;
            if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX || b.color.mAlpha <= 0)
                continue;
            const math::Box2<int> box =
                Tooltip::shift_box_for_border_link({b.left, b.top, b.right - b.left, b.bottom - b.top},
                                                   b.rect_alignment_horizontal, b.rect_alignment_vertical);
            const Sexy::Rect dest(box.x(), box.y(), box.width(), box.height());
            if (b.image_name.empty()) {
                // Filling changes the colour of the shared graphics object, so the former one is
                // put back for what is drawn next.
                const Sexy::Color before = g.GetColor();
                g.SetColor(b.color);
                g.FillRect(dest);
                g.SetColor(before);
                continue;
            }
            const auto it = m.background_images.find(b.image_name);
            // An image that was not loaded drops only this background; the others and the text are
            // still drawn.
            if (it == m.background_images.end() || !it->second)
                continue;
            Sexy::Image* image = it->second.get();
            // The pushed state keeps the colour and the colorizing within this one image. The
            // whole image is stretched to the box and tinted with the background's colour.
            g.PushState();
            g.SetColor(b.color);
            g.SetColorizeImages(true);
            g.DrawImage(image, dest, Sexy::Rect(0, 0, image->mWidth, image->mHeight));
            g.PopState();
        }
        spot.draw(&g);
    }
}

bool TextRenderControl::is_paused() const { return impl->paused; }
void TextRenderControl::set_animation_suppressed(int suppressed) { impl->animation_suppressed = suppressed; }
void TextRenderControl::set_animation_off(bool off) { impl->animation_off = off; }
bool TextRenderControl::is_released() const { return impl->released; }
const std::shared_ptr<a3d::AnimationRender>& TextRenderControl::player() const { return impl->player; }
const Phrases& TextRenderControl::phrases() const { return impl->phrases; }
const Loops& TextRenderControl::loops() const { return impl->loops; }
// Refers to the control's own list: loading phrases clears and refills it, so a spot needed for
// longer must be held by its shared pointer.
const std::vector<std::shared_ptr<TextSpotProp>>& TextRenderControl::spots() const { return impl->spots; }
float TextRenderControl::time() const { return impl->time; }
float TextRenderControl::last_step() const { return impl->last_step; }
int TextRenderControl::active_loop() const { return impl->active_loop; }
const std::string& TextRenderControl::animation_path() const { return impl->animation_path; }

} // namespace tovak::popcap
