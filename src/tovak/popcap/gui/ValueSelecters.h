#pragma once
// Value selecters the property editor uses for attributes of the GUI layer: a skin-text key shown
// and edited as the text itself, and a position pointed at on a full-window overlay in the game
// window (the edited node's "position" follows the pointer live; a press accepts, Escape
// dismisses).
#include "properties/ValueSelecter.h"
#include "tovak/Point2.h"
#include "tovak/popcap/gui/Control.h"

#include <functional>
#include <memory>
#include <string>

namespace tovak::popcap {

class PopCapPropertyHolder;

class SkinTextPropertyValueSelecter : public properties::TextPropertyValueSelecter {
public:
    using ChangedFn = std::function<void(const std::wstring&)>;
    using KeyTranslator = std::function<std::string(const std::string&)>;

    explicit SkinTextPropertyValueSelecter(ChangedFn on_changed) : on_changed_(std::move(on_changed)) {}

    // The skin's text at the value's path, in the ANSI code page.
    const char* text(const std::string& value) override;
    // Stores the text at the value's path (unless previewing), each CR LF as the skin's line-break
    // escape (backslash, "n"); the callback sees the converted text either way.
    void set_text(const std::string& value, const std::string& text, bool preview) override;
    // Maps the attribute's value to the skin path used; without one the value is the path.
    void set_key_translator(KeyTranslator translator) { translator_ = std::move(translator); }

private:
    std::string path_of(const std::string& value) const;

    ChangedFn on_changed_;
    KeyTranslator translator_;
    std::string result_;
};

class PositionOnWindowPropertyValueSelecter : public properties::CustomPropertyValueSelecter {
public:
    using OriginFn = std::function<math::Point2<int>()>;

    // The overlay: points are window coordinates, values are relative to the origin.
    class ObjectSelecterControl : public Control {
    public:
        ObjectSelecterControl(const std::string& value, OriginFn origin, const std::string& path, bool common);
        ~ObjectSelecterControl() override;

        EventInterest wants_event(const events::Event& e) override;
        EventResult process_event(const events::Event& e) override; // every event is handled
        void draw(Sexy::Graphics& g) override;

        const math::Point2<int>& pointer() const { return pointer_; }
        const math::Point2<int>& start_value() const { return start_; }
        const std::string& result() const { return result_; }
        bool is_dismissed() const { return dismissed_; }
        bool is_accepted() const { return accepted_; }

        // Where the coordinates label goes: above the pointer, below it near the top edge, and
        // inside the window near the left and right edges.
        static math::Point2<int> label_position(const math::Point2<int>& pointer, int text_width, int ascent,
                                                int window_width);

    private:
        std::string value_text() const; // the pointer relative to the origin

        math::Point2<int> pointer_;
        math::Point2<int> start_;
        OriginFn origin_;
        std::string result_;
        bool dismissed_ = false;
        bool accepted_ = false;
        std::shared_ptr<PopCapPropertyHolder> holder_;
    };

    PositionOnWindowPropertyValueSelecter(const math::Point2<int>& origin, OriginFn origin_provider,
                                          const std::string& path, bool common);
    ~PositionOnWindowPropertyValueSelecter() override;

    void begin_edit(const std::string& value) override;
    void end_edit() override;
    bool is_accepted() const override;
    std::string edited_value() const override;
    bool poll_dismissed() override;

    const std::shared_ptr<ObjectSelecterControl>& overlay() const { return overlay_; }

private:
    std::shared_ptr<ObjectSelecterControl> overlay_;
    math::Point2<int> origin_;
    OriginFn origin_provider_;
    std::string path_;
    bool saved_custom_cursors_ = true;
    bool common_;
};

std::shared_ptr<SkinTextPropertyValueSelecter>
make_skin_text_selecter(SkinTextPropertyValueSelecter::ChangedFn on_changed);
// The value is relative to a fixed window point, or to the point the provider answers.
std::shared_ptr<PositionOnWindowPropertyValueSelecter> make_position_selecter(const math::Point2<int>& origin,
                                                                              const std::string& path, bool common);
std::shared_ptr<PositionOnWindowPropertyValueSelecter>
make_position_selecter(PositionOnWindowPropertyValueSelecter::OriginFn origin, const std::string& path, bool common);

} // namespace tovak::popcap
