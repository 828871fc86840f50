/*
 * Draws the pieces of a diary page: pictures, marked-up texts and stills of animations. The spots
 * read their settings from a property holder or setters and get images, fonts and animations
 * through a DiaryResources object, here one that wraps the game's resources. An animation spot
 * looks for a saved still by an id made from its property path and time, and renders one when none
 * is found. In design mode it also replaces stills older than their animation and writes the new
 * picture to disk. Changing its animation or size drops the cached still and fit, which are made
 * again when next needed.
 */
#include "game/play/journal/DiarySpots.h"

#include "game/engine/base/app/EngineApp.h"
#include "game/engine/support/TimeParts.h"
#include "game/gui/base/dialogs/DialogSpotPictures.h"

#include "animation/Model.h"
#include "animation/render/AnimationRender.h"
#include "app/Utils.h"
#include "properties/Properties.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "sexy/MemoryImage.h"
#include "tovak/Math.h"
#include "tovak/popcap/gui/Loaders.h"
#include "tovak/popcap/gui/TextMarkup.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace tovak::popcap_game::kr_engine {

namespace {

// Node holding the values shared by all animation players. A3DDiarySpot::attach uses them where a
// spot has no setting of its own.
const char* const player_defaults = "root/common/diary/animation_player";

// Answers null for an empty id or when there are no game resources, so the spots can pass on unset
// ids without testing them.
class GameDiaryResources : public DiaryResources {
public:
    explicit GameDiaryResources(std::shared_ptr<GameResources> resources) : resources_(std::move(resources)) {}
    std::shared_ptr<Sexy::Image> image(const std::string& id) override
    {
        return resources_ && !id.empty() ? resources_->image(id) : nullptr;
    }
    std::shared_ptr<popcap::a3d::Animation> animation(const std::string& id) override
    {
        return resources_ && !id.empty() ? resources_->animation(id) : nullptr;
    }
    std::shared_ptr<Sexy::Font> font(const std::string& id) override
    {
        return resources_ && !id.empty() ? resources_->font(id) : nullptr;
    }
    // An id that is not found gives an empty path, which make_thumbnail takes to mean that file
    // times cannot be compared.
    std::string file_path(const std::string& id) override
    {
        ResourceDescription found;
        return resources_ && resources_->find_data(id, found) ? found.path : std::string();
    }
    void clear() override
    {
        if (resources_)
            resources_->clear();
    }

private:
    std::shared_ptr<GameResources> resources_;
};

class DiaryFontLoader : public popcap::FontLoader {
public:
    explicit DiaryFontLoader(std::shared_ptr<DiaryResources> resources) : resources_(std::move(resources)) {}
    std::shared_ptr<Sexy::Font> load(const std::string& name) override
    {
        return resources_ ? resources_->font(name) : nullptr;
    }

private:
    std::shared_ptr<DiaryResources> resources_;
};

// The bounds' size at the time, each side rounded half away from zero.
math::Dimensions2<int> bounds_size(popcap::a3d::Animation& animation, float t)
{
    const popcap::a3d::Animation::Rect r = animation.bounds_at(t);
    return {math::round_to_int(r.right - r.left), math::round_to_int(r.bottom - r.top)};
}

// Empty text is refused, so a suffix with a missing number, such as 1__5, does not pass
// is_time_suffix.
bool all_digits(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// "m_s_cs" of decimal numbers.
bool is_time_suffix(const std::string& text)
{
    // Splits at the first two underscores. A third one lands in the last part and fails the digit
    // test, so 1_15_50 passes and 2_1_15_50 does not.
    const size_t a = text.find('_');
    const size_t b = a == std::string::npos ? a : text.find('_', a + 1);
    if (b == std::string::npos)
        return false;
    return all_digits(text.substr(0, a)) && all_digits(text.substr(a + 1, b - a - 1)) && all_digits(text.substr(b + 1));
}

// The returned time means something only when found is true; a missing or unreadable file is
// reported through found and not by an exception.
std::filesystem::file_time_type write_time(const std::string& path, bool& found)
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    found = !error;
    return time;
}

// Writes beside the target and renames, so a reader never finds half a picture.
void save_still(const std::string& path, Sexy::Image& image)
{
    // Only a memory image can be written out; any other kind is left unsaved. Failures are not
    // reported, and the still is then simply rendered again another time.
    auto* memory = dynamic_cast<Sexy::MemoryImage*>(&image);
    if (!memory)
        return;
    const std::string part = path + ".part";
    if (!save_image_png(part, *memory))
        return;
    std::error_code error;
    std::filesystem::rename(part, path, error);
    // A failed rename must not leave the partial file behind.
    if (error)
        std::filesystem::remove(part, error);
}

} // namespace

// Gives the fallback when the manager, the node or the attribute is missing. An attribute that
// exists but is empty gives empty text, not the fallback.
std::string diary_default(const std::string& node_path, const std::string& key, const std::string& fallback)
{
    properties::PropertyManager* manager = popcap::property_manager(std::string(popcap::common_property_manager_id));
    const auto node = manager ? manager->find(node_path) : nullptr;
    const auto attribute = node ? node->find_property(key) : nullptr;
    return attribute ? attribute->value().str() : fallback;
}

std::shared_ptr<DiaryResources> make_diary_resources(std::shared_ptr<GameResources> resources)
{
    return std::make_shared<GameDiaryResources>(std::move(resources));
}

std::shared_ptr<popcap::FontLoader> make_diary_font_loader(std::shared_ptr<DiaryResources> resources)
{
    return std::make_shared<DiaryFontLoader>(std::move(resources));
}

// Pictures

ImageDiarySpot::ImageDiarySpot() = default;
ImageDiarySpot::~ImageDiarySpot() = default;

// The values are read once here, and the updaters keep the members in step with later edits. A
// null holder leaves the current settings as they are.
void ImageDiarySpot::attach(std::shared_ptr<popcap::PopCapPropertyHolder> holder)
{
    holder_ = std::move(holder);
    if (!holder_)
        return;
    fit_in_rect_ = holder_->bool_value(
        "fit_in_rect", false,
        std::make_shared<properties::PropertyValueUpdater<bool>>([this](bool on) { fit_in_rect_ = on; }));
    dimensions_ = holder_->dimensions_value(
        "dimensions", {0, 0},
        properties::make_dimensions_updater([this](const math::Dimensions2<int>& d) { dimensions_ = d; }));
}

void ImageDiarySpot::draw(Sexy::Graphics& g, int x, int y)
{
    if (!image_)
        return;
    if (!fit_in_rect_) {
        g.DrawImage(image_.get(), x, y);
        return;
    }
    int w = image_->GetWidth(), h = image_->GetHeight(), ox = 0, oy = 0;
    // fit_scale takes the picture's size in w and h and rewrites them to the fitted size; ox and
    // oy receive the offset inside the box.
    math::fit_scale(dimensions_.width(), dimensions_.height(), w, h, ox, oy);
    g.DrawImage(image_.get(), x + ox, y + oy, w, h);
}

// In fit mode the size is the box itself, even without a picture. Otherwise it is the picture's
// own size, or zero when there is none.
math::Dimensions2<int> ImageDiarySpot::dimensions()
{
    if (fit_in_rect_)
        return dimensions_;
    if (!image_)
        return {0, 0};
    return {image_->GetWidth(), image_->GetHeight()};
}

// Texts

TextDiarySpot::TextDiarySpot(std::shared_ptr<popcap::FontLoader> fonts)
    : markup_(std::make_unique<popcap::TextMarkup>())
{
    markup_->set_font_loader(std::move(fonts));
}

TextDiarySpot::~TextDiarySpot() = default;

// An empty name or a missing loader clears the font instead of keeping the previous one.
void TextDiarySpot::set_font(const std::string& name)
{
    const std::shared_ptr<popcap::FontLoader>& loader = markup_->font_loader();
    markup_->set_font(loader && !name.empty() ? loader->load(name) : nullptr);
}

void TextDiarySpot::set_color(const Sexy::Color& color) { markup_->set_color(color); }
void TextDiarySpot::set_lines_offset(int offset) { markup_->set_line_offset(offset); }
void TextDiarySpot::set_max_width(unsigned width) { markup_->set_max_width(int(width)); }
void TextDiarySpot::set_text(const std::wstring& text) { markup_->set_text(text); }

// Stores 0 for left, 1 for center and 2 for right, the codes draw tests. Unknown text falls back
// to left.
void TextDiarySpot::set_h_align(const std::string& text)
{
    h_align_ = text == "center" ? 1 : text == "right" || text == "halign_right" ? 2 : 0;
}

void TextDiarySpot::set_v_align(const std::string& text) { v_align_ = text == "center" ? 1 : text == "bottom" ? 2 : 0; }

math::Dimensions2<int> TextDiarySpot::dimensions() { return markup_->dimensions(); }

// The point given is the anchor, not always the top left corner. A text 100 wide drawn at x 200
// starts at 200 for left, 150 for center and 100 for right; the vertical alignment works the same
// way with the height.
void TextDiarySpot::draw(Sexy::Graphics& g, int x, int y)
{
    const math::Dimensions2<int> size = markup_->dimensions();
    int px = x, py = y;
    if (h_align_ == 1)
        px -= size.width() / 2;
    else if (h_align_ == 2)
        px -= size.width();
    if (v_align_ == 1)
        py -= size.height() / 2;
    else if (v_align_ == 2)
        py -= size.height();
    // The position is written only when it differs, so a text that stays in place is not moved on
    // every draw.
    if (markup_->position() != math::Point2<int>(px, py))
        markup_->set_position({px, py});
    markup_->draw(&g);
}

// Animation stills

A3DDiarySpot::A3DDiarySpot(std::shared_ptr<DiaryResources> resources) : resources_(std::move(resources)) {}
A3DDiarySpot::~A3DDiarySpot() = default;

// Must name the same folder as the path make_thumbnail saves to, data/gui/ plus the prefix from
// thumbnail_base. Otherwise old stills would be looked for in the wrong place.
const char* A3DDiarySpot::thumbs_folder() { return "data/gui/diary/animation_player/thumbs/"; }

// The still and the fit belong to the previous animation, so both are dropped here and made again
// on demand.
void A3DDiarySpot::set_animation(const std::string& id)
{
    animation_id_ = id;
    animation_ = resources_ ? resources_->animation(id) : nullptr;
    thumbnail_.reset();
    fitted_ = false;
}

void A3DDiarySpot::attach(std::shared_ptr<popcap::PopCapPropertyHolder> holder)
{
    holder_ = std::move(holder);
    if (holder_) {
        if (design_mode()) {
            popcap::PopCapPropertyHolder defaults(player_defaults, popcap::common_property_manager_id);
            defaults.value("frame", "");
            defaults.value("frame_offset", "0; 0");
            defaults.bool_value("empty_thumb", false);
        }
        set_dimensions(holder_->dimensions_value(
            "dimensions", {100, 100},
            properties::make_dimensions_updater([this](const math::Dimensions2<int>& d) { set_dimensions(d); })));
        time_ = holder_->float_value(
            "time", 0, std::make_shared<properties::PropertyValueUpdater<float>>([this](float t) { time_ = t; }));
        set_frame(
            holder_->value("frame", diary_default(player_defaults, "frame", ""),
                           properties::make_property_value_updater([this](const std::string& id) { set_frame(id); })));
        std::pair<int32_t, int32_t> offset_default{0, 0};
        // The spaces in the format match any amount of white space, including none, so 3;4 and 3;
        // 4 read alike. Text that does not parse leaves the zeros set above.
        std::sscanf(diary_default(player_defaults, "frame_offset", "0; 0").c_str(), "%d ; %d", &offset_default.first,
                    &offset_default.second);
        const auto offset = holder_->pair_value(
            "frame_offset", offset_default,
            properties::make_point_updater([this](const math::Point2<int>& p) { frame_offset_ = p; }));
        frame_offset_ = {offset.first, offset.second};
        // Only the exact text true in the shared defaults turns this on.
        empty_thumb_ = holder_->bool_value(
            "empty_thumb", diary_default(player_defaults, "empty_thumb", "false") == "true",
            std::make_shared<properties::PropertyValueUpdater<bool>>([this](bool on) { empty_thumb_ = on; }));
    }
    // Dropped once more at the end because time_, which both the fit and the still's id depend on,
    // was read after set_dimensions had cleared them.
    thumbnail_.reset();
    fitted_ = false;
}

void A3DDiarySpot::set_dimensions(const math::Dimensions2<int>& size)
{
    dimensions_ = size;
    thumbnail_.reset();
    fitted_ = false;
}

void A3DDiarySpot::set_frame(const std::string& id) { frame_ = resources_ ? resources_->image(id) : nullptr; }

// Works out the size and offset of the animation's bounds at time_ inside the spot's box. Without
// an animation fitted_ stays false, so the next call tries again.
void A3DDiarySpot::fit()
{
    if (!animation_)
        return;
    int w = 0, h = 0;
    const math::Dimensions2<int> size = bounds_size(*animation_, time_);
    w = size.width();
    h = size.height();
    int ox = 0, oy = 0;
    math::fit_scale(dimensions_.width(), dimensions_.height(), w, h, ox, oy);
    fit_size_ = {w, h};
    fit_offset_ = {ox, oy};
    fitted_ = true;
}

math::Dimensions2<int> A3DDiarySpot::fitted_size()
{
    if (!fitted_)
        fit();
    return fit_size_;
}

// Writes minutes, seconds and hundredths without padding; whole hours are split off and not
// written. For 75.5 it finds m = 1, s = 15 and ms = 500, giving 1_15_50. Rounding can carry the
// last number to 100: 0.998 gives 0_0_100.
std::string A3DDiarySpot::time_suffix(float t)
{
    const auto h = int64_t(t / 3600);
    const auto m = int64_t((t - 3600.0f * float(h)) / 60);
    const auto s = int64_t(t - 3600.0f * float(h) - 60.0f * float(m));
    const int64_t ms = int64_t(t * 1000 + 0.5f) - 1000 * (3600 * h + 60 * m + s);
    return std::to_string(m) + "_" + std::to_string(s) + "_" + std::to_string(int64_t(float(ms) / 10 + 0.5f));
}

// Turns the part of the path after records/ into a flat file name, so
// root/gui/diary/records/letter/photo becomes diary/animation_player/thumbs/letter_photo. A path
// without that marker gives an empty base.
std::string A3DDiarySpot::thumbnail_base(const std::string& holder_path)
{
    const std::string marker = "records/";
    const size_t at = holder_path.find(marker);
    if (at == std::string::npos)
        return {};
    std::string rest = holder_path.substr(at + marker.size());
    for (char& c : rest)
        if (c == '/')
            c = '_';
    return "diary/animation_player/thumbs/" + rest;
}

std::string A3DDiarySpot::thumbnail_id() const
{
    return thumbnail_base(holder_ ? holder_->path().str() : std::string()) + "_" + time_suffix(time_);
}

// Fills thumbnail_ from a saved still or by rendering one. It needs animation_ to be set, which
// draw checks before calling. Outside design mode a saved still is used as it is, and a rendered
// one is kept only in memory.
void A3DDiarySpot::make_thumbnail()
{
    const std::string id = thumbnail_id();
    thumbnail_ = resources_ ? resources_->image(id) : nullptr;
    const bool design = design_mode();
    if (design && thumbnail_ && resources_) {
        const std::string still = resources_->file_path(id), source = resources_->file_path(animation_id_);
        if (!still.empty() && !source.empty()) {
            bool have_still = false, have_source = false;
            const auto still_time = write_time(still + ".png", have_still);
            const auto source_time = write_time(source, have_source);
            // A still is refused when its file is missing or older than the animation's file;
            // equal times count as current. If the animation's file time cannot be read, the still
            // is kept.
            if (!have_still || (have_source && still_time < source_time))
                thumbnail_.reset();
        }
    }
    if (thumbnail_)
        return;
    if (!fitted_)
        fit();
    const math::Dimensions2<int> bounds = bounds_size(*animation_, time_);
    // One scale serves both sides: bounds 400 wide fitted to 100 give 0.25. Bounds without width
    // use 1 to avoid dividing by zero.
    const float scale = bounds.width() > 0 ? float(fit_size_.width()) / float(bounds.width()) : 1.0f;
    thumbnail_ = gui::render_spot_picture(dimensions_.width(), dimensions_.height(), [&](Sexy::Graphics& g) {
        popcap::a3d::AnimationRender render;
        render.set_animation(animation_);
        render.set_time(time_);
        render.set_position(float(fit_offset_.x()), float(fit_offset_.y()));
        render.set_uniform_scale(scale);
        render.set_color(Sexy::Color(255, 255, 255, 255));
        render.draw(g);
    });
    if (!design || !thumbnail_)
        return;
    const std::string base = thumbnail_base(holder_ ? holder_->path().str() : std::string());
    const std::string prefix = "diary/animation_player/thumbs/";
    // Old stills go before the new one is written, because the new file's name matches the same
    // pattern and could be the one deleted. A base no longer than the prefix has no spot name in
    // it and is skipped.
    if (base.size() > prefix.size()) // an empty base deletes nothing
        remove_stale_still(thumbs_folder(), base.substr(prefix.size()));
    save_still("data/gui/" + id + ".png", *thumbnail_);
    if (resources_)
        resources_->clear();
}

// The still is made on the first draw that needs it, and tried again on the next if rendering gave
// nothing. With empty_thumb_ set only the frame is drawn; without an animation not even that.
void A3DDiarySpot::draw(Sexy::Graphics& g, int x, int y)
{
    if (!animation_)
        return;
    if (!empty_thumb_ && !thumbnail_)
        make_thumbnail();
    if (!empty_thumb_ && thumbnail_)
        g.DrawImage(thumbnail_.get(), x, y);
    if (frame_)
        g.DrawImage(frame_.get(), x + frame_offset_.x(), y + frame_offset_.y());
}

// Deletes at most one still of the given base, whatever its time, and tells whether a file was
// removed. A missing folder ends the loop at once through the error code.
bool remove_stale_still(const std::string& folder, const std::string& base)
{
    if (base.empty())
        return false;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // The length test leaves room for the underscore, at least one character and the four of
        // .png, which also keeps the indexing and substr below within the name.
        if (name.size() <= base.size() + 5 || name.compare(0, base.size(), base) != 0 || name[base.size()] != '_' ||
            name.compare(name.size() - 4, 4, ".png") != 0)
            continue;
        // For base letter, letter_1_15_50.png leaves 1_15_50 and matches. The file
        // letter_photo_1_15_50.png belongs to another spot; it leaves photo_1_15_50, which is not
        // a time, and is spared.
        if (!is_time_suffix(name.substr(base.size() + 1, name.size() - base.size() - 5)))
            continue;
        std::error_code removed;
        return std::filesystem::remove(it->path(), removed) && !removed;
    }
    return false;
}

} // namespace tovak::popcap_game::kr_engine
