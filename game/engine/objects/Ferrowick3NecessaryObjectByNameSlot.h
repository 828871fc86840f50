#pragma once
// A name in a cell of the grid of names: a name wider than its room in the column (the style's
// column width) first takes the small font, then, with wrapping on, wraps; what is still wider is
// scaled down to the room. While its object
// is out of sight (invisible and not being taken) the name shows in the out-of-sight font and
// colour. Struck out, it plays the strike animation "game/name_strike_out" over the name, or without
// one draws a red line across it growing for half a second while it fades to half opacity; then it
// takes the taken colour and calls back.
#include "game/engine/objects/NecessaryObjectByNameSlot.h"

#include <memory>

namespace tovak::popcap::a3d {
class Animation;
class AnimationRender;
} // namespace tovak::popcap::a3d

namespace tovak::popcap_game::kr_engine {

class NecessaryObjectsByNameSceneObject;

class Ferrowick3NecessaryObjectByNameSlot : public NecessaryObjectByNameSlot {
public:
    struct Style {
        std::shared_ptr<Sexy::Font> font, small_font, hidden_font;
        Sexy::Color hidden_color{0, 0, 255, 255};
        Sexy::Color taken_color{155, 155, 155, 255};
        int column_width = 200;
        bool multiline = false;
        int lines_y_offset = 0;
    };

    // A slot of a listed object; the strike animation is played when one is given.
    Ferrowick3NecessaryObjectByNameSlot(const std::shared_ptr<ItemByNameSceneObject>& object, const Style& style,
                                        const std::shared_ptr<popcap::a3d::Animation>& strike);
    // A slot of a name entry with no object (a taken name).
    Ferrowick3NecessaryObjectByNameSlot(std::string context, std::string name, std::wstring text, const Style& style);
    ~Ferrowick3NecessaryObjectByNameSlot() override;

    void draw(Sexy::Graphics& g) override;
    void update(float dt) override;
    void strike_out(std::function<void()> done) override;
    std::shared_ptr<Sexy::Image> render_text_image() override;

    bool is_out_of_sight() const;
    void show_as_taken();
    bool out_of_sight() const { return out_of_sight_; }
    bool struck() const { return struck_; }
    float progress() const { return progress_; }
    bool striking() const { return static_cast<bool>(pending_); }

private:
    std::function<void()> pending_;
    float progress_ = 0;
    Style style_;
    bool out_of_sight_ = false;
    bool struck_ = false;
    std::shared_ptr<popcap::a3d::AnimationRender> strike_;
    // The list of the object's scene, found again only when the object is in another scene.
    mutable const void* list_scene_ = nullptr;
    mutable std::weak_ptr<NecessaryObjectsByNameSceneObject> list_;
};

} // namespace tovak::popcap_game::kr_engine
