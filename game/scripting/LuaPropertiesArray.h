#pragma once
// A table of texts read from an attribute in the brace form "{{a}{b}}{{c}}": groups of items.
#include <string>
#include <vector>

namespace tovak::popcap_game {

class LuaPropertiesArray {
public:
    // Replaces the content: a "{" at depth 0 opens a group and the "}" back at depth 0 closes it;
    // inside a group each "{" starts an item that the next "}" ends. Other characters are ignored.
    void parse(const std::string& text);

    int width() const { return static_cast<int>(groups_.size()); }
    int height() const { return groups_.empty() ? 0 : static_cast<int>(groups_.front().size()); }
    // Item y of group x, both from 1; the empty text out of range.
    std::string value(int x, int y) const;

private:
    std::vector<std::vector<std::string>> groups_;
};

} // namespace tovak::popcap_game
