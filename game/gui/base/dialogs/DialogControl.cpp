/*
 * Runs one dialog through its pages: builds them from the property tree, turns them on completion,
 * click or skip, and reports the end once. The constructor binds property updaters, and the
 * pages_count one rebuilds the list through load_pages. From then on advance and process_event
 * both lead to next_page, the one place where a page's actions run. The front of pages_ is the
 * current page, and the last page stays there after the end, so finished_ is tested beside
 * pages_.empty().
 */
#include "game/gui/base/dialogs/DialogControl.h"

#include "game/gui/base/dialogs/DialogPageSpot.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"

#include <algorithm>

namespace tovak::popcap_game::gui {

namespace {

template <class T, class F>
std::shared_ptr<properties::PropertyValueUpdater<T>> updater(F f)
{
    return std::make_shared<properties::PropertyValueUpdater<T>>(std::move(f));
}

} // namespace

DialogControl::DialogControl(std::shared_ptr<DialogResources> resources,
                             std::shared_ptr<DialogPageActionDispatcher> dispatcher, const std::string& dialog_id,
                             const std::string& manager_id, DialogActionsReader actions_reader,
                             DialogSoundPlayer sound_player, bool design_mode, int start_page)
    : resources_(std::move(resources)), dispatcher_(std::move(dispatcher)), actions_reader_(std::move(actions_reader)),
      sound_player_(std::move(sound_player)), design_mode_(design_mode), dialog_id_(dialog_id), manager_id_(manager_id),
      current_page_(std::max(start_page, 0))
{
    const popcap::GuiHost& host = popcap::GuiHost::get();
    holder_ = std::make_unique<popcap::PropertyControlHolder>(
        this, math::Point2<int>(0, 0), math::Dimensions2<int>(host.width(), host.height()), dialog_id, manager_id);
    if (popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance())
        selecter->import(dialog_id, manager_id, "root/templates/dialog", popcap::templates_property_manager_id);
    // load_pages is called directly only when there is no property tree; otherwise the pages come
    // through this updater, which rebuilds the whole list when it runs.
    const int count = holder_->int_value("pages_count", 1, updater<int>([this](int v) { load_pages(v); }));
    deny_skip_ = holder_->float_value("deny_skip", 0.5f, updater<float>([this](float v) { deny_skip_ = v; }));
    input_transparent_ =
        holder_->bool_value("input_transparancy", false, updater<bool>([this](bool v) { input_transparent_ = v; }));
    non_transparent_spots_ = holder_->bool_value("non_transparent_spots", false,
                                                 updater<bool>([this](bool v) { non_transparent_spots_ = v; }));
    // Without a property tree the defaults stand: one page.
    if (!holder_->properties())
        load_pages(count);
}

DialogControl::~DialogControl()
{
    // The updaters given to holder_ capture this, and one of them refills pages_, so holder_ goes
    // before the pages are cleared.
    holder_.reset();
    pages_.clear();
}

void DialogControl::load_pages(int count)
{
    pages_.clear();
    count = std::min(count, max_pages);
    // A dialog that starts past its first page (a continued one) makes its earlier pages too, settles
    // each and passes on what lives on from it, without their sounds or leaving actions: the page it
    // starts on has the spots the earlier ones carried into it (a dim, a portrait), as it had then.
    std::shared_ptr<DialogPage> earlier;
    // With current_page_ 2 and a count of 5, pages 0 to 4 are built, 0 and 1 are settled and
    // dropped, and pages_ gets 2, 3 and 4. A start at or past the count, or a count of zero or
    // less, leaves no page at all, and advance then ends the dialog.
    for (int i = current_page_ < count ? 0 : count; i < count; ++i) {
        auto page =
            std::make_shared<DialogPage>(this, resources_, dispatcher_, dialog_id_ + "/page_" + std::to_string(i + 1),
                                         manager_id_, actions_reader_, sound_player_, design_mode_);
        if (earlier) {
            page->enter(*earlier, i);
            earlier->leave(page.get());
            earlier.reset();
        }
        if (i < current_page_) {
            page->settle();
            earlier = std::move(page);
        } else {
            pages_.push_back(std::move(page));
        }
    }
}

void DialogControl::advance(float seconds)
{
    // The clamp lands on exactly zero, the value the skip tests compare with. A negative value is
    // not counted down and keeps skipping denied.
    if (deny_skip_ > 0)
        deny_skip_ = std::max(deny_skip_ - seconds, 0.0f);
    if (pages_.empty()) {
        // A dialog with nothing to show ends rather than standing on the screen.
        if (!finished_) {
            finished_ = true;
            if (on_finished_)
                on_finished_();
        }
        return;
    }
    // At most one page completes per call, and the page that comes to the front gets its first
    // update in the same call.
    if (pages_.front()->is_complete())
        next_page();
    if (!pages_.empty() && !finished_)
        pages_.front()->update(seconds);
}

void DialogControl::next_page()
{
    if (pages_.empty() || finished_)
        return;
    // The index moves before the actions run, so code they call already reads the index of the
    // page to come.
    ++current_page_;
    // This copy keeps the page alive past pop_front, since enter and leave below still use it.
    const std::shared_ptr<DialogPage> front = pages_.front();
    if (dispatcher_) {
        dispatcher_->set_leaving(1);
        dispatcher_->run_actions(front->actions());
        dispatcher_->set_leaving(0);
    }
    // The last page stays in pages_ and is drawn until the owner drops the control. finished_ is
    // set before the callback, so a nested next_page returns at once.
    if (pages_.size() == 1) {
        front->leave(nullptr);
        finished_ = true;
        if (on_finished_)
            on_finished_();
        return;
    }
    pages_.pop_front();
    DialogPage& next = *pages_.front();
    next.enter(*front, current_page_);
    front->leave(&next);
}

bool DialogControl::try_skip_page()
{
    if (pages_.empty())
        return true;
    if (deny_skip_ != 0 || !pages_.front()->can_skip())
        return false;
    next_page();
    return true;
}

// force overrides the deny_skip_ time but not a page's can_skip. Pages turned before the one that
// refuses stay turned, so false can also follow a partial skip.
bool DialogControl::skip_pages(bool force)
{
    if (deny_skip_ != 0 && !force)
        return false;
    const size_t count = pages_.size();
    // The count is taken beforehand because next_page shortens the list; at the last page
    // finished_ ends the loop.
    for (size_t i = 0; i < count && !pages_.empty() && !finished_; ++i) {
        if (!pages_.front()->can_skip())
            return false;
        next_page();
    }
    return true;
}

popcap::EventInterest DialogControl::wants_event(const popcap::events::Event& e)
{
    (void)e;
    return {true, false};
}

popcap::EventResult DialogControl::process_event(const popcap::events::Event& e)
{
    popcap::EventResult result;
    const auto* cursor = dynamic_cast<const popcap::CursorEvent*>(&e);
    // A dialog with no page lets every event through.
    if (e.handled() || !cursor || pages_.empty())
        return result;
    const math::Point2<int> p = cursor->position();
    const math::Point2<int> origin = absolute_position();
    const math::Point2<int> local(p.x() - origin.x(), p.y() - origin.y());
    DialogPage& page = *pages_.front();
    const int mode = page.input_transparency();
    // Mode 2 holds the input whatever the dialog says, 0 leaves the choice to input_transparent_,
    // and other values let events through.
    const bool holds_input = mode == 2 || (mode == 0 && !input_transparent_);
    if (const Beneath under = beneath_ ? beneath_(p) : Beneath::nothing; under != Beneath::nothing) {
        result.handled = under == Beneath::button && holds_input;
        return result;
    }
    // Decided before the branches below, which may turn the page: the answer belongs to the page
    // the event met, and next_page can remove that page from the list.
    result.handled = holds_input || (non_transparent_spots_ && page.spot_at(local) != nullptr);
    if (dynamic_cast<const popcap::PositionEvent*>(&e)) {
        if (hit_test(p))
            page.pointer_moved(local);
    } else if (dynamic_cast<const popcap::SelectReleaseEvent*>(&e)) {
        // A release a spot took (an answer chosen) turns no page.
        if (hit_test(p) && !cursor->is_multi_touch() && !page.pointer_released(local))
            try_skip_page();
    } else if (dynamic_cast<const popcap::ContextPressEvent*>(&e)) {
        if (hit_test(p)) {
            // The page gets the press even while deny_skip_ is still running; only the page turns
            // wait for it.
            page.context_pressed(local);
            if (deny_skip_ == 0) {
                const size_t count = pages_.size();
                for (size_t i = 0; i < count && !pages_.empty() && !finished_; ++i) {
                    if (!pages_.front()->can_skip())
                        break;
                    next_page();
                }
            }
        }
    }
    return result;
}

void DialogControl::draw(Sexy::Graphics& g)
{
    if (!pages_.empty())
        pages_.front()->draw(g);
}

} // namespace tovak::popcap_game::gui
