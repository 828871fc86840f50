#pragma once
// The developer's report of the objects to find by name: for every level file and each of its
// sub-scenes, a PNG of every such object under "object_names/images/" and one page
// "object_names/object_names.html" listing, scene by scene, each picture with its display text.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

struct ObjectNamesEntry {
    std::string name;    // the object's resource name
    std::string picture; // relative to the page: "images/<scene>[/<sub-scene>]/<object>.png"
    std::wstring display_text;
    std::string key; // the text key of the display text
};

struct ObjectNamesSection {
    std::string title; // the scene, and "::" + the sub-scene for a sub-scene
    std::vector<ObjectNamesEntry> entries;
};

// The overview page of the sections (the editor's table of images, names and keys); false when it
// cannot be written.
bool write_object_names_html(const std::string& path, const std::vector<ObjectNamesSection>& sections);

class ObjectNamesReport {
public:
    // The display text of a text key (the skin's by default); empty when the skin has none.
    using TextSource = std::function<std::wstring(const std::string& key)>;
    explicit ObjectNamesReport(TextSource texts = {});

    // Walks "xml/levels/*.xml" and writes the pictures and the page below the folder; answers the
    // sections written (none: no page). Scene, sub-scene and object names that are not plain file
    // names are logged and skipped.
    std::vector<ObjectNamesSection> write(const std::string& folder = "object_names");

private:
    TextSource texts_;
};

} // namespace tovak::popcap_game::kr_engine
