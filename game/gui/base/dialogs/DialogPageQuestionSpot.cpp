/*
 * Adds a list of selectable answers under the question text of a balloon. build_answers() makes
 * the list from the properties, fill_content() enlarges the text area to make room for it, and
 * answer_rect() gives the place of each answer for both drawing and pointer tests.
 * on_pointer_move() keeps the answer under the pointer in hovered_, and on_click() acts on that
 * answer and sends its actions to the dispatcher. An answer's state, 0 or 1, selects its font and
 * colour from looks_.
 */
#include "game/gui/base/dialogs/DialogPageQuestionSpot.h"

#include "game/gui/base/dialogs/DialogResources.h"

#include "properties/Properties.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/SoundPlayback.h"
#include "resources/SplitList.h"
#include "sexy/Font.h"
#include "sexy/Graphics.h"
#include "tovak/StringHelpers.h"
#include "tovak/TextUsageLog.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/PropertySpotHolder.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/TextMarkup.h"

#include <algorithm>
#include <cmath>

namespace tovak::popcap_game::gui {

namespace {

const char* const template_path = "root/common/dialog/button";
// The order is the meaning of AnswerData's state: 0 is "normal", 1 is "active". The names are also
// the node names under "answer_states".
const char* const state_names[] = {"normal", "active"};

// The text key up to its first "@", followed by "answers"; "root/dialogs/answers" without one.
std::string default_text_key_base(const std::string& key)
{
    const size_t at = key.find('@');
    // For "root/npc/@q1" the base is "root/npc/answers", and build_answers() then looks up the
    // answer "yes" as "root/npc/answers/@yes".
    return at == std::string::npos ? "root/dialogs/answers" : key.substr(0, at) + "answers";
}

} // namespace

DialogPageQuestionSpot::DialogPageQuestionSpot(std::shared_ptr<DialogResources> resources,
                                               DialogSpotDispatcher* dispatcher, DialogActionsReader actions_reader,
                                               popcap::Control* owner, const std::string& path,
                                               const std::string& manager_id, bool design_mode)
    : DialogPageBaloonSpot(resources, owner, path, manager_id, design_mode), dispatcher_(dispatcher),
      actions_reader_(std::move(actions_reader)),
      sound_player_([](const std::string& file) { popcap::play_sound_file(file, false, false, 0); })
{
    if (design_mode) {
        popcap::PopCapPropertyHolder common(template_path, popcap::common_property_manager_id);
        common.value("sound", popcap::Skin::data_path("sounds/dialog_button_%state%"));
    }
    sound_holder_ = std::make_shared<popcap::PopCapPropertyHolder>(path, manager_id);
    if (sound_holder_->properties() && manager_id == popcap::common_property_manager_id)
        sound_holder_->properties()->add_base(template_path);
    sound_template_ = sound_holder_->value(
        "sound", "", properties::make_property_value_updater([this](const std::string& v) { sound_template_ = v; }));

    popcap::PopCapPropertyHolder& h = holder();
    auto text_key = h.value("text_key", "");
    // Must be read before "answers", whose updater may build the list at once and needs this base
    // to find the texts.
    text_key_base_ =
        h.value("answers_text_key_base", default_text_key_base(text_key),
                properties::make_property_value_updater([this](const std::string& v) { text_key_base_ = v; }));
    // The offset is part of the height that fill_content() reserves, so a change has to invalidate
    // the text and not merely move the answers.
    lines_offset_ = h.int_value("lines_offset", 0, properties::make_int_updater([this](int v) {
                                    lines_offset_ = v;
                                    invalidate();
                                }));
    // With a node the updater builds the answers at once; without one there are none to build.
    const std::string answers =
        h.value("answers", "", properties::make_property_value_updater([this](const std::string& v) {
                    build_answers(v);
                    invalidate();
                }));
    if (!h.properties())
        build_answers(answers);

    const std::string language_path = language_holder().path().str();
    // Sized once before the loop, so the reference taken inside stays valid. The updaters capture
    // the index and go through looks_ again.
    looks_.resize(2);
    for (size_t i = 0; i < looks_.size(); ++i) {
        AnswerLook& look = looks_[i];
        look.holder = std::make_shared<popcap::PopCapPropertyHolder>(language_path + "/answer_states/" + state_names[i],
                                                                     language_holder().manager_id());
        auto load_font = [this, i](const std::string& name) {
            const std::shared_ptr<DialogResources>& r = this->resources();
            // An empty name or missing resources leave the state without a font; answers in that
            // state are not drawn and take up no measured width.
            looks_[i].font = r && !name.empty() ? r->font(name, true) : nullptr;
            invalidate();
        };
        load_font(look.holder->value("font", "", properties::make_property_value_updater(load_font)));
        look.color = look.holder->color_value("color", Sexy::Color(255, 255, 255, 255),
                                              std::make_shared<properties::PropertyValueUpdater<const Sexy::Color&>>(
                                                  [this, i](const Sexy::Color& c) { looks_[i].color = c; }));
    }
}

DialogPageQuestionSpot::~DialogPageQuestionSpot() = default;

void DialogPageQuestionSpot::build_answers(const std::string& list)
{
    answers_.clear();
    // hovered_ points into an answer that has just been released, so it must be cleared together
    // with the list.
    hovered_ = nullptr;
    std::vector<std::string> names;
    split_list(names, list);
    const std::string path = holder().path().str();
    const std::string manager_id = holder().manager_id();
    for (const std::string& name : names) {
        // The conditions are checked while the list is built, so an answer left out here can
        // appear no earlier than the next build.
        if (name.empty() || !is_answer_active(name))
            continue;
        auto answer = std::make_shared<AnswerData>();
        answer->name = name;
        // Without a skin the text stays empty, but the answer is still added with its actions.
        if (const popcap::Skin* skin = popcap::Skin::instance())
            answer->text = skin->value(text_key_base_ + "/@" + name);
        answer->holder = std::make_shared<popcap::PopCapPropertyHolder>(path + "/actions/" + name, manager_id);
        AnswerData* raw = answer.get();
        // The plain pointer is deliberate in effect: the answer owns the holder that keeps this
        // updater, and a shared pointer here would close a cycle and keep both alive. The answer
        // itself does not move when the vector grows.
        auto read = [this, raw](const std::string& value) {
            raw->actions.clear();
            if (actions_reader_)
                actions_reader_(value, raw->holder->path().str(), raw->holder->manager_id(), raw->actions);
        };
        const std::string actions = answer->holder->value("actions", "", properties::make_property_value_updater(read));
        if (!answer->holder->properties())
            read(actions);
        answers_.push_back(std::move(answer));
    }
}

bool DialogPageQuestionSpot::is_answer_active(const std::string& name)
{
    // Without a dispatcher there is nobody to ask, and the answer counts as active.
    return !dispatcher_ || dispatcher_->check_conditions(holder().path().str() + "/actions/" + name + "/active");
}

void DialogPageQuestionSpot::choose_answer(const std::string& name)
{
    if (!dispatcher_)
        return;
    // The first answer of that name is taken; an unknown name does nothing.
    for (const auto& answer : answers_)
        if (answer->name == name) {
            dispatcher_->dispatch(answer->actions);
            return;
        }
}

void DialogPageQuestionSpot::fill_content(popcap::StaticTextMarkup& text)
{
    // The size of the question alone must be kept before the area is enlarged below, because
    // answer_rect() places the answers from it.
    text_size_ = text.dimensions();
    const math::Dimensions2<int> answers = answers_size();
    text.set_rect_alignment_ver(0);
    const int below_question = answers_.empty() ? 0 : lines_offset_;
    // For a question of 200x40, two answers with a font 20 high and an offset of 5, the height is
    // 40 + 5 + 45 = 90, which is where the last answer ends.
    text.set_dimensions(
        {std::max(text_size_.width(), answers.width()), text_size_.height() + below_question + answers.height()});
}

math::Box2<int> DialogPageQuestionSpot::answer_rect(size_t index) const
{
    if (index >= answers_.size())
        return {};
    const AnswerData& answer = *answers_[index];
    const std::shared_ptr<Sexy::Font>& font = looks_[std::clamp(answer.state, 0, 1)].font;
    if (!font)
        return {};
    const int w = font->StringWidth(answer.text), h = font->GetHeight();
    int left = position().x() + text_position().x();
    // An answer no wider than the question is centred under it: 80 in 200 starts 60 to the right.
    // A wider one starts at the question's left edge.
    if (w <= text_size_.width())
        left += (text_size_.width() - w) / 2;
    // The answers step their line and the offset; the first lies the offset below the question's
    // last line too, whatever number of lines the question took.
    const int top =
        position().y() + text_position().y() + text_size_.height() + (int(index) + 1) * (h + lines_offset_) - h;
    return math::Box2<int>::from_corners(left, top, left + w, top + h);
}

math::Dimensions2<int> DialogPageQuestionSpot::answers_size() const
{
    int width = 0;
    for (const auto& answer : answers_)
        if (const std::shared_ptr<Sexy::Font>& font = looks_[std::clamp(answer->state, 0, 1)].font)
            width = std::max(width, font->StringWidth(answer->text));
    if (answers_.empty())
        return {width, 0};
    // Measured from the first top to the last bottom, so it holds the offsets between the answers
    // but not the one above the first, which fill_content() adds itself. Two answers of 20 with an
    // offset of 5 give 45.
    return {width, answer_rect(answers_.size() - 1).bottom() - answer_rect(0).top()};
}

void DialogPageQuestionSpot::draw(Sexy::Graphics& g)
{
    // The balloon and the question go first, so that the answers lie on top of them.
    DialogPageBaloonSpot::draw(g);
    const float a = alpha();
    if (!(a > 0))
        return;
    const popcap::GuiHost& host = popcap::GuiHost::get();
    const Sexy::Rect clip(0, 0, host.width(), host.height());
    for (size_t i = 0; i < answers_.size(); ++i) {
        const AnswerData& answer = *answers_[i];
        const AnswerLook& look = looks_[std::clamp(answer.state, 0, 1)];
        if (!look.font)
            continue;
        Sexy::Color color = look.color;
        // The stored colour is left alone and the copy is faded, rounded to nearest: 255 at half
        // alpha gives 128.
        if (a < 1)
            color.mAlpha = int(std::lround(a * float(color.mAlpha)));
        TextUsageLog::instance().note_text(answer.text);
        const math::Box2<int> box = answer_rect(i);
        // The text is placed by its baseline, so the ascent is added to the top of the box.
        look.font->DrawString(&g, box.left(), box.top() + look.font->GetAscent(), answer.text, color, clip);
    }
}

bool DialogPageQuestionSpot::on_pointer_move(const math::Point2<int>& p)
{
    AnswerData* found = nullptr;
    // Searched from the last answer back, since draw() paints the later ones on top: where a
    // negative offset makes boxes overlap, the visible one is found.
    for (size_t i = answers_.size(); i-- > 0;) {
        const math::Box2<int> box = answer_rect(i);
        if (p.x() >= box.left() && p.x() < box.right() && p.y() >= box.top() && p.y() < box.bottom()) {
            found = answers_[i].get();
            break;
        }
    }
    // Moving within the same answer, or outside all of them, changes nothing and plays no sound.
    if (found == hovered_)
        return false;
    // The old answer is released before the new one is marked, so going straight from one answer
    // to another plays "deactivated" and then "activated".
    if (hovered_) {
        hovered_->state = 0;
        play_state_sound("deactivated");
    }
    hovered_ = found;
    if (hovered_) {
        hovered_->state = 1;
        play_state_sound("activated");
    }
    return false;
}

bool DialogPageQuestionSpot::on_click(const math::Point2<int>& p)
{
    (void)p;
    // The click point is not used: the answer found by the latest pointer move is the one chosen,
    // and without one the click is not taken.
    if (!hovered_)
        return false;
    play_state_sound("selected");
    choose_answer(hovered_->name);
    return true;
}

void DialogPageQuestionSpot::play_state_sound(const std::string& state)
{
    if (sound_template_.empty() || !sound_player_)
        return;
    // A copy is filled in, so the template keeps its placeholder: "button_%state%" with "selected"
    // gives "button_selected".
    std::string file = sound_template_;
    replace_keys(file, KeyMap{{"%state%", state}});
    sound_player_(file);
}

} // namespace tovak::popcap_game::gui
