#pragma once
// Rich text: a wide text with inline tags that change the colour ("#color=(AARRGGBB)") and the
// font ("#font=(name)") of what follows and insert images ("#image=(name)"), laid out into lines
// no wider than a maximum width and drawn at a position. Layout is kept until a setting changes.
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Color.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"
#include "tovak/popcap/gui/Static.h"

#include <list>
#include <memory>
#include <string>

namespace Sexy {
class Font;
class Graphics;
class Image;
} // namespace Sexy

namespace tovak::popcap {

class FontLoader;
class ImageLoader;

class TextMarkup {
public:
    struct Piece {
        int x = 0, y = 0; // relative to the block; the baseline for text, the top for images
        Sexy::Color color;
        std::shared_ptr<Sexy::Font> font;
        std::wstring text;
        std::shared_ptr<Sexy::Image> image;
        int line_width = 0;
        int line_height = 0;
    };

    TextMarkup();
    virtual ~TextMarkup();

    // "\n" and "\t" (backslash sequences) become a line break and a tab.
    void set_text(const std::wstring& text);
    const std::wstring& text() const;
    void set_font(std::shared_ptr<Sexy::Font> font);
    const std::shared_ptr<Sexy::Font>& font() const;
    void set_color(const Sexy::Color& color);
    const Sexy::Color& color() const;
    void set_max_width(int width); // compared unsigned: -1 is no limit
    int max_width() const;
    void set_lines_alignment(int alignment); // 0 left, 1 centre, 2 right
    int lines_alignment() const;
    void set_line_offset(int offset);
    void set_font_loader(std::shared_ptr<FontLoader> loader);
    const std::shared_ptr<FontLoader>& font_loader() const;
    void set_image_loader(std::shared_ptr<ImageLoader> loader);
    const std::shared_ptr<ImageLoader>& image_loader() const;
    void set_position(const math::Point2<int>& p);
    const math::Point2<int>& position() const;

    math::Dimensions2<int> dimensions();
    void draw(Sexy::Graphics* g);
    // The laid-out pieces (laid out when needed).
    const std::list<Piece>& pieces();

private:
    void layout();
    void parse();
    void break_lines();
    int close_line(std::vector<std::list<Piece>::iterator>& line, int y);
    void draw_piece(Sexy::Graphics* g, const Piece& piece) const;

    struct Impl;
    std::unique_ptr<Impl> impl;
};

// A control that shows a text markup inside its rectangle, placed by the rect alignments.
class StaticTextMarkup : public BasicStatic {
public:
    StaticTextMarkup();
    StaticTextMarkup(Control* parent, const std::string& path, std::shared_ptr<FontLoader> fonts,
                     std::shared_ptr<ImageLoader> images, const std::string& manager_id = lang_property_manager_id);
    StaticTextMarkup(const std::string& path, std::shared_ptr<FontLoader> fonts, std::shared_ptr<ImageLoader> images,
                     const std::string& manager_id = lang_property_manager_id);
    ~StaticTextMarkup() override;

    bool is_flagged() const override { return true; }
    void draw(Sexy::Graphics& g) override;

    TextMarkup& markup();
    const std::wstring& text() const;
    void set_text(const std::wstring& text);
    void set_font(std::shared_ptr<Sexy::Font> font);
    void set_color(const Sexy::Color& color);
    void set_rect_alignment_hor(int alignment);
    void set_rect_alignment_ver(int alignment);
    void fit_to_text();
    void update_position();
    void load_properties(const std::string& path);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace tovak::popcap
