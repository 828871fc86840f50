#pragma once
// What the in-game screen asks of the developer tools, behind makers the tools replace when they
// are part of the program: the control that makes an input mask for an object ("create_input_mask")
// and the saved-game mailer (F1). Without the tools the mask control is done at once and the mailer
// only writes a line to the log.
#include "tovak/popcap/gui/Control.h"

#include <functional>
#include <memory>

namespace tovak::popcap_game::logic {
class BaseAction;
class BaseGame;
} // namespace tovak::popcap_game::logic

namespace tovak::popcap_game::kr_engine {

// Made from the "create_input_mask" record; the in-game screen polls `is_done` every frame and lets
// the control go once it is.
class CreateInputMaskControl : public popcap::Control {
public:
    explicit CreateInputMaskControl(const logic::BaseAction& record);
    ~CreateInputMaskControl() override;

    bool is_done() const { return done_; }

protected:
    void set_done(bool done) { done_ = done; }

private:
    bool done_ = true; // the program's own control has nothing to do
};

using InputMaskControlMaker = std::function<std::shared_ptr<CreateInputMaskControl>(const logic::BaseAction&)>;
// The developer tools' maker; empty puts the program's own back.
InputMaskControlMaker set_input_mask_control_maker(InputMaskControlMaker maker);
std::shared_ptr<CreateInputMaskControl> make_input_mask_control(const logic::BaseAction& record);

using SavedGameMailer = std::function<void(logic::BaseGame* game)>;
// The developer tools' mailer; empty puts the program's own (a line in the log) back.
SavedGameMailer set_saved_game_mailer(SavedGameMailer mailer);
// Mails the saved game of the game (null for none).
void mail_saved_game(logic::BaseGame* game);

} // namespace tovak::popcap_game::kr_engine
