#pragma once
// A speech balloon that asks something and lists its answers below the question, one line each,
// the lines' offset between the question and the first answer as between the answers.
// The answer under the pointer takes the look of the state "active" with a sound; releasing on it
// chooses it: its actions run through the dialog's dispatcher. Which answers are listed is decided,
// when the list is built, by each answer's conditions.
#include "game/gui/base/dialogs/DialogPageBaloonSpot.h"
#include "game/gui/base/dialogs/DialogSpotKinds.h"

#include "sexy/Color.h"
#include "tovak/Box2.h"
#include "tovak/Dimensions2.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game::gui {

class DialogPageQuestionSpot : public DialogPageBaloonSpot {
public:
    struct AnswerData {
        std::string name;
        std::wstring text;
        int state = 0; // 0 normal, 1 active
        DialogActionList actions;
        std::shared_ptr<popcap::PopCapPropertyHolder> holder;
    };
    struct AnswerLook {
        std::shared_ptr<Sexy::Font> font;
        Sexy::Color color{255, 255, 255, 255};
        std::shared_ptr<popcap::PopCapPropertyHolder> holder;
    };
    using SoundPlayer = std::function<void(const std::string& file)>;

    DialogPageQuestionSpot(std::shared_ptr<DialogResources> resources, DialogSpotDispatcher* dispatcher,
                           DialogActionsReader actions_reader, popcap::Control* owner, const std::string& path,
                           const std::string& manager_id, bool design_mode);
    ~DialogPageQuestionSpot() override;

    void draw(Sexy::Graphics& g) override;
    // Moves the highlight to the answer under the point; the move is still offered to other spots.
    bool on_pointer_move(const math::Point2<int>& p) override;
    // Chooses the highlighted answer and takes the release; without one the release is not taken.
    bool on_click(const math::Point2<int>& p) override;
    // Makes room below the question text for the answers.
    void fill_content(popcap::StaticTextMarkup& text) override;

    virtual bool is_answer_active(const std::string& name);
    virtual void choose_answer(const std::string& name);

    // Where the answer is drawn: the empty box out of range or without its state's font.
    math::Box2<int> answer_rect(size_t index) const;
    math::Dimensions2<int> answers_size() const;
    // "activated", "deactivated" or "selected" put for "%state%" in the sound template.
    void play_state_sound(const std::string& state);

    const std::vector<std::shared_ptr<AnswerData>>& answers() const { return answers_; }
    const AnswerData* hovered() const { return hovered_; }
    const std::string& text_key_base() const { return text_key_base_; }
    const std::string& sound_template() const { return sound_template_; }
    // The player of state sounds (the sound files by default).
    void set_sound_player(SoundPlayer player) { sound_player_ = std::move(player); }

private:
    void build_answers(const std::string& list);

    DialogSpotDispatcher* dispatcher_;
    DialogActionsReader actions_reader_;
    std::string text_key_base_;
    int lines_offset_ = 0;
    std::string sound_template_;
    math::Dimensions2<int> text_size_{0, 0};
    std::shared_ptr<popcap::PopCapPropertyHolder> sound_holder_;
    std::vector<AnswerLook> looks_;
    AnswerData* hovered_ = nullptr;
    std::vector<std::shared_ptr<AnswerData>> answers_;
    SoundPlayer sound_player_;
};

} // namespace tovak::popcap_game::gui
