/*
 * Plays an animation as an intro and reports when it has run out. The loader builds the intro from
 * its path, but hands it out only while its resource group counts as loaded.
 */
#include "game/gui/base/MainIntroSimpleLoader.h"
#include "game/gui/base/SimpleIntro.h"

#include "resources/Group.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceLookup.h"

namespace tovak::popcap_game::gui {

bool SimpleIntro::is_finished(float* overrun, bool* skipped)
{
    // Reaching the length exactly counts as finished. With a length of 3 seconds and a time of
    // 3.25 the overrun is 0.25; before the end neither output is written.
    const float past = player_.time() - player_.length();
    if (past < 0)
        return false;
    if (overrun)
        *overrun = past;
    if (skipped)
        *skipped = false;
    return true;
}

void MainIntroSimpleLoader::load() { intro_ = make_intro(popcap::get_animation_resource(path_)); }

void MainIntroSimpleLoader::reset()
{
    intro_.reset();
    path_.clear();
}

void MainIntroSimpleLoader::collect_resources(resources::Group& group) const
{
    // An empty path, as after a reset, adds nothing to the group.
    if (!path_.empty())
        group.add_resource(popcap::animation_type_name(), BasicStrDup(path_), BasicStrDup());
}

bool MainIntroSimpleLoader::is_loaded() const
{
    const resources::GroupResourceManager* grm = popcap::group_resource_manager();
    return grm && grm->is_group_loaded(BasicStrDup(group_));
}

std::shared_ptr<BaseIntro> MainIntroSimpleLoader::intro() const { return is_loaded() ? intro_ : nullptr; }

std::shared_ptr<BaseIntro> MainIntroSimpleLoader::make_intro(std::shared_ptr<popcap::a3d::Animation> animation)
{
    auto intro = std::make_shared<SimpleIntro>();
    intro->player().set_animation(std::move(animation));
    return intro;
}

} // namespace tovak::popcap_game::gui
