#include "resources/NamedProperties.h"

#include "resources/resources_local.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <cstdlib>
#include <string>

namespace tovak::popcap_game {

namespace {

constexpr uint32_t record_version = 0;
constexpr int32_t pointer_version = 1;
constexpr uint32_t min_pair_bytes = 8; // two empty strings

// The record after its version word.
void read_body(io::IStream& in, NamedProperties& record)
{
    read_name(in, record.name);
    record.values.clear();
    uint32_t count = 0;
    in.read_u32_le(count);
    if (!in.good() || !resources::detail::count_fits(in, count, min_pair_bytes))
        return;
    for (; count > 0; --count) {
        BasicStrDup key;
        read_name(in, key);
        if (!in.good())
            return;
        BasicStrDup value;
        read_name(in, value);
        if (!in.good())
            return;
        record.values[key] = value;
    }
}

} // namespace

void write_named_properties(io::OStream& out, const NamedProperties& record)
{
    out.write_u32_le(record_version);
    out.write_string(record.name.c_str());
    out.write_u32_le(static_cast<uint32_t>(record.values.size()));
    for (const auto& [key, value] : record.values) {
        if (!out.good())
            return;
        out.write_string(key.c_str());
        out.write_string(value.c_str());
    }
}

void read_named_properties(io::IStream& in, NamedProperties& record)
{
    uint32_t version = 0;
    in.read_u32_le(version);
    read_body(in, record);
}

void write_named_properties_ptr(io::OStream& out, const std::shared_ptr<NamedProperties>& record)
{
    out.write_i32_le(pointer_version);
    out.write_bool(record != nullptr);
    if (record)
        write_named_properties(out, *record);
}

void read_named_properties_ptr(io::IStream& in, std::shared_ptr<NamedProperties>& record)
{
    record.reset();
    int32_t version = 0;
    in.read_i32_le(version);
    if (!in.good())
        return;
    if (version >= pointer_version) {
        uint8_t present = 0;
        in.read_u8(present);
        if (!in.good() || present == 0)
            return;
        record = std::make_shared<NamedProperties>();
        read_named_properties(in, *record);
        return;
    }
    // A bare record: the word just read was its own version, so its body follows.
    record = std::make_shared<NamedProperties>();
    read_body(in, *record);
}

void read_name(io::IStream& in, BasicStrDup& target)
{
    std::string text;
    in.read_string(text);
    if (in.good())
        target = BasicStrDup(text);
}

void NamedProperties::set_text(const BasicStrDup& key, const std::string& text)
{
    values[key] = BasicStrDup(text.c_str(), text.size());
}

void NamedProperties::add_text(const BasicStrDup& key, const std::string& text)
{
    value_slot(key) = BasicStrDup(text.c_str(), text.size());
}

void NamedProperties::set_bool(const BasicStrDup& key, bool value) { set_text(key, format_bool(value)); }

bool NamedProperties::get_text(const BasicStrDup& key, std::string& out) const
{
    auto found = values.find(key);
    if (found == values.end())
        return false;
    parse_text(found->second, out);
    return true;
}

bool NamedProperties::get_bool(const BasicStrDup& key, bool& out) const
{
    auto found = values.find(key);
    if (found == values.end())
        return false;
    parse_bool(found->second, out);
    return true;
}

bool NamedProperties::get_int(const BasicStrDup& key, int& out) const
{
    auto found = values.find(key);
    if (found == values.end())
        return false;
    out = std::atoi(found->second.c_str());
    return true;
}

bool NamedProperties::get_float(const BasicStrDup& key, float& out) const
{
    auto found = values.find(key);
    if (found == values.end())
        return false;
    parse_float(found->second, out);
    return true;
}

void NamedProperties::parse_text(const BasicStrDup& value, std::string& out) { out = value.str(); }
void NamedProperties::parse_bool(const BasicStrDup& value, bool& out) { out = std::string(value.c_str()) == "true"; }
void NamedProperties::parse_float(const BasicStrDup& value, float& out) { out = float(std::atof(value.c_str())); }
std::string NamedProperties::format_bool(bool value) { return value ? "true" : "false"; }

} // namespace tovak::popcap_game
