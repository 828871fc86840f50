#pragma once
// A value slider from skin images ("/track" and "/thumb" under its path) with a percentage
// interface and a change callback told the new percentage when the player moves it.
#include "sexy/Slider.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Sexy {
class WidgetContainer;
}

namespace tovak::popcap {

class Slidebar : public Sexy::Slider {
public:
    struct Impl {
        std::string path;
        std::function<void(int)> on_change;
        Sexy::WidgetContainer* parent = nullptr;
        Slidebar* slidebar = nullptr;
    };

    Slidebar(Sexy::WidgetContainer* parent, std::shared_ptr<Sexy::Image> track, std::shared_ptr<Sexy::Image> thumb);
    Slidebar(Sexy::WidgetContainer* parent, const std::string& path);
    ~Slidebar() override;

    void Draw(Sexy::Graphics* g) override { Slider::Draw(g); }
    void set_on_change(std::function<void(int)> f);
    void set_value(float value); // the listener is not told
    void set_percent(int percent);
    int percent() const;
    const Impl& impl() const { return *impl_; }
    int id() const { return mId; }

private:
    std::shared_ptr<Sexy::Image> track_, thumb_; // kept alive for the framework slider
    std::unique_ptr<Impl> impl_;
};

namespace impl {

class Listener : public Sexy::SliderListener {
public:
    void SliderVal(int id, double value) override;
};

// One per process: the slidebars by id; ids start at 1 and are never reused during a run.
class SliderRegistry {
public:
    static SliderRegistry& instance();
    int add(Slidebar* slidebar);
    void bind(int id, Slidebar* slidebar); // the entry of an id handed out before construction
    void remove(int id);
    Slidebar* find(int id) const;
    Listener* listener() { return &listener_; }

private:
    std::map<int, Slidebar*> sliders_;
    Listener listener_;
};

} // namespace impl

} // namespace tovak::popcap
