#pragma once
// The property editor's chooser of scene objects: a full-window overlay over the running game on
// which the designer points at objects (the one under the pointer is lifted and outlined) and
// clicks them. With multiple selection every click adds or removes an object and Enter accepts;
// without, the first click picks one and accepts. Escape ends the choice. The value is the names
// of the chosen objects joined by "; ".
#include "properties/ValueSelecter.h"
#include "tovak/Point2.h"
#include "tovak/popcap/gui/Control.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tovak::popcap_game::logic {
class BaseScene;
}

namespace tovak::popcap_game::kr_engine {

class RenderableSceneObject;

class SelectMaterialObjectPropertyValueSelecter : public properties::CustomPropertyValueSelecter {
public:
    using SceneFn = std::function<std::shared_ptr<logic::BaseScene>()>;

    class ObjectSelecterControl : public popcap::Control {
    public:
        using Object = std::shared_ptr<RenderableSceneObject>;
        struct ByIdentity {
            bool operator()(const Object& a, const Object& b) const { return a.get() < b.get(); }
        };

        // The scene's renderable objects, topmost first; the names of the text that the scene has
        // start selected.
        ObjectSelecterControl(logic::BaseScene& scene, const std::string& text, bool multiple);
        ~ObjectSelecterControl() override;

        popcap::EventInterest wants_event(const popcap::events::Event& e) override;
        popcap::EventResult process_event(const popcap::events::Event& e) override; // every event is handled
        void draw(Sexy::Graphics& g) override;

        bool is_finished() const { return finished_; }
        bool is_accepted() const { return accepted_; }
        const std::string& value(); // the selected names joined by "; "
        const std::vector<Object>& candidates() const { return candidates_; }
        const std::set<Object, ByIdentity>& selected() const { return selected_; }
        Object hovered() const { return hovered_.lock(); }

    private:
        void hover(const math::Point2<int>& point);
        static void lift(RenderableSceneObject& object);
        static void restore(RenderableSceneObject& object);

        bool finished_ = false;
        bool accepted_ = false;
        bool multiple_;
        std::vector<Object> candidates_;
        std::set<Object, ByIdentity> selected_;
        std::weak_ptr<RenderableSceneObject> hovered_;
        std::string text_;
    };

    // The current scene is asked for when the chooser opens.
    SelectMaterialObjectPropertyValueSelecter(bool multiple, SceneFn current_scene);
    ~SelectMaterialObjectPropertyValueSelecter() override;

    void begin_edit(const std::string& value) override; // opens the overlay
    void end_edit() override;                           // closes it
    bool is_accepted() const override;
    std::string edited_value() const override;
    bool poll_dismissed() override; // finished: no overlay, or Escape was pressed

    const std::shared_ptr<ObjectSelecterControl>& control() const { return control_; }

    // The current scene of the game that holds the object's scene, while the object lives.
    static SceneFn current_scene_of(std::weak_ptr<RenderableSceneObject*> object);

private:
    bool multiple_;
    SceneFn current_scene_;
    std::shared_ptr<ObjectSelecterControl> control_;
    bool saved_custom_cursors_ = true;
};

} // namespace tovak::popcap_game::kr_engine
