/*
 * Connects the framework's slider to a callback that takes whole percents. The slider reports a
 * change with just its id and a double, to one listener shared through the registry; the listener
 * looks up the id and calls that slidebar's on_change. Construction therefore reserves an id,
 * builds the slider part, then binds the id to the object, and destruction removes the entry
 * first.
 */
#include "tovak/popcap/gui/Slidebar.h"

#include "sexy/Image.h"
#include "sexy/WidgetContainer.h"
#include "tovak/Exception.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/SkinAccess.h"

namespace tovak::popcap {

namespace {

// The value in percent, truncated; a value within a hair of a whole percent counts as that
// percent, since a percentage stored as a binary fraction may come back just below it (0.29 * 100
// gives 28.999...).
int to_percent(double value) { return static_cast<int>(value * 100 + 1e-6); }

} // namespace

namespace impl {

namespace {
int last_slider_id = 0;
}

SliderRegistry& SliderRegistry::instance()
{
    static SliderRegistry registry;
    return registry;
}

// Ids start at 1 and are not reused after remove. The pointer may be null, which reserves the id
// for a later bind.
int SliderRegistry::add(Slidebar* slidebar)
{
    sliders_[++last_slider_id] = slidebar;
    return last_slider_id;
}

void SliderRegistry::bind(int id, Slidebar* slidebar) { sliders_[id] = slidebar; }

void SliderRegistry::remove(int id) { sliders_.erase(id); }

Slidebar* SliderRegistry::find(int id) const
{
    auto it = sliders_.find(id);
    return it == sliders_.end() ? nullptr : it->second;
}

// An id that is unknown or still reserved gives null here, so its report is dropped.
void Listener::SliderVal(int id, double value)
{
    Slidebar* s = SliderRegistry::instance().find(id);
    if (s && s->impl().on_change)
        s->impl().on_change(to_percent(value));
}

} // namespace impl

namespace {

// The id the registry hands out before the slider part is built.
int register_pending() { return impl::SliderRegistry::instance().add(nullptr); }

// Raises when there is no skin or no thumb image.
std::shared_ptr<Sexy::Image> skin_thumb(const std::string& path)
{
    Skin* skin = Skin::instance();
    if (!skin)
        throw Exception("Image resource not found: " + path + "/thumb");
    return skin->image(path + "/thumb");
}

} // namespace

// The base is initialized before the members, so it takes the raw pointers before the moves;
// track_ and thumb_ then keep the images alive.
Slidebar::Slidebar(Sexy::WidgetContainer* parent, std::shared_ptr<Sexy::Image> track,
                   std::shared_ptr<Sexy::Image> thumb)
    : Slider(track.get(), thumb.get(), register_pending(), impl::SliderRegistry::instance().listener()),
      track_(std::move(track)), thumb_(std::move(thumb)), impl_(std::make_unique<Impl>())
{
    impl::SliderRegistry::instance().bind(mId, this);
    impl_->parent = parent;
    impl_->slidebar = this;
    if (parent)
        parent->AddWidget(this);
}

Slidebar::Slidebar(Sexy::WidgetContainer* parent, const std::string& path)
    : Slidebar(parent, SkinAccess::skin().find_image(path + "/track"), skin_thumb(path))
{
    impl_->path = path;
    if (Skin* skin = Skin::instance()) {
        const Skin::Pair p = skin->position(path), d = skin->dimensions(path);
        Resize(p.x(), p.y(), d.x(), d.y());
    }
}

Slidebar::~Slidebar()
{
    impl::SliderRegistry::instance().remove(mId);
    // The parent is held as a plain pointer and must still exist here.
    if (impl_->parent)
        impl_->parent->RemoveWidget(this);
    impl_->on_change = nullptr;
}

void Slidebar::set_on_change(std::function<void(int)> f) { impl_->on_change = std::move(f); }
void Slidebar::set_value(float value) { SetValue(value); }
// Dividing by 100.0 keeps the fraction: 29 becomes 0.29, which to_percent turns back into 29.
void Slidebar::set_percent(int percent) { SetValue(percent / 100.0); }
int Slidebar::percent() const { return to_percent(GetValue()); }

} // namespace tovak::popcap
