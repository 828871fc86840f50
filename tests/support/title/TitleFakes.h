#pragma once
// Recording stand-ins for the title's tests: a runner that keeps the action lists the title runs
// (with the scene they ran for), a title game whose current scene, known scenes and scene change
// the test sets, scene services whose list of objects to find reports pending removals, a font of
// fixed metrics that keeps what it drew, and a square animation of a given length.
#include "titles/velmora/VLGame.h"
#include "titles/velmora/VLTasksGameObject.h"

#include "game/engine/support/SceneExitServices.h"
#include "game/logic/ObjectTree.h"

#include "animation/Model.h"
#include "animation/TextureControllers.h"
#include "sexy/Color.h"
#include "sexy/Font.h"
#include "sexy/MemoryImage.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace titletest {

struct RanAction {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values; // in name order
    std::string scene;                                       // the context, empty for none
};

// Installed for its life time.
class RecordingRunner {
public:
    RecordingRunner()
    {
        tovak::popcap_game::velmora::set_action_list_runner(
            [this](const tovak::popcap_game::kr_engine::ActionList& list, tovak::popcap_game::logic::BaseScene* scene) {
                for (const auto& action : list) {
                    RanAction ran{action->name.str(), {}, scene ? scene->name() : std::string()};
                    for (const auto& [key, value] : action->values)
                        ran.values.emplace_back(key.str(), value.str());
                    ran_.push_back(std::move(ran));
                }
            });
    }
    ~RecordingRunner() { tovak::popcap_game::velmora::set_action_list_runner(nullptr); }
    RecordingRunner(const RecordingRunner&) = delete;
    RecordingRunner& operator=(const RecordingRunner&) = delete;

    std::vector<RanAction>& ran() { return ran_; }

private:
    std::vector<RanAction> ran_;
};

// A title game in the scene the test names, knowing the scenes it lists.
class FakeTitleGame : public tovak::popcap_game::velmora::VLGame {
public:
    ScenePtr current_scene() const override { return scene; }
    void enter(const std::string& name)
    {
        scene = name.empty() ? nullptr : std::make_shared<tovak::popcap_game::logic::BaseScene>(name);
    }

    ScenePtr scene;
    std::set<std::string> scenes{"forest", "hall", "mirror_room"};
    bool changing = false;

protected:
    bool makes_scene(const std::string& name) const override { return scenes.count(name) != 0; }
    bool changing_scene() const override { return changing; }
};

// Every scene holds a list of objects to find whose removals are pending; installed for its life.
class PendingRemovals : public tovak::popcap_game::kr_engine::SceneExitServices {
public:
    static std::shared_ptr<PendingRemovals> install()
    {
        auto services = std::make_shared<PendingRemovals>();
        SceneExitServices::install(services);
        return services;
    }
    ~PendingRemovals() override = default;
    std::shared_ptr<tovak::popcap_game::logic::BaseSceneObject>
    objects_to_find_by_name(tovak::popcap_game::logic::BaseScene* scene) override
    {
        return scene ? list : nullptr;
    }
    bool has_pending_takes(tovak::popcap_game::logic::BaseSceneObject&) override { return true; }

    struct List : tovak::popcap_game::logic::BaseSceneObject {
        void save(tovak::io::OStream&) const override {}
        void load(tovak::io::IStream&) override {}
        const char* class_name() const override { return "class titletest::PendingRemovals::List"; }
    };
    std::shared_ptr<tovak::popcap_game::logic::BaseSceneObject> list = std::make_shared<List>();
};

// Lines 20 high with an ascent of 16, 10 pixels a character; each text drawn is kept with its place.
class FixedFont : public Sexy::Font {
public:
    struct Drawn {
        std::wstring text;
        int x, y;
    };
    FixedFont()
    {
        mHeight = 20;
        mAscent = 16;
    }
    int CharWidthKern(wchar_t, wchar_t) const override { return 10; }
    void DrawString(Sexy::Graphics*, int x, int y, const std::wstring& text, const Sexy::Color&,
                    const Sexy::Rect&) override
    {
        drawn.push_back({text, x, y});
    }
    std::vector<Drawn> drawn;
};

// A texture the pick of the animation player can read.
struct PixelImage : Sexy::MemoryImage {
    using MemoryImage::MemoryImage;
    Sexy::Color pixel_at(int x, int y) override { return Sexy::Color::FromInt(GetBits()[y * mWidth + x]); }
};

// A w × h opaque square below the origin, drawn all along the length.
inline std::shared_ptr<tovak::popcap::a3d::Animation> square_animation(float length, float w, float h)
{
    using namespace tovak::popcap::a3d;
    auto animation = std::make_shared<Animation>();
    auto object = std::make_shared<Object>();
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{0, 0, 0, 0, 0, 0xFFFFFFFF},
                      {w, 0, 0, 1, 0, 0xFFFFFFFF},
                      {w, -h, 0, 1, 1, 0xFFFFFFFF},
                      {0, -h, 0, 0, 1, 0xFFFFFFFF}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    object->set_mesh(mesh);
    object->material.set_alpha(1);
    object->material.diffuse_color = Sexy::Color(255, 255, 255, 255);
    auto texture = std::make_shared<PixelImage>(4, 4);
    for (int i = 0; i < 16; ++i)
        texture->GetBits()[i] = 0xFFFFFFFFu;
    texture->BitsChanged();
    object->material.maps[0].set_image(texture);
    object->set_kind(Object::draws_mesh);
    object->material.set_two_sided(true);
    auto alpha = std::make_shared<MaterialAlphaController>();
    alpha->start = 0;
    alpha->end = length;
    alpha->mode = 0;
    alpha->value = 1;
    object->material.add_controller(alpha);
    object->transformation.start = object->transformation.end = 0;
    animation->objects.push_back(object);
    return animation;
}

} // namespace titletest
