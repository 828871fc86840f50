/*
 * Keeps two replaceable functions in slots shared by the whole program and calls them when they
 * are set. With an empty slot it writes a line to the log instead and, for the mask control, still
 * returns an object.
 */
#include "game/gui/engine/DeveloperTools.h"

#include "tovak/HookSlot.h"
#include "tovak/LogChannel.h"

#include <string>
#include <utility>

namespace tovak::popcap_game::kr_engine {

namespace {

// Constant initialisation makes both slots ready before any static object's constructor runs, so a
// maker can be set from one.
constinit tovak::HookSlot<InputMaskControlMaker> input_mask_maker;

constinit tovak::HookSlot<SavedGameMailer> mailer;

void note(const std::string& text)
{
    if (auto s = logs::info().stream())
        s << text << std::endl;
}

} // namespace

CreateInputMaskControl::CreateInputMaskControl(const logic::BaseAction&) {}
CreateInputMaskControl::~CreateInputMaskControl() = default;

InputMaskControlMaker set_input_mask_control_maker(InputMaskControlMaker maker)
{
    return input_mask_maker.set(std::move(maker));
}

std::shared_ptr<CreateInputMaskControl> make_input_mask_control(const logic::BaseAction& record)
{
    if (const InputMaskControlMaker& maker = input_mask_maker())
        return maker(record);
    note("create input mask: the developer tools are not part of this program");
    // The base control is done from the start, so the screen drops it at the first poll.
    return std::make_shared<CreateInputMaskControl>(record);
}

SavedGameMailer set_saved_game_mailer(SavedGameMailer saved_game_mailer)
{
    return mailer.set(std::move(saved_game_mailer));
}

void mail_saved_game(logic::BaseGame* game)
{
    if (const SavedGameMailer& mail = mailer()) {
        mail(game);
        return;
    }
    note("saved-game mailer: the developer tools are not part of this program");
}

} // namespace tovak::popcap_game::kr_engine
