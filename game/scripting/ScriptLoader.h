#pragma once
// The script files run at start-up: the first script's path is required, after the modules of the
// previous run were forgotten. A failed file asks the error callback, when one is set, whether to
// go on; without one the failure is passed over.
#include <functional>
#include <string>
#include <vector>

namespace tovak::popcap_game {

class ScriptLoader {
public:
    static ScriptLoader& instance();

    // Called with the failed file's error value on top of the script stack; false stops the run.
    void set_error_callback(std::function<bool()> callback) { error_callback_ = std::move(callback); }
    // Runs folder + "/" + file (the file alone for an empty folder); false when a failure stopped it.
    bool run(const std::string& folder, const std::string& file);
    const std::vector<std::string>& paths() const { return paths_; }

private:
    std::vector<std::string> paths_;
    std::function<bool()> error_callback_;
};

} // namespace tovak::popcap_game
