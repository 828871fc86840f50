/*
 * Runs the game session: it swaps users and games on the shared action bus, and turns save and
 * load requests into numbered save files. Actions only leave a request behind; the next update
 * carries it out, inside the game logic lock that update takes. A save is serialised in memory
 * first and then goes through a held file into the current one, while a load walks from the
 * current save to older copies until one reads completely. User and game changes follow a fixed
 * order, so that hooks see the old object still in place and the new one already set.
 */
#include "game/logic/GameSession.h"

#include "game/logic/Constants.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameStat.h"
#include "game/logic/Lock.h"
#include "game/logic/Paths.h"

#include "app/ConfigValue.h"
#include "tovak/DemoIFStream.h"
#include "tovak/Exception.h"
#include "tovak/File.h"
#include "tovak/FilePlacement.h"
#include "tovak/HookSlot.h"
#include "tovak/LogChannel.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

#include "win32/FileSystem.h"

#include <atomic>
#include <sstream>
#include <vector>

namespace tovak::popcap_game::logic {

namespace {
std::atomic<BaseGameSession*> running_session{nullptr};
}

BaseGameSession* current_game_session() { return running_session.load(); }
void set_current_game_session(BaseGameSession* session) { running_session.store(session); }

// The pointer is read once into a local, so the session tested is also the one dispatched to, even
// if the registration changes in between.
void announce_app_window()
{
    if (BaseGameSession* session = current_game_session())
        session->actions_dispatcher().dispatch(BaseAction(ids::make_app_window));
}

BaseGameSession::~BaseGameSession()
{
    BaseGameSession* self = this;
    // Clears the registration only if it still names this session, so destroying an old session
    // leaves a newer one registered.
    running_session.compare_exchange_strong(self, nullptr);
    // By now the derived part is gone, so game_detaching resolves to the empty base version here;
    // a derived session that needs the hook must detach its game earlier.
    if (game_)
        detach_game();
    game_.reset();
    // A player may outlive the session: its profile objects let go of the session's bus now.
    if (user_)
        for (const auto& [name, object] : user_->profile_objects())
            if (object)
                object->set_session(nullptr);
    user_.reset();
    resources_.reset();
}

// Order matters: user_leaving runs while the old user is still current and its objects attached,
// then they are detached, the pointer changes, and user_changed may add objects to the new
// profile. Attaching comes last so that those additions get the session too. Setting the same user
// again skips user_leaving but runs the rest. A null user just leaves the session without one.
void BaseGameSession::set_user(const std::shared_ptr<User>& user)
{
    GameLogicLock lock(game_logic_mutex());
    // Copies the object pointers out, so the loops below do not depend on the profile's own
    // container while set_session runs.
    auto objects_of = [](const std::shared_ptr<User>& u) {
        std::vector<ProfileObjectPtr> list;
        if (u)
            for (const auto& [name, object] : u->profile_objects())
                if (object)
                    list.push_back(object);
        return list;
    };
    if (user_ && user_ != user)
        user_leaving();
    for (const ProfileObjectPtr& object : objects_of(user_))
        object->set_session(nullptr);
    user_ = user;
    user_changed();
    for (const ProfileObjectPtr& object : objects_of(user_))
        object->set_session(this);
}

// Null only detaches the current game. Otherwise the game gets its session pointer before the
// action is dispatched, so both the listeners and attach() can rely on it; is_game_attached turns
// true only after the game_attached hook has returned.
void BaseGameSession::attach_game(const std::shared_ptr<BaseGame>& game, bool show_at_once)
{
    GameLogicLock lock(game_logic_mutex());
    if (game_)
        detach_game();
    game_ = game;
    if (!game_)
        return;
    game_->session_ = this;
    dispatcher_.dispatch(AttachGameAction(game_, show_at_once));
    game_->attach();
    game_attached();
    game_attached_ = true;
}

// Undoes attach_game: the flag drops first, while the game and its session pointer last until the
// hook, detach() and the listeners are done. attach_game calls this with the lock already held, so
// the mutex has to let the same thread lock it again.
void BaseGameSession::detach_game()
{
    GameLogicLock lock(game_logic_mutex());
    if (!game_)
        return;
    game_attached_ = false;
    game_detaching();
    game_->detach();
    dispatcher_.dispatch(DetachGameAction(game_));
    game_->session_ = nullptr;
    game_.reset();
}

void BaseGameSession::update(float elapsed)
{
    GameLogicLock lock(game_logic_mutex());
    if (user_) {
        // A snapshot that also holds references: an object's update may add or remove profile
        // objects without disturbing this loop, and no object in the list dies before its turn.
        std::vector<ProfileObjectPtr> list;
        for (const auto& [name, object] : user_->profile_objects())
            if (object)
                list.push_back(object);
        for (const ProfileObjectPtr& object : list)
            object->update(elapsed);
    }
    on_update(elapsed);
}

} // namespace tovak::popcap_game::logic

namespace tovak::popcap_game::kr_engine {

namespace {

// Copy 0 is the current save and 1 to 10 are the previous ones, 1 being the newest.
constexpr int max_copies = 10;

// Constant initialisation makes the slot usable before any dynamic initialiser runs, whatever the
// order of the source files.
constinit tovak::HookSlot<SavedGameExtras> saved_game_extras;

// An object stream whose records carry no length words, as saved games are written.
class SaveStream : public io::OStream {
public:
    // The options are changed before write_header, so nothing is written to the buffer under the
    // default ones.
    explicit SaveStream(std::streambuf* buffer) : io::Stream(buffer), io::OStream(buffer)
    {
        set_options(options() & ~uint32_t(option_lengths));
        set_exception_mask(usual_mask);
        write_header();
    }
};

// Builds the whole save in memory, so a game that fails to serialise throws before any file is
// touched. The order is a leading zero word, the game, then the extras; load_game must read them
// in the same order.
std::string serialize_game(const logic::BaseGame& game, const std::shared_ptr<logic::BaseGame>& shared)
{
    std::stringbuf buffer;
    SaveStream out(&buffer);
    out.write_u32_le(0);
    io::save_shared_ptr(out, shared);
    (void)game;
    if (saved_game_extras().save)
        saved_game_extras().save(out);
    if (!out.good())
        throw std::runtime_error("the saved game could not be written");
    return buffer.str();
}

// True only when every byte was read; an empty file counts as success with empty bytes, and a
// short read as failure.
bool read_whole_file(const std::string& path, std::string& bytes)
{
    File file;
    if (!file.open(path, file_read | file_binary))
        return false;
    const int64_t size = file.size();
    if (size < 0)
        return false;
    bytes.resize(size_t(size));
    return size == 0 || file.read(bytes.data(), uint32_t(size)) == uint32_t(size);
}

void log_error(const std::string& text)
{
    if (auto s = logs::error().stream())
        s << text << std::endl;
}

} // namespace

SavedGameExtras set_saved_game_extras(SavedGameExtras extras) { return saved_game_extras.set(std::move(extras)); }

std::function<void(const char*)>& save_step_hook()
{
    static std::function<void(const char*)> hook;
    return hook;
}

namespace {
void step(const char* name)
{
    if (save_step_hook())
        save_step_hook()(name);
}
} // namespace

std::string slot_name_of(const logic::BaseGame& game)
{
    // The cast goes across from the game to an unrelated interface, so a game offers a slot name
    // simply by also deriving from SlotNamed.
    if (const auto* named = dynamic_cast<const SlotNamed*>(&game))
        return named->slot_name();
    return "default";
}

KestrelRoadGameSession::KestrelRoadGameSession() : KestrelRoadGameSession(kr_engine::profiles_folder()) {}

KestrelRoadGameSession::KestrelRoadGameSession(const std::string& profiles_folder) : users_(profiles_folder)
{
    // Both handlers capture this, so the registrator must not outlive the session; the destructor
    // drops it explicitly, after the profile is saved.
    registrator_ = std::make_unique<logic::PacketActionRegistrator>(&actions_dispatcher());
    registrator_->add(logic::actions::save_game(), [this](const logic::BaseAction& a) { on_action(a); });
    registrator_->add(logic::actions::load_game(), [this](const logic::BaseAction& a) { on_action(a); });
}

KestrelRoadGameSession::~KestrelRoadGameSession()
{
    save_user();
    registrator_.reset();
}

void KestrelRoadGameSession::on_action(const logic::BaseAction& action)
{
    if (action.id == logic::actions::save_game()) {
        save_requested_ = true;
        // The id alone decides the cast, so whoever dispatches this id must send a SaveGameAction;
        // the same holds for load_game below. Repeated requests before an update collapse into the
        // last one.
        save_quick_ = static_cast<const logic::SaveGameAction&>(action).quick;
    } else if (action.id == logic::actions::load_game()) {
        const auto& load = static_cast<const logic::LoadGameAction&>(action);
        // An empty pending_load_ means that no load is waiting, so an empty slot cannot be a
        // request.
        if (load.slot.empty())
            return;
        pending_load_ = load.slot;
        load_quick_ = load.quick;
    }
}

// The save is served before the load, so when both wait the running game is written before another
// replaces it. Each request is cleared before it is carried out: a failure is not retried at the
// next update, and a request made meanwhile is kept. A failed load leaves the current game
// attached.
void KestrelRoadGameSession::on_update(float elapsed)
{
    if (music_)
        music_->update(elapsed);
    if (save_requested_) {
        save_requested_ = false;
        save_game(game(), user(), save_quick_);
    }
    if (!pending_load_.empty()) {
        const std::string slot = std::move(pending_load_);
        // A moved-from string has no guaranteed content, so it is emptied explicitly; otherwise
        // the load could be served again.
        pending_load_.clear();
        if (std::shared_ptr<logic::BaseGame> loaded = load_game(slot, user(), load_quick_))
            attach_game(loaded, true);
    }
}

std::string KestrelRoadGameSession::checked_save_path(const logic::User& user, int copy, const std::string& slot,
                                                      bool quick) const
{
    if (!is_safe_path_name(user.folder_id()) || !is_safe_path_name(slot))
        return {};
    return save_path(profiles_folder(), user.folder_id(), copy, slot, quick);
}

bool KestrelRoadGameSession::save_game(const std::shared_ptr<logic::BaseGame>& game,
                                       const std::shared_ptr<logic::User>& user, bool quick)
{
    if (!game || !user)
        return false;
    if (const popcap::DemoValues* demo = popcap::demo_values(); demo && demo->playing)
        return false;
    logic::GameLogicLock lock(logic::game_logic_mutex());
    const std::string slot = slot_name_of(*game);
    const std::string path = checked_save_path(*user, 0, slot, quick);
    if (path.empty()) {
        log_error("can't save game: refused slot name \"" + slot + "\" of user folder \"" + user->folder_id() + "\"");
        return false;
    }
    // Skips the name check, which the path of copy 0 has already passed with the same folder and
    // slot.
    auto copy = [&](int n) { return save_path(profiles_folder(), user->folder_id(), n, slot, quick); };
    try {
        const std::string bytes = serialize_game(*game, game);
        step("written");
        create_parent_folders(path);
        // The current save is held under a second name while the new one goes in; only once the
        // new save is in place do the copies move up one number (copy 10 going) and the held save
        // become copy 1. A save that fails leaves every copy where it was, and a complete save
        // exists at every moment.
        const std::string held = path + ".held";
        // The copies move up one number, copy 10 going, and the held save becomes copy 1.
        const auto turn_copies = [&] {
            // Finds the highest existing copy. With copies 1 to 3 present n stops at 3, and the
            // loop renames 3 to 4, 2 to 3 and 1 to 2, which frees 1 for the held save. Going
            // downwards means each target name has been vacated before it is needed. With copy 10
            // present it is deleted and the loop starts at 9.
            int n = max_copies;
            while (n >= 1 && !file_exists(copy(n)))
                --n;
            if (n == max_copies) {
                delete_file(copy(max_copies));
                step("deleted");
                n = max_copies - 1;
            }
            for (int i = n; i >= 1; --i)
                if (file_exists(copy(i)) && rename_file(copy(i), copy(i + 1)))
                    step("renamed");
            if (!rename_file(held, copy(1))) // the new save is in place all the same
                log_error("can't keep the previous save as copy 1: \"" + held + "\"");
        };
        // Settled before the held name is used again below. Equal bytes mean the new save never
        // went in, so the extra name is dropped; if they differ, or either file cannot be read,
        // the held save is kept as copy 1.
        if (file_exists(held)) {
            // Left by a save that was stopped: before its new save went in the held one is the
            // current save again; after, it is the previous save, whose copies did not turn.
            std::string held_bytes, current_bytes;
            if (read_whole_file(held, held_bytes) && read_whole_file(path, current_bytes) &&
                held_bytes == current_bytes)
                delete_file(held);
            else
                turn_copies();
        }
        const bool had_save = file_exists(path);
        if (had_save) {
            // A second name of the current save, which is on the disk already: only the new save
            // is synced. Where the file system has no hard links its bytes are copied.
            if (!win32::create_hard_link(path, held)) {
                std::string previous;
                if (!read_whole_file(path, previous))
                    throw std::runtime_error("the current save cannot be read: " + path);
                if (!win32::write_file_atomically(held, std::string_view(previous)))
                    throw std::runtime_error("the previous save cannot be kept: " + held);
            }
            step("copied");
        }
        // The write has to put a new file under the name rather than overwrite the bytes in place:
        // path and held may be two names of one file, and an in-place write would change the held
        // save as well.
        if (!win32::write_file_atomically(path, std::string_view(bytes))) {
            // The current save is still under its own name, so the held one is surplus and the
            // numbered copies stay unturned.
            if (had_save)
                delete_file(held);
            throw std::runtime_error("the save cannot be written: " + path);
        }
        if (had_save)
            turn_copies();
        step("saved");
        return true;
    } catch (const std::exception& e) {
        // Logged, counted and shown to the player as every failed write of the player's files is.
        report_failed_write(std::string("can't save game: ") + e.what());
    }
    return false;
}

std::shared_ptr<logic::BaseGame> KestrelRoadGameSession::load_game(const std::string& slot,
                                                                   const std::shared_ptr<logic::User>& user, bool quick)
{
    if (!user)
        return {};
    if (checked_save_path(*user, 0, slot, quick).empty()) {
        log_error("can't load game: refused slot name \"" + slot + "\" of user folder \"" + user->folder_id() + "\"");
        return {};
    }
    logic::GameLogicLock lock(logic::game_logic_mutex());
    // Goes from the current save to the oldest copy and returns the first that reads completely.
    // If copy 0 is damaged and copy 1 is missing, copy 2 is tried next: gaps and errors skip a
    // copy without ending the search.
    for (int i = 0; i <= max_copies; ++i) {
        const std::string path = save_path(profiles_folder(), user->folder_id(), i, slot, quick);
        // During a demo every copy is tried through the demo stream, so that a playback reads
        // the copies the recording read, in the same order.
        if (!popcap::demo_file_store() && !file_exists(path))
            continue;
        try {
            popcap::DemoIFStream in(path);
            if (!in.is_open()) {
                // There and unreadable: the next save keeps it as a copy all the same.
                if (!popcap::demo_file_store())
                    report_failed_read("can't read the saved game \"" + path + "\"");
                continue;
            }
            // From here a read error throws and is caught inside the loop, so it costs only this
            // copy.
            in.set_exception_mask(io::Stream::usual_mask);
            uint32_t version = 0;
            // Takes up the word serialize_game writes first; its value is not used, but the game
            // starts right after it.
            in.read_u32_le(version);
            std::shared_ptr<logic::BaseGame> game;
            io::load_shared_ptr(in, game);
            std::function<void()> apply_extras;
            if (game && in.good() && saved_game_extras().load)
                apply_extras = saved_game_extras().load(in);
            // Tested again because reading the extras may have spoiled the stream; only then are
            // they applied.
            if (game && in.good()) {
                if (apply_extras)
                    apply_extras();
                return game;
            }
        } catch (const std::exception& e) { // the named errors of a bad saved game among them
            log_error(std::string("can't load game: ") + e.what());
        } catch (...) {
            log_error("can't load game: an error of unknown kind reading \"" + path + "\"");
        }
    }
    return {};
}

// Looks at the current, non-quick save alone; numbered copies do not count.
bool KestrelRoadGameSession::saved_game_exists(const std::string& slot, const std::shared_ptr<logic::User>& user) const
{
    if (!user)
        return false;
    const std::string path = checked_save_path(*user, 0, slot, false);
    return !path.empty() && file_exists(path);
}

// Removes only the current, non-quick save; the numbered copies stay on the disk.
void KestrelRoadGameSession::delete_saved_game(const std::string& slot, const std::shared_ptr<logic::User>& user)
{
    if (!user)
        return;
    const std::string path = checked_save_path(*user, 0, slot, false);
    if (path.empty()) {
        log_error("can't delete game: refused slot name \"" + slot + "\"");
        return;
    }
    if (file_exists(path))
        delete_file(path);
}

void KestrelRoadGameSession::save_user(bool in_background)
{
    if (user())
        users_.save_user(*user(), in_background);
}

void KestrelRoadGameSession::report_survey_complete() { post_statistics_event("survey_complete"); }

// set_user calls this after storing the new user and before attaching profile objects, so the two
// added here receive the session in the same pass. The user is null when the session is left
// without one.
void Ferrowick3GameSession::user_changed()
{
    if (!user())
        return;
    user()->add_profile_object(std::make_shared<GameStatProfileObject>());
    user()->add_profile_object(std::make_shared<DifficultHolderProfileObject>());
}

} // namespace tovak::popcap_game::kr_engine
