#include "tovak/popcap/xml/DamagedFile.h"

#include "tovak/File.h"
#include "tovak/FilePlacement.h"
#include "tovak/LogChannel.h"

namespace tovak::popcap::xml {

bool keep_damaged_file(const std::string& file, const std::string& bytes, size_t offset, const std::string& description)
{
    if (auto s = logs::error().stream())
        s << "Error loading " << file << " error offset: " << offset << " error description: " << description
          << std::endl;
    if (!file_exists(file))
        return true; // inside a package: nothing writes over it
    const std::string copy = file + ".bad";
    File f;
    bool ok = f.open(copy, file_write | file_create | file_binary);
    if (ok) {
        ok = bytes.empty() || f.write(bytes.data(), static_cast<uint32_t>(bytes.size())) == bytes.size();
        ok = f.flush() && ok;
        ok = f.close() && ok;
    }
    if (auto s = logs::error().stream()) {
        if (ok)
            s << "The damaged file is kept as " << copy << std::endl;
        else
            s << "The damaged file could not be kept as " << copy << std::endl;
    }
    return ok;
}

void drop_unfinished(pugi::xml_document& doc, const pugi::xml_parse_result& result)
{
    if (result)
        return;
    // The reader makes an element when it meets its start tag, and an attribute before it reads
    // it; what it made last is the last node in document order, and its last attribute.
    pugi::xml_node last = doc;
    while (last.last_child())
        last = last.last_child();
    if (last.type() != pugi::node_element)
        return;
    if (result.status == pugi::status_bad_attribute && last.last_attribute())
        last.remove_attribute(last.last_attribute());
    else if (result.status == pugi::status_bad_start_element && !last.first_attribute() && last.parent())
        last.parent().remove_child(last); // its name may be cut short, and it holds nothing
}

} // namespace tovak::popcap::xml
