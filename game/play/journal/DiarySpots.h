#pragma once
// The pieces a diary page is drawn from: a picture, a markup text aligned on its point, and the
// still of a 3-D animation (posed at a set time, fitted into the spot and kept as a picture; in
// design mode also saved as a PNG beside the game's pictures so that later runs load it). The
// diary's pictures, animations and fonts come from the game's resources through a small source that
// tests replace.
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

#include <memory>
#include <string>

namespace Sexy {
class Color;
class Font;
class Graphics;
class Image;
} // namespace Sexy

namespace tovak::popcap {
class FontLoader;
class PopCapPropertyHolder;
class TextMarkup;
namespace a3d {
class Animation;
}
} // namespace tovak::popcap

namespace tovak::popcap_game {
class GameResources;
}

namespace tovak::popcap_game::kr_engine {

// What the diary loads by id; every look-up is empty for an id the source does not describe.
class DiaryResources {
public:
    virtual ~DiaryResources() = default;
    virtual std::shared_ptr<Sexy::Image> image(const std::string& id) = 0;
    virtual std::shared_ptr<popcap::a3d::Animation> animation(const std::string& id) = 0;
    virtual std::shared_ptr<Sexy::Font> font(const std::string& id) = 0;
    // The file the descriptions give for the id; empty when the id is not described.
    virtual std::string file_path(const std::string& id) = 0;
    // Forgets the descriptions, so that files written since are found.
    virtual void clear() {}
};

// The text of the attribute in the common manager's node, else the fallback; nothing is created.
std::string diary_default(const std::string& node_path, const std::string& key, const std::string& fallback);

// The game's resources (none: every look-up empty).
std::shared_ptr<DiaryResources> make_diary_resources(std::shared_ptr<GameResources> resources);
// Fonts of the diary by id.
std::shared_ptr<popcap::FontLoader> make_diary_font_loader(std::shared_ptr<DiaryResources> resources);

class DiarySpot {
public:
    virtual ~DiarySpot() = default;
    // At (x, y): the top-left corner of pictures and stills, the alignment point of texts.
    virtual void draw(Sexy::Graphics& g, int x, int y) = 0;
    virtual math::Dimensions2<int> dimensions() = 0;
};

class ImageDiarySpot : public DiarySpot {
public:
    ImageDiarySpot();
    ~ImageDiarySpot() override;

    // Reads "fit_in_rect" and "dimensions" from the holder, both followed live.
    void attach(std::shared_ptr<popcap::PopCapPropertyHolder> holder);
    void set_image(std::shared_ptr<Sexy::Image> image) { image_ = std::move(image); }
    const std::shared_ptr<Sexy::Image>& image() const { return image_; }
    bool fit_in_rect() const { return fit_in_rect_; }

    void draw(Sexy::Graphics& g, int x, int y) override;
    math::Dimensions2<int> dimensions() override;

private:
    std::shared_ptr<Sexy::Image> image_;
    std::shared_ptr<popcap::PopCapPropertyHolder> holder_;
    bool fit_in_rect_ = false;
    math::Dimensions2<int> dimensions_{0, 0};
};

class TextDiarySpot : public DiarySpot {
public:
    explicit TextDiarySpot(std::shared_ptr<popcap::FontLoader> fonts);
    ~TextDiarySpot() override;

    void set_font(const std::string& name);
    void set_color(const Sexy::Color& color);
    void set_lines_offset(int offset);
    void set_max_width(unsigned width);
    void set_text(const std::wstring& text);
    // "center" 1, "right" and "halign_right" 2, anything else 0.
    void set_h_align(const std::string& text);
    // "center" 1, "bottom" 2, anything else 0.
    void set_v_align(const std::string& text);
    int h_align() const { return h_align_; }
    int v_align() const { return v_align_; }
    popcap::TextMarkup& markup() { return *markup_; }

    void draw(Sexy::Graphics& g, int x, int y) override;
    math::Dimensions2<int> dimensions() override;

private:
    std::unique_ptr<popcap::TextMarkup> markup_;
    int h_align_ = 0;
    int v_align_ = 0;
};

class A3DDiarySpot : public DiarySpot {
public:
    explicit A3DDiarySpot(std::shared_ptr<DiaryResources> resources);
    ~A3DDiarySpot() override;

    void set_animation(const std::string& id);
    // Reads "dimensions", "time", "frame", "frame_offset" and "empty_thumb" (defaults from
    // "root/common/diary/animation_player"), all followed live.
    void attach(std::shared_ptr<popcap::PopCapPropertyHolder> holder);
    void set_dimensions(const math::Dimensions2<int>& size);
    void set_frame(const std::string& id);
    void set_time(float seconds) { time_ = seconds; }
    void set_frame_offset(const math::Point2<int>& offset) { frame_offset_ = offset; }
    void set_empty_thumb(bool on) { empty_thumb_ = on; }
    // The animation's bounds at the still's time fitted into the spot.
    void fit();
    math::Dimensions2<int> fitted_size();
    const math::Point2<int>& fit_offset() const { return fit_offset_; }
    const std::shared_ptr<popcap::a3d::Animation>& animation() const { return animation_; }
    const std::string& animation_id() const { return animation_id_; }
    const std::shared_ptr<Sexy::Image>& thumbnail() const { return thumbnail_; }
    const std::shared_ptr<Sexy::Image>& frame() const { return frame_; }
    float time() const { return time_; }
    // The resource id of the still: its base, "_" and the time suffix.
    std::string thumbnail_id() const;

    void draw(Sexy::Graphics& g, int x, int y) override;
    math::Dimensions2<int> dimensions() override { return dimensions_; }

    // Minutes, seconds and hundredths of the time: 65.25 gives "1_5_25" (hours are left out).
    static std::string time_suffix(float seconds);
    // "diary/animation_player/thumbs/" and the holder's path after its first "records/" with "/" as
    // "_"; empty without "records/".
    static std::string thumbnail_base(const std::string& holder_path);
    // The folder the stills of design mode are written to, and read from.
    static const char* thumbs_folder();

private:
    void make_thumbnail();

    std::shared_ptr<DiaryResources> resources_;
    std::shared_ptr<popcap::a3d::Animation> animation_;
    std::string animation_id_;
    bool empty_thumb_ = false;
    std::shared_ptr<Sexy::Image> thumbnail_;
    std::shared_ptr<popcap::PopCapPropertyHolder> holder_;
    math::Dimensions2<int> dimensions_{100, 100};
    float time_ = 0;
    math::Point2<int> fit_offset_{0, 0};
    math::Dimensions2<int> fit_size_{0, 0};
    bool fitted_ = false;
    std::shared_ptr<Sexy::Image> frame_;
    math::Point2<int> frame_offset_{0, 0};
};

// Deletes, in the folder, the first still of the base: base + "_" + three decimal numbers joined by
// "_" + ".png" (never a still of another base that only starts with this one); nothing for an empty
// base. True when a file was deleted.
bool remove_stale_still(const std::string& folder, const std::string& base);

} // namespace tovak::popcap_game::kr_engine
