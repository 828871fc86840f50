#pragma once
// The scene's dialog manager (least form): it is built with the scene's three callbacks, shows no
// dialog and queues none yet. Its stored form is that of an idle manager: the integer 0, an empty
// queue and no shown dialog. A stored queue or shown dialog is refused with an exception, as this
// form cannot read dialog requests.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::popcap_game::kr_engine {

class KRDialogManager {
public:
    using ShowControl = std::function<void()>;                                      // a dialog control is shown
    using ReadActions = std::function<void(const std::string& actions_path)>;       // the action reader
    using DialogSound = std::function<int32_t(const std::string& id, bool common)>; // a play handle, 0 for none

    KRDialogManager(ShowControl show, ReadActions read_actions, DialogSound sound)
        : show_(std::move(show)), read_actions_(std::move(read_actions)), sound_(std::move(sound))
    {}
    KRDialogManager(const KRDialogManager&) = delete;
    KRDialogManager& operator=(const KRDialogManager&) = delete;

    bool has_current_dialog() const { return current_pages_ != 0; }
    // The pages the shown dialog has left, the current one first (0 while none is shown).
    size_t current_dialog_pages() const { return current_pages_; }
    void set_current_dialog_pages(size_t pages) { current_pages_ = pages; }
    bool current_input_transparent() const { return false; }
    void update(float elapsed) { (void)elapsed; }
    void hide_current() {}
    void clear() {}

    void save(io::OStream& out) const;
    void load(io::IStream& in);

private:
    ShowControl show_;
    ReadActions read_actions_;
    DialogSound sound_;
    size_t current_pages_ = 0;
};

} // namespace tovak::popcap_game::kr_engine
