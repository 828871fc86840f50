#pragma once
// The game's script modules: every file below a folder of the packages whose lower-case name holds
// ".lua", required by its path after the main module, and forgotten and required again on demand.
#include <functional>
#include <string>
#include <vector>

namespace tovak::popcap_game {

class LuaScriptModules {
public:
    // Called with the failed module's name while its error message is on top of the script stack;
    // answers whether loading goes on.
    using ErrorHandler = std::function<bool(const std::string& module)>;

    static LuaScriptModules& instance();

    void set_error_handler(ErrorHandler handler) { error_handler_ = std::move(handler); }
    // forget_loaded, collect, then require_all's answer.
    bool load_all(const std::string& folder, const std::string& main_file);
    // forget_loaded, then require_all over the modules collected before.
    bool reload_all();
    // The list anew: the main module (folder + "/" + main file, the file alone for an empty
    // folder, in the case given), then what scan_folder finds.
    void collect(const std::string& folder, const std::string& main_file);
    // Appends the script files of the folder tree in search order, depth first, with lower-case
    // names; hidden entries and the folder's own main file are left out.
    void scan_folder(const std::string& folder, const std::string& main_file);
    // Lua forgets every listed module (package.loaded); errors are ignored.
    void forget_loaded();
    // Requires every module in order. A failure asks the error handler, which may stop the run
    // (false); without a handler it is logged and passed over.
    bool require_all();

    const std::vector<std::string>& modules() const { return modules_; }

private:
    ErrorHandler error_handler_;
    std::vector<std::string> modules_;
};

} // namespace tovak::popcap_game
