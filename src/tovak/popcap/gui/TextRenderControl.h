#pragma once
// Plays a 3-D animation like a comic strip: over the running animation it shows text phrases at
// given moments, each typed out in its own text spot over optional background boxes or images.
// Phrases and loops come from the file beside the animation named after it with "_phrases.bin";
// a loop holds the timeline between its start and end until a click on the control releases it.
// The phrase texts are keys into the language text table, so one file serves every language.
#include "sexy/Color.h"
#include "tovak/popcap/gui/Control.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Font;
class Graphics;
class Image;
} // namespace Sexy

namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::popcap {

class AnimationLoader;
class FontLoader;
class ImageLoader;
class TextSpotProp;
namespace a3d {
class Animation;
class AnimationRender;
} // namespace a3d

class TextRenderControl : public Control {
public:
    struct PhraseBackground {
        int left = 0, top = 0, right = 0, bottom = 0; // layout coordinates
        Sexy::Color color;
        std::string image_name; // empty: a filled rectangle
        std::string rect_alignment_horizontal, rect_alignment_vertical;
        bool operator==(const PhraseBackground&) const = default;
    };

    struct ComicsPhrase {
        std::string text_key; // "/@text" is appended when it holds no "@"
        float start_time = 0, end_time = 0;
        std::string font_name; // empty: the control's default font
        std::string color_text;
        int chars_per_time = 0;
        float time_appear = 0;
        int line_alignment = 0, horizontal_alignment = 0, vertical_alignment = 0;
        std::string rect_alignment_horizontal = "center", rect_alignment_vertical = "bottom";
        int anchor_x = 0, anchor_y = 0;
        int width = 0, height = 0;
        std::vector<PhraseBackground> backgrounds;
        bool operator==(const ComicsPhrase&) const = default;
    };

    struct ComicsLoop {
        float start = 0, end = 0;
        bool operator==(const ComicsLoop&) const = default;
    };

    // A root control with the "Courier New" 12 default font, no animation and no phrases.
    TextRenderControl(std::shared_ptr<FontLoader> fonts, std::shared_ptr<ImageLoader> images);
    // A child of the parent for the animation file: the animation (from the loader, else the
    // resources), its phrase file, the spots and the background images. A damaged phrase file
    // raises tovak::Exception.
    TextRenderControl(Control* parent, std::shared_ptr<FontLoader> fonts, const std::string& animation_path,
                      AnimationLoader* animations, std::shared_ptr<ImageLoader> images);
    ~TextRenderControl() override;

    EventInterest wants_event(const events::Event& e) override; // keyboard and cursor events
    EventResult process_event(const events::Event& e) override; // a press inside releases the loop
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;

    void set_player(std::shared_ptr<a3d::AnimationRender> player);
    void set_animation(std::shared_ptr<a3d::Animation> animation); // a new player when not empty
    // Reads the file when it exists (replacing phrases and loops), then builds the spots and loads
    // the background images. A damaged file raises tovak::Exception and changes nothing.
    void load_phrases(const std::string& path);
    // The same for the phrase file of the animation, without the images.
    void load_own_phrases();
    void load_background_images();
    // Writes the phrase file; raises tovak::io::Failure when it cannot be opened or written.
    void save_phrases(const std::string& path);

    void set_time(float seconds);
    void restart();
    void pause();
    void resume();
    bool is_paused() const;
    void set_animation_suppressed(int suppressed);
    void set_animation_off(bool off);
    bool is_released() const;

    const std::shared_ptr<a3d::AnimationRender>& player() const;
    const std::vector<std::shared_ptr<ComicsPhrase>>& phrases() const;
    const std::vector<std::shared_ptr<ComicsLoop>>& loops() const;
    const std::vector<std::shared_ptr<TextSpotProp>>& spots() const; // spot i shows phrase i
    float time() const;
    float last_step() const;
    int active_loop() const;
    const std::string& animation_path() const;

    // The phrase file of an animation: the path without its extension, then "_phrases.bin"
    // (a name without extension keeps all of it), before the language mapping.
    static std::string phrase_file_name(const std::string& animation_path);
    // The stored form after the stream header. The reader checks every count against the bytes
    // left and raises tovak::Exception for a damaged or short stream.
    static void read_phrases(io::IStream& in, std::vector<std::shared_ptr<ComicsPhrase>>& phrases,
                             std::vector<std::shared_ptr<ComicsLoop>>& loops);
    static void write_phrases(io::OStream& out, const std::vector<std::shared_ptr<ComicsPhrase>>& phrases,
                              const std::vector<std::shared_ptr<ComicsLoop>>& loops);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace tovak::popcap
