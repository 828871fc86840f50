#include "tovak/popcap/gui/ScreenSystem.h"

namespace tovak::screens {

ScreenSystem::~ScreenSystem() { drop_all(); }

void ScreenSystem::push(std::shared_ptr<Screen> screen)
{
    if (!screen)
        return;
    screen->attached();
    queued_.push_back(std::move(screen));
}

void ScreenSystem::update(float seconds)
{
    for (auto& s : queued_)
        screens_.push_back(std::move(s));
    queued_.clear();
    // Copied: a screen may push or drop others while it updates.
    const std::vector<std::shared_ptr<Screen>> active(screens_.rbegin(), screens_.rend());
    for (const auto& s : active)
        s->update(seconds);
}

void ScreenSystem::drop_all()
{
    for (auto* list : {&queued_, &screens_}) {
        for (auto& s : *list)
            s->detached();
        list->clear();
    }
}

} // namespace tovak::screens
