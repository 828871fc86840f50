#pragma once
// The text-reader bot: it plays so that as many texts as possible are shown. It prefers objects
// whose actions show a hint text, add a diary record or start a dialog not shown yet, reads the
// diary page by page, leaves each dialog page up for a while before turning it, moves the cursor
// visibly to each object before clicking it, and falls back to the hint. Every 10 seconds, while
// texts were recorded as shown, it writes the language texts to "text_usage_log.txt".
#include "devtools/bot/BotStepManagers.h"

#include "game/render/BaseController.h"
#include "tovak/BasicStrDup.h"
#include "tovak/Point2.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tovak::popcap_game {
class NamedProperties;
}
namespace tovak::popcap_game::gui {
class DialogControl;
}

namespace tovak::popcap_game::kr_engine {

class ContainerSceneObject;
class KestrelRoadSceneInputHandler;

// The keys of the texts already shown (process-wide, in order): a "set_hint" action's name,
// "diary_record#" + name, "show_dialog#" + name.
class UsedTextKeys {
public:
    bool insert(const std::string& key) { return keys_.insert(key).second; }
    size_t count(const std::string& key) const { return keys_.count(key); }
    // Whether prefix + name is a key. The pairs found are remembered by their pooled texts'
    // addresses, so a list read again compares no strings.
    bool contains(const BasicStrDup& prefix, const BasicStrDup& name) const;
    size_t erase(const std::string& key);
    void clear();
    size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }
    std::set<std::string>::const_iterator begin() const { return keys_.begin(); }
    std::set<std::string>::const_iterator end() const { return keys_.end(); }
    // The set itself, for the hint-action test; it only adds names (a key added leaves every
    // remembered pair true).
    std::set<std::string>& names() { return keys_; }

private:
    struct PairHash {
        size_t operator()(const std::pair<const char*, const char*>& p) const
        {
            return std::hash<const char*>()(p.first) * 31 + std::hash<const char*>()(p.second);
        }
    };
    std::set<std::string> keys_;
    mutable std::unordered_set<std::pair<const char*, const char*>, PairHash> found_;
};
UsedTextKeys& used_text_keys();
// The index of the first diary record not read yet (process-wide).
int& diary_record_index();

// Reads the diary: opens it at the first unread record and turns a spread every 5 seconds of real
// time until the records are read, then closes it.
class DiaryBotStep : public BaseBotStep {
public:
    using BaseBotStep::BaseBotStep;
    void reset() override {}
    bool is_done() override;
    bool tick(float dt) override;
    bool do_step() override;
    // The real time of the last frame (the application's, in seconds) that paging measures; tests
    // replace it (an empty function restores the application's).
    static std::function<float()> set_frame_time_source(std::function<float()> source);

private:
    float page_interval_ = 5.0f;
    float page_timer_ = 0.0f;
};

class TextReaderBotStepManager : public BotStepByHintManager {
public:
    // Finds an object whose actions show a new text and selects it (or the closed container that
    // holds it, then the object once the container is open).
    class LookForSetHintActionsBotStep : public BaseBotStep {
    public:
        LookForSetHintActionsBotStep(KestrelRoadGame* game, int mode) : BaseBotStep(game), mode_(mode) {}
        void reset() override;
        bool is_done() override { return done_; }
        std::shared_ptr<RenderableSceneObject> target_object() override;
        bool do_step() override;
        int mode() const { return mode_; }

        // The text-action test of one action: the key of its new text, empty when it shows none.
        std::string text_key(const NamedProperties& action, const std::string& type, const std::string& prefix,
                             KestrelRoadScene& scene);

    private:
        struct Attributes; // what the search reads of an action, found in one pass
        std::string action_key(const NamedProperties& action, const Attributes& read, KestrelRoadScene& scene);
        std::string text_key(const NamedProperties& action, const Attributes& read, std::string_view type,
                             const BasicStrDup& prefix, KestrelRoadScene& scene);
        std::string else_key(const Attributes& read, std::string_view type, const BasicStrDup& prefix,
                             KestrelRoadScene& scene);
        void scan(KestrelRoadScene& scene);

        int mode_;
        std::shared_ptr<RenderableSceneObject> target_;
        bool done_ = true;
        std::string container_name_;
        std::shared_ptr<RenderableSceneObject> enclosed_object_;
        std::string pending_key_;
        int wait_steps_ = 0;
        bool met_outside_ = false;
    };

    // Moves the cursor towards an object at 1500 pixels a second; finished once it is there.
    class CursorMoverController : public BaseController {
    public:
        explicit CursorMoverController(RenderableSceneObject& object);
        void step(float dt) override;
        const std::string& object_name() const { return object_name_; }
        const math::Point2<int>& target_point() const { return target_point_; }
        // Moves the system cursor to a point of the window; false when there is none (headless),
        // and the point then goes to the input handler directly. Empty by default.
        static std::function<bool(const math::Point2<int>&)>
        set_system_cursor_mover(std::function<bool(const math::Point2<int>&)> mover);

    private:
        float speed_ = 1500.0f;
        std::weak_ptr<KestrelRoadSceneInputHandler> input_handler_;
        std::string object_name_;
        math::Point2<int> target_point_;
    };

    explicit TextReaderBotStepManager(KestrelRoadGame* game);
    void update(float dt) override;
    void step() override;

    const std::vector<std::shared_ptr<BaseBotStep>>& steps() const { return steps_; }
    const std::shared_ptr<CursorMoverController>& cursor_mover() const { return cursor_mover_; }
    float dialog_time() const { return dialog_time_; }
    static constexpr const char* log_file = "text_usage_log.txt";

private:
    void write_text_usage_log();

    float dialog_read_time_ = 3.0f;
    float log_interval_ = 10.0f;
    float log_timer_ = 10.0f;
    std::vector<std::shared_ptr<BaseBotStep>> steps_;
    gui::DialogControl* current_dialog_ = nullptr;
    float dialog_time_ = 0.0f;
    std::shared_ptr<CursorMoverController> cursor_mover_;
};

// Asks the hint searches for a hint that shows a new text (categories 10, then 1 in the modes that
// accept only new "set_hint" names) and carries it out.
class LookForInventoryItemBotStep : public BaseBotStep {
public:
    using BaseBotStep::BaseBotStep;
    void reset() override { done_ = false; }
    bool is_done() override { return done_; }
    bool do_step() override;

private:
    bool done_ = false;
};

} // namespace tovak::popcap_game::kr_engine
