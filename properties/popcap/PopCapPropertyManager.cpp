#include "properties/popcap/PopCapPropertyManager.h"

#include "tovak/ExceptionText.h"
#include "tovak/FilePlacement.h"
#include "tovak/LogChannel.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/xml/PugiXmlNodeReader.h"
#include "win32/AtomicFile.h"
#include "win32/FileSystem.h"
#include "win32/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace tovak::popcap {

namespace {

using properties::Properties;
using properties::Property;

const LogChannel& error_channel()
{
    static const LogChannel ch("properties", 1, 0);
    return ch;
}

std::string list_number(int64_t n)
{
    char text[24];
    std::snprintf(text, sizeof text, "%05lld", static_cast<long long>(n));
    return text;
}

bool is_name_start(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

// Element and attribute names pugixml would write verbatim; anything else would make the file
// unreadable on the next load.
bool is_xml_name(const std::string& name)
{
    if (name.empty() || !is_name_start(static_cast<unsigned char>(name[0])))
        return false;
    for (unsigned char c : name)
        if (!is_name_start(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.')
            return false;
    return true;
}

// "item.00003" -> 3; 0 when the component is no list item.
long list_position(const std::string& component)
{
    const size_t dot = component.rfind('.');
    if (dot == std::string::npos || component.size() - dot - 1 != 5)
        return 0;
    long n = 0;
    for (size_t i = dot + 1; i < component.size(); ++i) {
        if (component[i] < '0' || component[i] > '9')
            return 0;
        n = n * 10 + (component[i] - '0');
    }
    return n;
}

bool has_element_child(const pugi::xml_node& node)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            return true;
    return false;
}

// The elements of the document being built, by parent and name in document order. Every element
// is made and removed through it, so the first or the n-th child of a name is found without a walk
// over the siblings or a path query.
class ElementIndex {
public:
    pugi::xml_node append(pugi::xml_node parent, const std::string& name)
    {
        pugi::xml_node element = parent.append_child(name.c_str());
        if (element)
            children_[{parent.internal_object(), name}].push_back(element);
        return element;
    }

    pugi::xml_node first_or_append(pugi::xml_node parent, const std::string& name)
    {
        auto it = children_.find({parent.internal_object(), name});
        return it != children_.end() ? it->second.front() : append(parent, name);
    }

    // The n-th (from 1) child of the name, after appending the missing ones.
    pugi::xml_node nth_or_append(pugi::xml_node parent, const std::string& name, size_t n)
    {
        auto it = children_.find({parent.internal_object(), name});
        for (size_t have = it == children_.end() ? 0 : it->second.size(); have < n; ++have)
            if (!append(parent, name))
                return {};
        return children_[{parent.internal_object(), name}][n - 1];
    }

    void remove(pugi::xml_node element)
    {
        pugi::xml_node parent = element.parent();
        auto it = children_.find({parent.internal_object(), element.name()});
        if (it != children_.end()) {
            auto& list = it->second;
            list.erase(std::find(list.begin(), list.end(), element));
            if (list.empty())
                children_.erase(it);
        }
        parent.remove_child(element);
    }

private:
    std::map<std::pair<const void*, std::string>, std::vector<pugi::xml_node>> children_;
};

void prune(pugi::xml_node element, ElementIndex& index)
{
    while (element && !element.first_attribute() && !has_element_child(element)) {
        pugi::xml_node parent = element.parent();
        if (!parent)
            return;
        index.remove(element);
        if (parent.type() != pugi::node_element || std::string(parent.name()) == "root" || parent.first_attribute() ||
            has_element_child(parent))
            return;
        element = parent;
    }
}

void report_not_saved(const std::string& file_name)
{
    win32::message_box(nullptr, "Properties was not saved: " + file_name, "Error",
                       win32::MB_OK | win32::MB_ICONINFORMATION);
}

} // namespace

PopCapPropertyManager::~PopCapPropertyManager() { close(); }

std::unique_ptr<properties::PropertyManager> PopCapPropertyManager::new_instance() const
{
    return std::make_unique<PopCapPropertyManager>();
}

void PopCapPropertyManager::load(const char* file_name)
{
    const std::string file = file_name ? file_name : "";
    const std::string previous = win32::previous_copy_path(file);
    xml::PugiXmlNodeReader reader;
    const std::string chosen = file_exists(previous) && !file_exists(file) ? previous : file;
    // A file holding the declaration alone (as an earlier save of an empty tree left it) is an
    // empty tree: refusing it would stop every later start on a file the program wrote itself. A
    // file cut anywhere else raises, and the manager then never saves over it.
    if (!reader.load(chosen, true)) {
        if (auto s = logs::info().stream())
            s << "'" << chosen << "' holds no element and is read as an empty property file" << std::endl;
        return;
    }

    // Depth first in document order, without recursion: the nesting depth comes from the file.
    std::map<std::string, int64_t> counters;
    std::vector<std::string> parents;
    pugi::xml_node e = reader.root().first_child();
    while (e) {
        if (e.type() == pugi::node_element) {
            std::string path = parents.empty() ? std::string() : parents.back() + "/";
            path += e.name();
            if (path.back() == '.')
                path += list_number(++counters[path]);
            if (e.first_attribute() && !find(path)) {
                auto node = std::make_shared<Properties>(path);
                register_node(node);
                for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute())
                    node->add_property(std::make_shared<Property>(std::string(a.name()), std::string(a.value())));
            }
            if (pugi::xml_node child = e.first_child()) {
                parents.push_back(std::move(path));
                e = child;
                continue;
            }
        }
        while (!e.next_sibling()) {
            if (parents.empty())
                return;
            parents.pop_back();
            e = e.parent();
        }
        e = e.next_sibling();
    }
}

void PopCapPropertyManager::save(const char* file_name)
{
    const std::string file = file_name ? file_name : "";
    win32::FileAttributes attributes;
    if (win32::get_attributes(file, attributes) && attributes.read_only)
        win32::set_read_only(file, false);
    create_parent_folders(file);

    xml::PugiXmlNodeReader document;
    ElementIndex index;
    for (const NodePtr& node : nodes()) {
        const std::vector<Properties::PropertyPtr> attributes_in_order = node->attribute_list();
        if (node->is_transient() || node->is_link() || attributes_in_order.empty())
            continue;
        const std::string path = node->path().str();
        const std::vector<std::string> components = split_at(path, '/');
        bool writable = true, numbered = false;
        for (const std::string& component : components) {
            writable = writable && is_xml_name(component);
            numbered = numbered || list_position(component) >= 1;
        }
        if (!writable) {
            if (auto s = error_channel().stream())
                s << "'" << file << "': the node '" << path << "' has no XML form and is not written" << std::endl;
            continue;
        }
        // Each name is the first element of that name, except that the last name of a path
        // without list items is always a new element; a list item ("item.00003") is the third
        // element named "item.", the missing ones before it filled with empty elements.
        pugi::xml_node element = document.root();
        for (size_t i = 0; element && i < components.size(); ++i) {
            const std::string& component = components[i];
            if (const long n = list_position(component); n >= 1)
                element =
                    index.nth_or_append(element, component.substr(0, component.rfind('.') + 1), static_cast<size_t>(n));
            else if (numbered || i + 1 < components.size())
                element = index.first_or_append(element, component);
            else
                element = index.append(element, component);
        }
        if (!element)
            continue;
        for (const Properties::PropertyPtr& a : attributes_in_order) {
            if (a->is_derived() || a->is_transient())
                continue;
            const std::string name = a->name().str();
            if (!is_xml_name(name) || element.attribute(name.c_str()))
                continue;
            element.append_attribute(name.c_str()) = a->own_text().c_str();
        }
        prune(element, index);
    }

    // An empty tree is written as an empty top element, so that the file stays a document.
    if (!has_element_child(document.root()))
        document.root().append_child("root");

    // F + ".tmp" is written first; then the old F moves to F + ".prev" until the new one is in place.
    AtomicWriteOptions options;
    options.keep_previous = true;
    bool saved = false;
    try {
        saved = tovak::write_file_atomically(
            file, [&](const std::string& temp) { return document.save(temp); }, options);
    } catch (...) {
        saved = false;
        if (auto s = logs::error().stream())
            s << "properties " << file << " not saved: " << current_exception_text() << std::endl;
    }
    if (!saved)
        report_not_saved(file);
}

} // namespace tovak::popcap
