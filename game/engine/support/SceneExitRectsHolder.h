#pragma once
// The exits of a scene: named areas of the screen that lead to another scene, read from the scene's
// "exit_rects" node over the common template "root/common/exit_rects", with the queries of the
// scene's input handler, hints, scripts and the other game parts, and the block they keep in saved
// games. Queries for a name that is no exit answer a neutral value.
#include "game/engine/support/SceneExitServices.h"

#include "resources/NamedProperties.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"
#include "tovak/Vector2.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Image;
}

namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::popcap {
class PopCapPropertyHolder;
}

namespace tovak::properties {
class PropertyHolder;
}

namespace tovak::popcap_game::logic {
class BaseScene;
class BaseSceneObject;
class PacketActionRegistrator;
} // namespace tovak::popcap_game::logic

namespace tovak::popcap_game::kr_engine {

class SceneExitRectsHolder {
public:
    using Actions = std::vector<std::shared_ptr<NamedProperties>>;

    struct ExitRectData {
        std::string name;
        std::string target_scene;
        std::string effect;
        std::string hard_effect;
        std::string cursor;
        bool over_container = false;
        std::shared_ptr<Sexy::Image> input_mask;
        bool mask_looked_up = false;
        int32_t deep_level = INT32_MAX;
        math::Point2<int> position;
        math::Dimensions2<int> dimensions;
        math::Vector2<int> hint_offset;
        Actions actions;
        NamedProperties conditions{BasicStrDup(std::string("condition"))};
        std::shared_ptr<properties::PropertyHolder> settings;
        std::shared_ptr<popcap::PopCapPropertyHolder> actions_settings;
        std::shared_ptr<popcap::PopCapPropertyHolder> conditions_settings;
        // The common node of the exit's name, which the exit's own node falls back on.
        std::shared_ptr<popcap::PopCapPropertyHolder> template_settings;
    };
    using Exits = std::map<std::string, std::shared_ptr<ExitRectData>>;

    explicit SceneExitRectsHolder(logic::BaseScene* scene);
    ~SceneExitRectsHolder();
    SceneExitRectsHolder(const SceneExitRectsHolder&) = delete;
    SceneExitRectsHolder& operator=(const SceneExitRectsHolder&) = delete;

    // Binds to the exits node (the scene's settings path + "/exit_rects" in its manager) and reads
    // the exits; "rects" changes and "make_app_window" read them again.
    void attach(const std::string& path, const std::string& manager_id);
    // Drops the bindings, masks and holders; the records stay for queries and saving.
    void detach();

    std::string target_scene(const std::string& name) const;
    // The hard effect while the player's hard zoom style is on, else the effect.
    std::string change_effect(const std::string& name) const;
    std::string cursor(const std::string& name) const;
    int32_t deep_level(const std::string& name) const; // INT32_MIN for no exit
    bool is_over_container(const std::string& name) const;
    std::array<int, 4> exit_rect(const std::string& name) const; // left, top, right, bottom
    math::Vector2<int> hint_offset(const std::string& name) const;
    bool is_exit_enabled(const std::string& name) const;
    const Actions* exit_actions(const std::string& name) const; // null for no exit
    void exit_names(std::vector<std::string>& out) const;
    // The exit under the point: the byte-wise smallest name whose over-container flag matches the
    // scene and whose area holds the point (and, with need_enabled, whose conditions hold). With
    // use_cache the conditions are tested only when the exit under the point changed.
    std::string exit_at(const math::Point2<int>& point, bool use_cache, bool need_enabled);

    // The saved-game block. A load replaces the map; a block or record of a newer version raises
    // IOVersionException, and counts beyond the bytes left fail the stream.
    void save(io::OStream& out) const;
    void load(io::IStream& in);

    // Older data kept an exit's "actions" or "conditions" list and its entries on the exit node
    // itself: when the exit node has the child's attribute and the child node has none, the text and
    // every entry's node tree move below the child node, and the old attribute gets the link flag.
    // Run in design mode as the exits are read.
    static void migrate_exit_list(const std::string& exit_path, const std::string& manager_id,
                                  const std::string& child);

    const Exits& exits() const { return exits_; }
    Exits& exits() { return exits_; }
    const std::string& widescreen_mode() const { return widescreen_mode_; }
    const std::string& rects() const { return rects_; }

private:
    void read_exits();
    std::shared_ptr<ExitRectData> read_exit(const std::string& name);
    void apply_position(ExitRectData& exit, const math::Point2<int>& point) const;
    bool hit_test(const math::Point2<int>& point, ExitRectData& exit, SceneExitServices& services) const;
    const ExitRectData* find(const std::string& name) const;
    logic::BaseSceneObject* objects_to_find() const;

    logic::BaseScene* scene_;
    std::weak_ptr<logic::BaseSceneObject> objects_to_find_;
    std::string rects_;
    std::string widescreen_mode_ = "none";
    Exits exits_;
    std::shared_ptr<popcap::PopCapPropertyHolder> settings_;
    std::shared_ptr<popcap::PopCapPropertyHolder> template_settings_;
    std::string path_;
    std::string manager_id_;
    std::string last_exit_;
    bool last_exit_enabled_ = true;
    std::shared_ptr<logic::PacketActionRegistrator> connections_;
};

} // namespace tovak::popcap_game::kr_engine
