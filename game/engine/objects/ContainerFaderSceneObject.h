#pragma once
// The veil behind an open container's close-up: a screen-sized click area named "container/fader/"
// + the container's name whose renderable darkens (and may blur and zoom) a picture of the scene
// below the container as its fade level goes from 0 to 1 and back. A click on it calls the callback
// the container gives it. With an opaque full-screen close-up it is 1 by 1 and takes no clicks.
#include "game/engine/objects/ClickNotifyMaterialSceneObject.h"
#include "game/engine/objects/ColorSceneObjectRenderable.h"

#include "tovak/Point2.h"

#include <array>
#include <memory>
#include <string>

namespace tovak::popcap::a3d {
class AnimationRender;
}

namespace tovak::popcap_game::kr_engine {

class ContainerFaderSceneObject : public ClickNotifyMaterialSceneObject {
public:
    class FaderRenderable : public ColorSceneObjectRenderable {
    public:
        enum State { inactive = 0, appearing = 1, shown = 2, disappearing = 3 };

        FaderRenderable(ContainerFaderSceneObject* owner, bool no_snapshot);
        ~FaderRenderable() override;

        void update(float dt) override;
        void on_visibility_changed() override;
        void draw(Sexy::Graphics& g) override;
        virtual void drop_snapshot();
        virtual void prepare_snapshot();

        void drop_images()
        {
            snapshot_.reset();
            blurred_.reset();
        }
        void start(State state, float duration)
        {
            state_ = state;
            duration_ = remaining_ = duration;
        }
        void set_blur(bool on) { blur_ = on; }
        void set_zoom(float zoom) { zoom_ = zoom; }
        void set_zoom_centre(const math::Point2<float>& centre) { zoom_centre_ = centre; }
        void set_snapshot(std::shared_ptr<Sexy::Image> image) { snapshot_ = std::move(image); }
        void forget_owner() { owner_ = nullptr; }

        float level() const { return level_; }
        int state() const { return state_; }
        float duration() const { return duration_; }
        float remaining() const { return remaining_; }
        bool blur() const { return blur_; }
        float zoom() const { return zoom_; }
        const math::Point2<float>& zoom_centre() const { return zoom_centre_; }
        const std::shared_ptr<Sexy::Image>& snapshot() const { return snapshot_; }
        const std::shared_ptr<Sexy::Image>& blurred() const { return blurred_; }

        // The grey of the picture (255 up to level 0.5, 105 at 1) and the alpha of the plain
        // darkening (0 up to 0.5, 150 at 1).
        static int picture_grey(float level);
        static int darkening_alpha(float level);
        // Where the corners (0, 0), (w, 0), (w, h), (0, h) of a w x h picture are drawn at the level,
        // for the zoom and its centre, the screen centre being c. A zoom of 1, or one whose window
        // rounds to no pixel, leaves the picture where it is.
        static std::array<math::Point2<float>, 4> zoom_corners(int w, int h, float zoom, float level,
                                                               const math::Point2<float>& centre,
                                                               const math::Point2<float>& c);
        static float ease(float p);

    protected:
        // A picture in a render target that lost its contents is taken again.
        bool snapshot_lost() const;
        void draw_zoomed(Sexy::Graphics& g, Sexy::Image* image, float alpha);
        void take_snapshot();

        ContainerFaderSceneObject* owner_;
        float dark_threshold_ = 0.5f;
        float level_ = 1.0f;
        float duration_ = 0;
        float remaining_ = 0;
        bool blur_ = false;
        float zoom_ = 1.0f;
        bool no_snapshot_;
        math::Point2<float> zoom_centre_;
        std::shared_ptr<Sexy::Image> snapshot_;
        std::shared_ptr<Sexy::Image> blurred_;
        int state_ = shown;
    };

    // Bends the picture of the scene through a fish-eye mesh played by the fade level, under the
    // darkening. The picture is taken at the first draw outside state 0 and the mesh built from it.
    class FishEyeRenderable : public FaderRenderable {
    public:
        using FaderRenderable::FaderRenderable;
        void update(float dt) override;
        void draw(Sexy::Graphics& g) override;
        virtual void build_fish_eye();
        const std::shared_ptr<popcap::a3d::AnimationRender>& mesh_player() const { return mesh_player_; }

    private:
        std::shared_ptr<popcap::a3d::AnimationRender> mesh_player_;
        const Sexy::Image* mesh_source_ = nullptr; // the picture the mesh was built from
    };

    ContainerFaderSceneObject();
    ContainerFaderSceneObject(const std::string& container_name, bool opaque_full_screen);
    ~ContainerFaderSceneObject() override;

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::ContainerFaderSceneObject"; }
    Renderable create_renderable(const std::shared_ptr<ObjectResources>& resources) override;
    bool inside(const math::Point2<int>&) override { return !opaque_full_screen_; }

    void set_zoom_scene_prc(float prc);
    void set_need_blur(bool on);
    void set_fish_eye(bool on) { fish_eye_ = on; }
    void start_appearance(float seconds);
    void start_disappearance(float seconds);
    virtual void drop_snapshot();

    const std::string& container_name() const { return container_name_; }
    bool own_visible() const { return RenderableSceneObject::is_visible(); }
    bool opaque_full_screen() const { return opaque_full_screen_; }
    float zoom_scene_prc() const { return zoom_scene_prc_; }
    bool need_blur() const { return need_blur_; }
    bool fish_eye() const { return fish_eye_; }
    // Whether the close-up was opened in the hard zoom style (the player's option when its
    // container made it).
    bool hard_style() const { return hard_style_; }
    void set_hard_style(bool on) { hard_style_ = on; }
    std::shared_ptr<FaderRenderable> fader_renderable() const { return fader_renderable_.lock(); }

    static std::string name_for(const std::string& container) { return "container/fader/" + container; }

private:
    void stop_blinks();

    bool opaque_full_screen_ = false;
    std::string container_name_;
    float zoom_scene_prc_ = 1.0f;
    bool need_blur_ = false;
    bool fish_eye_ = false;
    bool hard_style_ = false;
    std::weak_ptr<FaderRenderable> fader_renderable_;
};

} // namespace tovak::popcap_game::kr_engine
