#pragma once
// Configuration stores: text attributes grouped by element path, read from and written to a small
// XML file. Keys have the form path + "/@" + name ("app/@dt", "options/@sfx_volume").
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tovak::popcap {

class BasicConfigValue;

// One attribute's text with its conversions.
class ConfigAttribute {
public:
    ConfigAttribute() = default;
    explicit ConfigAttribute(std::string text) : text_(std::move(text)) {}

    explicit operator bool() const;         // exactly "true" or "1"
    explicit operator int() const;          // raises "Cannot convert value to Int"
    explicit operator unsigned int() const; // "-1" gives 4294967295; raises "Cannot convert value to UInt"
    explicit operator float() const;        // raises "Cannot convert value to float"

    ConfigAttribute& operator=(bool v);
    ConfigAttribute& operator=(int v);
    ConfigAttribute& operator=(unsigned int v);
    ConfigAttribute& operator=(float v);
    ConfigAttribute& operator=(const std::string& v);

    const std::string& text() const { return text_; }

private:
    std::string text_;
};

class Configuration {
public:
    using AttributeList = std::vector<std::pair<std::string, ConfigAttribute>>;

    // Replaces the attributes with the file's; false when it cannot be read (the store is then empty).
    // A file that is there and cannot be opened is reported (report_failed_read) and, until it is
    // read, never written over.
    bool load(const std::string& file_name);
    // Writes every attribute through a temporary file; false when the file could not be written,
    // or is one that could not be read (nothing is written then). A read-only store writes nothing
    // and answers true.
    bool save(const std::string& file_name) const;

    bool exists(const std::string& key) const;
    const ConfigAttribute* find_attribute(const std::string& key) const;
    void add_attribute(const std::string& key, const std::string& text);

    bool get_bool(const std::string& key, bool fallback) const;
    int get_int(const std::string& key, int fallback) const;
    unsigned int get_uint(const std::string& key, unsigned int fallback) const;
    float get_float(const std::string& key, float fallback) const;
    std::string get_string(const std::string& key, const std::string& fallback) const;

    void set_bool(const std::string& key, bool v);
    void set_int(const std::string& key, int v);
    void set_uint(const std::string& key, unsigned int v);
    void set_float(const std::string& key, float v);
    void set_string(const std::string& key, const std::string& v);

    void add_value(BasicConfigValue* value) { values_.push_back(value); }
    bool load_values(); // true when a value added a missing key

    void set_read_only(bool on) { read_only_ = on; }
    bool read_only() const { return read_only_; }
    const std::map<std::string, AttributeList>& attributes() const { return attributes_; }

    // Splits "path/@name" at the last "@": the path loses the character before it.
    static std::pair<std::string, std::string> split_key(const std::string& key);

private:
    ConfigAttribute* find(const std::string& key);
    template <class T>
    void set(const std::string& key, T v);

    std::vector<BasicConfigValue*> values_;
    std::map<std::string, AttributeList> attributes_;
    std::set<std::string> unreadable_; // files that are there and could not be read
    bool read_only_ = false;
};

Configuration& application_configuration();
Configuration& user_configuration();

} // namespace tovak::popcap
