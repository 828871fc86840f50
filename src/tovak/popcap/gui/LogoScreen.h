#pragma once
// The logo sequence: logos shown one after another over a background, each fading in, holding
// and fading out; a click or key press cuts the current one short while skipping is allowed.
// When no logo is left the screen closes itself or calls its finished callback.
#include "sexy/Color.h"
#include "tovak/popcap/gui/BasicScreen.h"
#include "tovak/popcap/gui/Control.h"

#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>

namespace Sexy {
class Image;
class MemoryImage;
} // namespace Sexy

namespace tovak::popcap {

namespace a3d {
class Animation;
class AnimationRender;
} // namespace a3d

class LogoFaderObject {
public:
    virtual ~LogoFaderObject() = default;
    virtual void update(float seconds) { (void)seconds; }
    virtual void draw(Sexy::Graphics* g, float alpha) = 0;
    // Negative: the screen's default for that phase.
    virtual float hold_time() const { return -1; }
    virtual float fade_in_time() const { return -1; }
    virtual float fade_out_time() const { return -1; }
};

class ImageLogoFaderObject : public LogoFaderObject {
public:
    explicit ImageLogoFaderObject(std::shared_ptr<Sexy::Image> image) : image_(std::move(image)) {}
    void draw(Sexy::Graphics* g, float alpha) override;

private:
    std::shared_ptr<Sexy::Image> image_;
};

// Played once without fades: it lasts the animation's length.
class A3DLogoFaderObject : public LogoFaderObject {
public:
    explicit A3DLogoFaderObject(std::shared_ptr<a3d::Animation> animation);
    ~A3DLogoFaderObject() override;
    void update(float seconds) override;
    void draw(Sexy::Graphics* g, float alpha) override;
    float hold_time() const override;
    float fade_in_time() const override { return 0; }
    float fade_out_time() const override { return 0; }
    const a3d::AnimationRender& player() const { return *player_; }

private:
    std::shared_ptr<a3d::AnimationRender> player_;
};

// A movie over the whole window under a black cover that the opacity lifts (fully covered at 0,
// fully shown at 1). The movie is a VP8 video (".ivf") played by the video image in place of a
// Flash player, whose clock is the logo's: one update step advances the movie as much.
class FlashLogoFaderObject : public LogoFaderObject {
public:
    explicit FlashLogoFaderObject(const std::string& movie);
    ~FlashLogoFaderObject() override;
    void update(float seconds) override;
    void draw(Sexy::Graphics* g, float alpha) override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};

// Turns every primary press and key press into a call of its callback.
class CancelControl : public Control {
public:
    CancelControl(Control* parent, std::function<void()> callback);
    EventInterest wants_event(const events::Event& e) override;
    EventResult process_event(const events::Event& e) override;

private:
    std::function<void()> callback_;
};

class LogoFaderScreen : public BasicScreen {
public:
    LogoFaderScreen();
    ~LogoFaderScreen() override;

    void on_enter() override;
    void on_pushed() override;
    void on_popped() override;
    void update() override;
    void draw(Sexy::Graphics& g) override;
    // Called whenever the list of logos is empty.
    virtual void load_next_logo() {}
    // Whether the next logo is still on its way (its pictures loading elsewhere) while the list is
    // empty: the background is drawn meanwhile, and the sequence ends only once none comes.
    virtual bool logo_on_its_way() const { return false; }

    void add_logo(std::shared_ptr<LogoFaderObject> logo);
    void add_image_logo(std::shared_ptr<Sexy::Image> image);
    void add_animation_logo(std::shared_ptr<a3d::Animation> animation);
    void set_show_time(float seconds);
    float show_time() const;
    void set_fade_time(float seconds);
    float fade_time() const;
    void set_skippable(bool on);
    void set_not_skippable() { set_skippable(false); }
    void set_background_color(const Sexy::Color& color);
    // Called once, in place of closing, when the sequence ends.
    void set_on_finished(std::function<void()> f);
    int phase() const;
    size_t logo_count() const;

private:
    void advance();
    void finish();

    struct Impl;
    std::unique_ptr<Impl> impl;
};

// The game's logo screen: the images of "publisher/logo" and of the skin's "logo" data folder, and
// the 3-D animations one folder below them, after the two splash images; loaded as the resource
// group "default_logo_screen" and made one at a time. Skipping waits for the required groups.
class DefaultLogoScreen : public LogoFaderScreen {
public:
    struct PendingLogo {
        int kind = 0; // 0 image, 1 3-D animation
        std::string path;
    };

    DefaultLogoScreen();
    ~DefaultLogoScreen() override;

    void add_required_group(const std::string& name);
    const std::set<std::string>& required_groups() const;
    void on_enter() override;
    void update() override;
    // The next pending logo that loads, once the group has loaded on the loading threads (or the
    // wait for it has lasted `logo_wait_limit`), so that the logos' files are not read on the
    // main thread while the loading threads read them.
    void load_next_logo() override;
    bool logo_on_its_way() const override;
    static constexpr float logo_wait_limit = 1.0f; // seconds of frames

    const std::list<PendingLogo>& pending_logos() const;

protected:
    void scan_folder(const std::string& path, bool animations_only);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace tovak::popcap
