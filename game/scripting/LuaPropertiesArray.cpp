/*
 * Splits an attribute's brace text into groups of items in two passes: parse finds the outer
 * groups by brace depth, and items_of cuts each group into its items.
 */
#include "game/scripting/LuaPropertiesArray.h"

namespace tovak::popcap_game {

namespace {

std::vector<std::string> items_of(const std::string& group)
{
    std::vector<std::string> items;
    size_t at = 0;
    while ((at = group.find('{', at)) != std::string::npos) {
        const size_t end = group.find('}', at + 1);
        if (end == std::string::npos)
            break;
        items.push_back(group.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    return items;
}

} // namespace

void LuaPropertiesArray::parse(const std::string& text)
{
    groups_.clear();
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            if (depth++ == 0)
                start = i + 1;
        } else if (text[i] == '}' && depth > 0) {
            // For "{{a}{b}}{{c}}" the first group closes at index 7, so items_of gets "{a}{b}" and
            // returns a and b.
            if (--depth == 0)
                groups_.push_back(items_of(text.substr(start, i - start)));
        }
    }
}

std::string LuaPropertiesArray::value(int x, int y) const
{
    if (x < 1 || x > width())
        return {};
    const std::vector<std::string>& group = groups_[x - 1];
    // Groups may differ in length, so y is checked against this group and not against height(),
    // which measures the first one.
    if (y < 1 || y > static_cast<int>(group.size()))
        return {};
    return group[y - 1];
}

} // namespace tovak::popcap_game
