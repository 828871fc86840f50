/*
 * Plays a queue of logos through fade-in, hold and fade-out. The screen's update starts the front
 * logo and counts its time down; draw turns the time left into an opacity, paints, and then moves
 * to the next phase, so both must keep being called in turn. Logo objects for images, 3-D
 * animations and videos paint themselves and may give their own phase lengths. The default screen
 * gathers file names on entry, has a resource group load them, and passes them to the base
 * sequence one by one through load_next_logo.
 */
#include "tovak/popcap/gui/LogoScreen.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/popcap/gui/GuiHost.h"

#include "animation/render/AnimationRender.h"
#include "media/ExtendedMemoryImage.h"
#include "media/VP8VideoImage.h"
#include "paklib/PakApi.h"
#include "resources/Group.h"
#include "resources/GroupResourceManager.h"
#include "resources/ImageLinkFile.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceLookup.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "sexy/MemoryImage.h"
#include "sexy/SexyAppBase.h"
#include "sexy/Widget.h"
#include "tovak/FilePlacement.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Skin.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace tovak::popcap {

namespace {

int window_width() { return Sexy::gSexyAppBase ? Sexy::gSexyAppBase->mWidth : 640; }
int window_height() { return Sexy::gSexyAppBase ? Sexy::gSexyAppBase->mHeight : 480; }

// The image takes the window size at the time of the call and is not resized afterwards.
std::unique_ptr<Sexy::MemoryImage> filled_background(const Sexy::Color& color)
{
    auto image = std::make_unique<Sexy::ExtendedMemoryImage>(); // a memory image the renderer draws
    image->Create(window_width(), window_height());
    // Packs the colour as alpha, red, green, blue from the high byte down: opaque black becomes
    // 0xFF000000.
    const uint32_t argb = static_cast<uint32_t>(color.mAlpha) << 24 | static_cast<uint32_t>(color.mRed) << 16 |
                          static_cast<uint32_t>(color.mGreen) << 8 | static_cast<uint32_t>(color.mBlue);
    if (uint32_t* bits = image->GetBits())
        std::fill(bits, bits + image->mWidth * image->mHeight, argb);
    // The pixels were written directly, so the image has to be told that they changed.
    image->BitsChanged();
    return image;
}

} // namespace

void ImageLogoFaderObject::draw(Sexy::Graphics* g, float alpha)
{
    if (!image_)
        return;
    // The layout area, centred in the window: the layout is larger than the window by as much
    // as the application's is larger than its window.
    const GuiHost& host = GuiHost::get();
    const math::Dimensions2<int> layout = host.layout_size();
    const int w = window_width(), h = window_height();
    // With a window and host width of 640 and a layout width of 800, cw is 800 and the picture
    // starts at x = -80, so 80 pixels hang over each side.
    const int cw = w + layout.width() - host.width(), ch = h + layout.height() - host.height();
    g->PushState();
    g->SetColorizeImages(true);
    // Adding 0.5 before the floor rounds to the nearest step: an opacity of 0.5 gives 128.
    g->SetColor(Sexy::Color(255, 255, 255, static_cast<int>(std::floor(alpha * 255 + 0.5f))));
    g->DrawImage(image_.get(), Sexy::Rect((w - cw) / 2, (h - ch) / 2, cw, ch),
                 Sexy::Rect(0, 0, image_->mWidth, image_->mHeight));
    g->PopState();
}

A3DLogoFaderObject::A3DLogoFaderObject(std::shared_ptr<a3d::Animation> animation)
    : player_(std::make_shared<a3d::AnimationRender>())
{
    player_->set_animation(std::move(animation));
    const GuiHost& host = GuiHost::get();
    const math::Dimensions2<int> reference = host.reference_size();
    // One matching dimension is enough to count as unscaled.
    if (window_width() == reference.width() || window_height() == reference.height()) {
        // The window as first made: unscaled, the layout area at the window's origin.
        const math::Point2<int> offset = host.screen_offset();
        player_->set_position(static_cast<float>(-offset.x()), static_cast<float>(-offset.y()));
        return;
    }
    const float w = static_cast<float>(window_width()), h = static_cast<float>(window_height());
    const a3d::Bounds b = player_->bounds();
    const float bw = b.right - b.left, bh = b.bottom - b.top;
    if (bw <= 0 || bh <= 0)
        return;
    // Stretched to cover the window; the steps keep rounding from leaving a gap.
    float sx = w / bw, sy = h / bh;
    // Float rounding can leave bw * sx just below w. Each step widens the result by bw / w pixels,
    // for example half a pixel for a 320 wide animation in a 640 wide window.
    while (bw * sx < w)
        sx += 1 / w;
    while (bh * sy < h)
        sy += 1 / h;
    const float s = player_->scale();
    player_->set_position(-b.left, -b.top);
    // The stretch is multiplied onto the scale the player already has, and may differ between x
    // and y.
    player_->set_scale(s * sx, s * sy, 1);
}

A3DLogoFaderObject::~A3DLogoFaderObject() = default;
void A3DLogoFaderObject::update(float seconds) { player_->update(seconds); }
void A3DLogoFaderObject::draw(Sexy::Graphics* g, float)
{
    // A finished animation paints nothing, which leaves just the screen's background. The opacity
    // argument is ignored.
    if (!player_->is_finished())
        player_->draw(*g);
}
// Both fade times are 0, so the hold phase alone has to span the animation.
float A3DLogoFaderObject::hold_time() const { return player_->length(); }

namespace {

// In place of the framework's Flash widget: a VP8 video stretched over the widget, showing the
// frame of the time it was advanced to (the last frame once the video has ended).
class MovieWidget : public Sexy::Widget {
public:
    void start(const std::string& path)
    {
        video_.open(path);
        time_ = 0;
    }
    void advance(float seconds) { time_ += seconds; }
    void Draw(Sexy::Graphics* g) override
    {
        const float frame_time = video_.frame_time();
        // Without frames or a positive frame time there is nothing to show, and the division below
        // would have no usable divisor.
        if (video_.frame_count() <= 0 || !(frame_time > 0))
            return;
        // At 0.04 seconds per frame, a time of 0.1 gives 2.5 and so frame 2. The cap keeps the
        // value inside the int32_t range before the cast.
        video_.show_frame(static_cast<int32_t>(std::min(std::floor(double(time_) / frame_time), 2.0e9)));
        g->DrawImage(&video_, Sexy::Rect(0, 0, mWidth, mHeight), Sexy::Rect(0, 0, video_.mWidth, video_.mHeight));
    }

private:
    Sexy::VP8VideoImage video_;
    float time_ = 0;
};

} // namespace

struct FlashLogoFaderObject::Impl {
    // The black cover over the movie, as opaque as the logo is faded out.
    struct Fader : Sexy::Widget {
        float alpha = 0;
        std::shared_ptr<Sexy::MemoryImage> cover;
        void Draw(Sexy::Graphics* g) override
        {
            g->PushState();
            g->SetColorizeImages(true);
            // The cover's opacity is the reverse of the logo's: alpha 0 gives 255, a black window,
            // and alpha 1 gives 0, the bare movie.
            g->SetColor(Sexy::Color(255, 255, 255, static_cast<int>(std::floor((1 - alpha) * 255 + 0.5f))));
            g->DrawImage(cover.get(), 0, 0);
            g->PopState();
        }
    };
    MovieWidget flash;
    Fader fader;
};

FlashLogoFaderObject::FlashLogoFaderObject(const std::string& movie) : impl(std::make_unique<Impl>())
{
    impl->flash.Resize(0, 0, window_width(), window_height());
    impl->flash.start(movie);
    impl->fader.Resize(0, 0, window_width(), window_height());
    impl->fader.alpha = 0;
    impl->fader.cover = filled_background(Sexy::Color(0, 0, 0, 255));
    impl->flash.AddWidget(&impl->fader);
}

// The fader is a member, not a heap object owned by the movie widget, so it is detached before the
// members are destroyed and the movie keeps no pointer to it.
FlashLogoFaderObject::~FlashLogoFaderObject() { impl->flash.RemoveWidget(&impl->fader); }

void FlashLogoFaderObject::update(float seconds) { impl->flash.advance(seconds); }

void FlashLogoFaderObject::draw(Sexy::Graphics* g, float alpha)
{
    impl->fader.alpha = alpha;
    // Both widgets are drawn by hand, since the movie's Draw paints the video alone. The cover
    // must come second to lie over it.
    impl->flash.Draw(g);
    impl->fader.Draw(g);
}

CancelControl::CancelControl(Control* parent, std::function<void()> callback)
    : Control(parent, "", lang_property_manager_id), callback_(std::move(callback))
{}

EventInterest CancelControl::wants_event(const events::Event& e)
{
    // Events are picked by type here, which is why process_event does not look at the one it gets.
    return {dynamic_cast<const SelectPressEvent*>(&e) != nullptr || dynamic_cast<const KeyPressEvent*>(&e) != nullptr,
            false};
}

EventResult CancelControl::process_event(const events::Event&)
{
    // The callback is called unchecked, so it must not be empty: calling an empty std::function
    // throws.
    callback_();
    return {};
}

// Phase 0 means no logo has started, 1 fading in, 2 holding, 3 fading out. The remaining time
// belongs to the current phase and may drop below zero. The drawn flag is the handshake between
// update and draw.
struct LogoFaderScreen::Impl {
    std::list<std::shared_ptr<LogoFaderObject>> logos;
    std::unique_ptr<Sexy::MemoryImage> background;
    float show_time = 2.0f;
    float fade_time = 1.0f;
    float remaining = 0;
    bool drawn = true;
    int phase = 0;
    bool skippable = true;
    float step = 0.032f;
    std::function<void()> on_finished;
    bool finished = false;
    LogoFaderScreen* screen = nullptr;
    std::unique_ptr<CancelControl> cancel;

    void skip()
    {
        if (skippable) {
            // Jumps to the end of the fade-out instead of removing the logo here. The next draw
            // then computes an opacity of 0 or less, paints no logo, and lets advance take it off
            // the list.
            phase = 3;
            remaining = 0;
        }
    }
    // Zero is a real duration and is kept; only negative values select the fallback.
    float or_default(float v, float fallback) const { return v < 0 ? fallback : v; }
};

LogoFaderScreen::LogoFaderScreen() : impl(std::make_unique<Impl>())
{
    impl->screen = this;
    impl->background = filled_background(Sexy::Color(0, 0, 0, 255));
    // The callback captures this. The control is owned by impl, which is destroyed before the
    // BasicScreen base, so it does not outlive the screen it calls.
    impl->cancel = std::make_unique<CancelControl>(&control(), [this] { impl->skip(); });
    control().set_position({0, 0});
    control().set_dimensions({window_width(), window_height()});
}

LogoFaderScreen::~LogoFaderScreen() = default;

void LogoFaderScreen::on_enter()
{
    if (impl->logos.empty())
        load_next_logo();
}

void LogoFaderScreen::on_pushed()
{
    GuiHost::get().set_loading_mode(true);
    BasicScreen::on_pushed();
}

void LogoFaderScreen::on_popped()
{
    GuiHost::get().set_loading_mode(false);
    BasicScreen::on_popped();
}

void LogoFaderScreen::finish()
{
    if (impl->on_finished) {
        // Once: later updates of the finished sequence only draw the background.
        if (!impl->finished) {
            impl->finished = true;
            impl->on_finished();
        }
    } else {
        close();
    }
}

void LogoFaderScreen::update()
{
    // The frame time is in milliseconds; the fallback of 32 gives a step of 0.032 seconds.
    impl->step = static_cast<float>(Sexy::gSexyAppBase ? Sexy::gSexyAppBase->mFrameTime : 32) / 1000;
    if (impl->logos.empty()) {
        load_next_logo();
        // An empty list alone does not end the sequence. While a logo is still on its way, the
        // update just returns and tries again next time.
        if (impl->logos.empty()) {
            if (!logo_on_its_way())
                finish();
            return;
        }
    }
    // Time passes only after a draw. If several updates run between two draws, just the first
    // counts, so a logo is not used up while nothing reaches the window.
    if (!impl->drawn)
        return;
    impl->drawn = false;
    LogoFaderObject& front = *impl->logos.front();
    if (impl->phase == 0) {
        // Reached for the first logo and after the list has run empty; otherwise advance starts
        // the next logo itself.
        impl->phase = 1;
        impl->remaining = impl->or_default(front.fade_in_time(), impl->show_time);
    }
    front.update(impl->step);
    impl->remaining -= impl->step;
}

void LogoFaderScreen::draw(Sexy::Graphics& g)
{
    impl->drawn = true;
    g.DrawImage(impl->background.get(), 0, 0);
    // Returning here also skips advance, which reads the front logo and so needs a non-empty list.
    if (impl->phase == 0 || impl->logos.empty())
        return;
    const float f = impl->fade_time, r = impl->remaining;
    // A fade time of 0 makes the fades instant.
    const float ramp = f > 0 ? (f - r) / f : 1.0f;
    float a = 1;
    if (impl->phase == 1)
        a = ramp;
    else if (impl->phase == 3)
        a = impl->remaining <= 0 && f <= 0 ? 0.0f : 1 - ramp;
    // A remaining time below zero pushes the ramp past 1, so the opacity is capped before it is
    // scaled to a colour value.
    a = std::min(a, 1.0f);
    if (a > 0)
        impl->logos.front()->draw(&g, a);
    // Runs after painting, so the logo is drawn with the phase and time that update left, and a
    // change shows from the next draw on.
    advance();
}

void LogoFaderScreen::advance()
{
    // At most one phase change happens per draw, and time overrun is not carried into the next
    // phase. Even a phase of length 0 therefore lasts one draw.
    if (impl->remaining > 0)
        return;
    if (impl->phase == 1) {
        impl->phase = 2;
        impl->remaining = impl->or_default(impl->logos.front()->hold_time(), impl->show_time);
    } else if (impl->phase == 2) {
        impl->phase = 3;
        impl->remaining = impl->or_default(impl->logos.front()->fade_out_time(), impl->fade_time);
    } else if (impl->phase == 3) {
        impl->logos.pop_front();
        // More logos are asked for only once the queue is empty, so logos added up front are shown
        // before load_next_logo is called again.
        if (impl->logos.empty())
            load_next_logo();
        if (impl->logos.empty()) {
            // Back to phase 0, so that a logo arriving later is started by update.
            impl->phase = 0;
            if (!logo_on_its_way())
                finish();
        } else {
            impl->phase = 1;
            impl->remaining = impl->or_default(impl->logos.front()->fade_in_time(), impl->show_time);
        }
    }
}

void LogoFaderScreen::add_logo(std::shared_ptr<LogoFaderObject> logo) { impl->logos.push_back(std::move(logo)); }
void LogoFaderScreen::add_image_logo(std::shared_ptr<Sexy::Image> image)
{
    add_logo(std::make_shared<ImageLogoFaderObject>(std::move(image)));
}
void LogoFaderScreen::add_animation_logo(std::shared_ptr<a3d::Animation> animation)
{
    add_logo(std::make_shared<A3DLogoFaderObject>(std::move(animation)));
}
void LogoFaderScreen::set_show_time(float seconds) { impl->show_time = seconds; }
float LogoFaderScreen::show_time() const { return impl->show_time; }
void LogoFaderScreen::set_fade_time(float seconds) { impl->fade_time = seconds; }
float LogoFaderScreen::fade_time() const { return impl->fade_time; }
void LogoFaderScreen::set_skippable(bool on) { impl->skippable = on; }
void LogoFaderScreen::set_background_color(const Sexy::Color& color) { impl->background = filled_background(color); }
void LogoFaderScreen::set_on_finished(std::function<void()> f) { impl->on_finished = std::move(f); }
int LogoFaderScreen::phase() const { return impl->phase; }
size_t LogoFaderScreen::logo_count() const { return impl->logos.size(); }

} // namespace tovak::popcap

namespace tovak::popcap {

namespace {
constexpr const char* logo_group = "default_logo_screen";
BasicStrDup group_key() { return BasicStrDup(std::string(logo_group)); }
constexpr const char* splashes[] = {"fsdata/splash2", "fsdata/splash1"};
// Whether a pending image is one of the splashes, which are looked up before they load; the other
// images are files the folder scan found.
bool is_splash(const std::string& name)
{
    return std::any_of(std::begin(splashes), std::end(splashes), [&](const char* splash) { return name == splash; });
}
// Whether an image name has a picture to load: a file of one of the image kinds, or a link.
bool image_there(const std::string& name)
{
    return !resolve_image_files(name, false).first.empty() || paklib::pak_file_exists(image_link_path(name));
}
} // namespace

struct DefaultLogoScreen::Impl {
    std::set<std::string> required_groups;
    std::list<PendingLogo> pending;
    float waited = 0; // seconds of frames spent waiting for the group
};

DefaultLogoScreen::DefaultLogoScreen() : impl(std::make_unique<Impl>())
{
    // The group is requested here and again on entry, once its resources have been added. The
    // destructor asks for the matching unload.
    if (resources::GroupResourceManager* manager = group_resource_manager())
        manager->request(group_key(), 3);
    set_resource_group(logo_group);
}

DefaultLogoScreen::~DefaultLogoScreen()
{
    if (resources::GroupResourceManager* manager = group_resource_manager())
        manager->request_unload(group_key());
    impl->pending.clear();
    impl->required_groups.clear();
}

void DefaultLogoScreen::add_required_group(const std::string& name) { impl->required_groups.insert(name); }
const std::set<std::string>& DefaultLogoScreen::required_groups() const { return impl->required_groups; }

const std::list<DefaultLogoScreen::PendingLogo>& DefaultLogoScreen::pending_logos() const { return impl->pending; }

void DefaultLogoScreen::on_enter()
{
    // Queued before the folder scans, so the splashes are shown first, in array order.
    for (const char* splash : splashes)
        impl->pending.push_back({0, splash});
    resources::GroupResourceManager* manager = group_resource_manager();
    if (manager)
        manager->get_group(group_key())->clear_resources();
    scan_folder("publisher/logo", false);
    tovak::create_parent_folders("publisher/logo/");
    scan_folder(Skin::data_path("logo"), false);
    if (manager) {
        // The splashes that are there load with the logos found.
        for (const char* splash : splashes)
            if (image_there(splash))
                manager->get_group(group_key())
                    ->add_resource(BasicStrDup(std::string("img")), BasicStrDup(std::string(splash)), BasicStrDup());
        // Requested only now, when the scans and the splash check have added everything the group
        // is to load.
        manager->request(group_key(), 3);
        for (const std::string& name : impl->required_groups) // a std::set: ascending names
            manager->request(BasicStrDup(name), 2);
    }
    // Comes last because the base may call load_next_logo, which takes from the pending list
    // filled above.
    LogoFaderScreen::on_enter();
}

void DefaultLogoScreen::scan_folder(const std::string& path, bool animations_only)
{
    paklib::FindData data;
    paklib::FindHandle handle = paklib::pak_find_first_file(path + (animations_only ? "/*.a3d" : "/*.*"), data);
    // No match or no such folder: there is no handle to close and nothing is queued.
    if (handle == paklib::INVALID_HANDLE_VALUE)
        return;
    resources::GroupResourceManager* manager = group_resource_manager();
    do {
        const std::string& name = data.file_name;
        if (data.file_attributes & paklib::FILE_ATTRIBUTE_DIRECTORY) {
            // Without this test "." would scan the same folder again for animations and ".." would
            // scan its parent. Subfolders are scanned with "*.a3d", so a folder further down is
            // entered only if its own name matches that pattern.
            if (name != "." && name != "..")
                scan_folder(path + "/" + name, true);
            continue;
        }
        const std::string file = path + "/" + name;
        // Queued even without a resource manager. The kind has to agree with the resource type
        // added below, as load_next_logo picks the loader by it.
        impl->pending.push_back({animations_only ? 1 : 0, file});
        if (manager)
            manager->get_group(group_key())
                ->add_resource(BasicStrDup(std::string(animations_only ? "a3d" : "img")), BasicStrDup(file),
                               BasicStrDup());
    } while (paklib::pak_find_next_file(handle, data));
    paklib::pak_find_close(handle);
}

bool DefaultLogoScreen::logo_on_its_way() const
{
    const resources::GroupResourceManager* manager = group_resource_manager();
    // True only while all five conditions hold, so a missing manager, stopped threads or a used-up
    // wait lets loading go ahead at once. With 32 ms frames, 32 waiting updates reach 1.024
    // seconds and end the wait.
    return !impl->pending.empty() && manager && manager->loading_threads_running() && impl->waited < logo_wait_limit &&
           !manager->is_group_loaded(group_key());
}

void DefaultLogoScreen::load_next_logo()
{
    // Leaves the logo list empty; the base update then asks logo_on_its_way and keeps the sequence
    // open.
    if (logo_on_its_way())
        return;
    while (!impl->pending.empty()) {
        const PendingLogo logo = impl->pending.front();
        // Removed before the attempt, so an entry that fails to load is dropped and the loop goes
        // on. If none loads, the list stays empty and the sequence can finish.
        impl->pending.pop_front();
        if (logo.kind == 1) {
            if (std::shared_ptr<a3d::Animation> animation = get_animation_resource(logo.path)) {
                add_animation_logo(animation);
                return;
            }
        } else if (logo.kind == 0 && (!is_splash(logo.path) || image_there(logo.path))) {
            if (std::shared_ptr<Sexy::Image> image = Sexy::get_image_resource(logo.path, "")) {
                add_image_logo(image);
                return;
            }
        }
    }
}

void DefaultLogoScreen::update()
{
    bool loaded = true;
    if (resources::GroupResourceManager* manager = group_resource_manager())
        for (const std::string& name : impl->required_groups)
            loaded = loaded && manager->find_group(BasicStrDup(name)) && manager->is_group_loaded(BasicStrDup(name));
    else
        loaded = impl->required_groups.empty();
    set_skippable(loaded);
    // Counted before the base update, which consults the limit. The sum is not reset, so the limit
    // covers all waiting of this screen together.
    if (logo_on_its_way())
        impl->waited += static_cast<float>(Sexy::gSexyAppBase ? Sexy::gSexyAppBase->mFrameTime : 32) / 1000;
    LogoFaderScreen::update();
}

} // namespace tovak::popcap
