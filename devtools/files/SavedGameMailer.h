#pragma once
// The saved-game mailer (F1 in a window with "debug/@saved_game_mailer" on): the current game and
// a screenshot are written to two files in a private temporary folder, handed to the system's mail
// client as a new message to the developers and deleted again when the mail call returns.
#include <string>
#include <vector>

namespace Sexy {
class Image;
}

namespace tovak::popcap_game::logic {
class BaseGame;
}

namespace tovak::popcap_game::devtools {

// The system's mail client: logged on, asked to open a compose window, logged off.
class MailSender {
public:
    virtual ~MailSender() = default;
    virtual void logon(uintptr_t ui_parent) = 0;
    // True when the client took the message.
    virtual bool send(const std::string& address, const std::string& subject, const std::string& body,
                      const std::vector<std::string>& attachments) = 0;
    virtual void logoff() = 0;
};

// The simple mail interface of the system. This system has none: logging on reports the module
// "missing" and sending answers false at once.
class MapiMailSender : public MailSender {
public:
    void logon(uintptr_t ui_parent) override;
    bool send(const std::string& address, const std::string& subject, const std::string& body,
              const std::vector<std::string>& attachments) override;
    void logoff() override;
};

// The developers' address the messages go to.
extern const char* const saved_game_mail_address;

// Writes the game ("dbg_game.sav", an object stream) and the screen's top-left width x height
// ("save_screen.jpg", quality 60; none without a screen) to a new private temporary folder, sends
// them with the subject "<product> <version>: save file" and deletes the files and the folder. The
// game may be null (nothing is written for it).
void send_saved_game_mail(logic::BaseGame* game, const std::string& product, const std::string& version,
                          Sexy::Image* screen, int width, int height, MailSender& sender);

} // namespace tovak::popcap_game::devtools
