/*
 * Keeps a graph of named points in memory and mirrors its edits in a property tree. Reading goes
 * one way: the "names" text is split, a SubjectPoint is built for each name, and the points' own
 * lists fill links_, which holds both directions of a link. Editing changes the maps and the tree
 * together, so the two must be altered in the same method. Lookups use only the maps, and rely on
 * links_ staying symmetric.
 */
#include "game/gui/base/SubjectPointsHolder.h"

#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyValueUpdater.h"
#include "resources/SplitList.h"
#include "tovak/LogChannel.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace tovak::popcap_game::gui {

namespace {

constexpr const char* point_prefix = "point_";
// More points than any way map has; a larger legacy count is taken for damage.
constexpr unsigned long max_legacy_count = 10'000;

// Drops empty pieces, so an empty text gives no names rather than a nameless point whose path
// would end in "/".
std::vector<std::string> split_names(const std::string& text)
{
    std::vector<std::string> parts, names;
    split_list(parts, text);
    for (std::string& part : parts)
        if (!part.empty())
            names.push_back(std::move(part));
    return names;
}

std::string join(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty())
            text += "; ";
        text += name;
    }
    return text;
}

void write_attribute(popcap::PopCapPropertyHolder& holder, const std::string& name, const std::string& text)
{
    if (properties::Properties* node = holder.properties())
        properties::set_or_add_attribute(*node, name, text);
}

// Accepts an optional sign followed by digits alone: "12" and "+7" pass, while "", "-" and "1a"
// fail. The digits are checked first because strtoll by itself would skip leading spaces and stop
// quietly at trailing text. On overflow the result is false, but out has already been overwritten.
bool parse_decimal(const std::string& text, long long& out)
{
    if (text.empty())
        return false;
    size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (i == text.size())
        return false;
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9')
            return false;
    // strtoll reports overflow through errno and does not clear it on success, so an old error
    // would otherwise look like a new one.
    errno = 0;
    out = std::strtoll(text.c_str(), nullptr, 10);
    return errno == 0;
}

} // namespace

SubjectPoint::SubjectPoint(const std::string& name, const std::string& path, std::string manager_id)
    : name_(name), holder_(path, math::Point2<int>(0, 0), math::Dimensions2<int>(15, 15), manager_id)
{
    holder_.position_value("position", math::Point2<int>(0, 0),
                           properties::make_point_updater([this](const math::Point2<int>& position) {
                               // Works from the corner: position (100, 40) with a 15 by 15 square
                               // gives the centre (107, 47), as 15 / 2 is 7.
                               const math::Dimensions2<int> size = holder_.dimensions();
                               center_ = {position.x() + size.width() / 2, position.y() + size.height() / 2};
                           }));
    // An updater that missed (a text of fewer than two numbers) leaves the centre of the read value.
    const math::Point2<int> position = holder_.position();
    const math::Dimensions2<int> size = holder_.dimensions();
    center_ = {position.x() + size.width() / 2, position.y() + size.height() / 2};
    // The returned value sets the level now; the updater is there for later changes.
    deep_level_ = holder_.int_value(
        "deep_level", 100,
        std::make_shared<properties::PropertyValueUpdater<int32_t>>([this](int32_t level) { deep_level_ = level; }));
}

void SubjectPoint::set_center(const math::Point2<int>& center)
{
    const math::Dimensions2<int> size = holder_.dimensions();
    // Subtracts the same truncated half that is added back below, so a centre survives the round
    // trip: 107 - 7 = 100, then 100 + 7 = 107. The centre is taken from the holder's position
    // again, so it follows what the holder really stores.
    holder_.set_position({center.x() - size.width() / 2, center.y() - size.height() / 2});
    const math::Point2<int> position = holder_.position();
    center_ = {position.x() + size.width() / 2, position.y() + size.height() / 2};
}

SubjectPointsHolder::SubjectPointsHolder(const std::string& path, std::string manager_id) : holder_(path, manager_id)
{
    // Must come before "names" is read, since it may be what writes that attribute.
    migrate_count();
    // The holder is this object's, so the updater never outlives it.
    on_names_changed(holder_.value("names", "",
                                   std::make_shared<properties::PropertyValueUpdater<const std::string&>>(
                                       [this](const std::string& names) { on_names_changed(names); })));
}

SubjectPointsHolder::~SubjectPointsHolder() = default;

// Acts only on a node with "count" and without "names". It writes "names" even when the count is
// refused, so the next reading finds it and neither converts nor warns again.
void SubjectPointsHolder::migrate_count()
{
    properties::Properties* node = holder_.properties();
    if (!node)
        return;
    const properties::Properties::PropertyPtr count = node->find_property("count");
    if (!count || node->find_property("names"))
        return;
    const std::string text = count->value().str();
    long long n = 0;
    std::vector<std::string> names;
    // The sign is tested before the cast, which would turn a negative number into a huge one. A
    // count of 3 gives "point_1; point_2; point_3", 0 gives an empty list without a warning, and
    // 10001 is refused.
    if (!parse_decimal(text, n) || n < 0 || static_cast<unsigned long long>(n) > max_legacy_count) {
        if (auto s = logs::warning().stream())
            s << "way map \"" << path() << "\": the count \"" << text << "\" is no number of points up to "
              << max_legacy_count << "; the map gets no points" << std::endl;
    } else {
        for (long long i = 1; i <= n; ++i)
            names.push_back(point_prefix + std::to_string(i));
    }
    properties::set_or_add_attribute(*node, "names", join(names));
    count->set_link_flag(true);
}

// Rebuilds everything from the text. Points are new objects even for names that were there before,
// so a pointer kept from an earlier call no longer belongs to the map. A name listed twice ends as
// one point.
void SubjectPointsHolder::on_names_changed(const std::string& text)
{
    points_.clear();
    links_.clear();
    for (const std::string& name : split_names(text))
        points_[name] = std::make_shared<SubjectPoint>(name, point_path(name), manager_id());
    for (const auto& [name, point] : points_) {
        links_[name];
        for (const std::string& other : split_names(point->holder().value("linked_points", ""))) {
            // Recording both directions makes one listing enough: if point_1 lists point_2, each
            // finds the other. A listed name without a point is recorded too, and linked_points
            // leaves it out.
            links_[name].insert(other);
            links_[other].insert(name);
        }
    }
}

void SubjectPointsHolder::points(std::vector<std::shared_ptr<SubjectPoint>>& out) const
{
    out.clear();
    for (const auto& [name, point] : points_)
        out.push_back(point);
}

void SubjectPointsHolder::linked_points(const std::string& name, std::vector<std::shared_ptr<SubjectPoint>>& out) const
{
    out.clear();
    const auto found = links_.find(name);
    if (found == links_.end())
        return;
    for (const std::string& other : found->second)
        if (const auto point = points_.find(other); point != points_.end())
            out.push_back(point->second);
}

std::shared_ptr<SubjectPoint> SubjectPointsHolder::find_point(const std::string& name) const
{
    const auto found = points_.find(name);
    return found == points_.end() ? nullptr : found->second;
}

// Looking at a's set alone is enough because links are stored in both directions.
bool SubjectPointsHolder::is_linked(const std::string& a, const std::string& b) const
{
    const auto found = links_.find(a);
    return found != links_.end() && found->second.count(b) > 0;
}

// Numbers 1, 2 and 5 give "point_3"; a lone 4 gives "point_5"; no numbers at all give "point_1".
// Equal numbers, as from "point_2" and "2", differ by 0 and so make no gap.
std::string SubjectPointsHolder::make_point_name() const
{
    std::vector<long long> numbers;
    const std::string prefix = point_prefix;
    for (const auto& [name, point] : points_) {
        std::string rest = name;
        if (const size_t at = rest.find(prefix); at != std::string::npos)
            rest.erase(at, prefix.size());
        long long n = 0;
        // A name whose rest is no decimal number takes no number.
        if (parse_decimal(rest, n))
            numbers.push_back(n);
    }
    // The map's order is by characters, with 10 before 2, so the gap search needs a numeric sort.
    std::sort(numbers.begin(), numbers.end());
    if (numbers.empty())
        return prefix + "1";
    for (size_t i = 0; i + 1 < numbers.size(); ++i)
        if (numbers[i + 1] - numbers[i] > 1)
            return prefix + std::to_string(numbers[i] + 1);
    return prefix + std::to_string(numbers.back() + 1);
}

// The list is written in map order, so the order it had in the tree before is not kept.
void SubjectPointsHolder::write_names()
{
    std::vector<std::string> names;
    for (const auto& [name, point] : points_)
        names.push_back(name);
    write_attribute(holder_, "names", join(names));
}

std::shared_ptr<SubjectPoint> SubjectPointsHolder::add_point(const math::Point2<int>& center)
{
    const std::string name = make_point_name();
    auto point = std::make_shared<SubjectPoint>(name, point_path(name), manager_id());
    // The point is placed before it enters the map and "names".
    point->set_center(center);
    points_[name] = point;
    write_names();
    return point;
}

// A link to itself or one already known from either side changes nothing, which keeps repeated
// names out of the list. Neither name is checked against the existing points.
void SubjectPointsHolder::link(const std::string& a, const std::string& b)
{
    if (a == b || is_linked(a, b))
        return;
    links_[a].insert(b);
    links_[b].insert(a);
    popcap::PopCapPropertyHolder node(point_path(a), manager_id());
    std::vector<std::string> list = split_names(node.value("linked_points", ""));
    list.push_back(b);
    write_attribute(node, "linked_points", join(list));
}

// Both nodes are visited because the pair may be listed on either side or on both.
void SubjectPointsHolder::unlink(const std::string& a, const std::string& b)
{
    if (!is_linked(a, b))
        return;
    links_[a].erase(b);
    links_[b].erase(a);
    for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
        popcap::PopCapPropertyHolder node(point_path(from), manager_id());
        properties::Properties* props = node.properties();
        const properties::Properties::PropertyPtr list_attribute =
            props ? props->find_property("linked_points") : nullptr;
        // A node without the attribute is left as it is, rather than given an empty list.
        if (!list_attribute)
            continue;
        std::vector<std::string> list = split_names(list_attribute->value().str());
        if (const auto found = std::find(list.begin(), list.end(), to); found != list.end())
            list.erase(found);
        write_attribute(node, "linked_points", join(list));
    }
}

void SubjectPointsHolder::remove_point(const std::string& name)
{
    // A separate list is needed because unlink erases from the very set of links being walked.
    // Unlinking comes first, while the point's node is still there; the node itself goes last,
    // after "names" has stopped listing it.
    std::vector<std::shared_ptr<SubjectPoint>> neighbours;
    linked_points(name, neighbours);
    for (const std::shared_ptr<SubjectPoint>& other : neighbours)
        unlink(name, other->name());
    links_.erase(name);
    points_.erase(name);
    write_names();
    if (properties::PropertyManager* manager = holder_.manager())
        manager->remove(point_path(name));
}

} // namespace tovak::popcap_game::gui
