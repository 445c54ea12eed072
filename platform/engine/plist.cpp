/*
 * Turns XML property list text into a tree of tagged values and reads integer tables out of such
 * trees. parsePlist checks the size, lets pugixml parse the text, then walks the elements
 * recursively; a refusal at any depth travels up as false and the whole document becomes None.
 * Readers of the finished tree meet no errors: wrong types and absent keys come back as fallbacks
 * or shared empty values. The table functions sit on top and flatten a dictionary of dictionaries
 * into int32 values, with 0 for whatever is absent.
 */
#include "engine/plist.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <pugixml.hpp>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace eng {

namespace {

// Nesting deeper than this is refused, so a hostile file cannot exhaust the stack.
constexpr int kMaxPlistDepth = 64;

// The accessors return references, so the fallback for a wrong type must outlive the call; one
// immutable static serves every caller.
const PlistValue::Dict& emptyDict() {
    static const PlistValue::Dict d;
    return d;
}

const PlistValue::Array& emptyArray() {
    static const PlistValue::Array a;
    return a;
}

const PlistValue& noneValue() {
    static const PlistValue v;
    return v;
}

bool readNode(const pugi::xml_node& node, int depth, PlistValue& out);

// Pairs each key element with the next value element; text and comments between them are skipped.
// The pending key is used up by its value, so a second value without a new key refuses the
// document. A repeated key keeps its last value.
bool readDict(const pugi::xml_node& node, int depth, PlistValue& out) {
    PlistValue::Dict dict;
    std::string key;
    bool haveKey = false;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (std::strcmp(child.name(), "key") == 0) {
            key = child.text().get();
            haveKey = true;
            continue;
        }
        if (!haveKey) return false;  // a value needs its key first
        PlistValue value;
        if (!readNode(child, depth + 1, value)) return false;
        dict[key] = std::move(value);
        haveKey = false;
    }
    // `out` is written only on success, so a refused dictionary leaves the caller's value as it
    // was.
    out = PlistValue::makeDict(std::move(dict));
    return true;
}

// The top element has depth 0 and each container passes depth + 1 to its children, so depth 64 is
// still read and depth 65 is refused. Scalars count too: a string inside 65 nested arrays is
// refused.
bool readNode(const pugi::xml_node& node, int depth, PlistValue& out) {
    if (depth > kMaxPlistDepth) return false;
    const char* name = node.name();
    if (std::strcmp(name, "dict") == 0) return readDict(node, depth, out);
    if (std::strcmp(name, "array") == 0) {
        PlistValue::Array arr;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            PlistValue value;
            if (!readNode(child, depth + 1, value)) return false;
            arr.push_back(std::move(value));
        }
        out = PlistValue::makeArray(std::move(arr));
        return true;
    }
    // Dates and data stay as the text in the file; neither is decoded here.
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0 ||
        std::strcmp(name, "data") == 0) {
        out = PlistValue::makeString(node.text().get());
        return true;
    }
    if (std::strcmp(name, "integer") == 0) {
        // strtoll reads 0 when there are no digits and saturates at the int64 limits, so a badly
        // written number does not refuse the document.
        out = PlistValue::makeInteger(std::strtoll(node.text().get(), nullptr, 10));
        return true;
    }
    if (std::strcmp(name, "real") == 0) {
        out = PlistValue::makeReal(std::strtod(node.text().get(), nullptr));
        return true;
    }
    if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        out = PlistValue::makeBool(name[0] == 't');
        return true;
    }
    // An unknown element name refuses the whole document, since each caller passes the false on.
    return false;
}

}  // namespace

PlistValue PlistValue::makeString(std::string s) {
    PlistValue v;
    v.type_ = Type::String;
    v.text_ = std::move(s);
    return v;
}

PlistValue PlistValue::makeInteger(int64_t i) {
    PlistValue v;
    v.type_ = Type::Integer;
    v.int_ = i;
    return v;
}

PlistValue PlistValue::makeReal(double d) {
    PlistValue v;
    v.type_ = Type::Real;
    v.real_ = d;
    return v;
}

PlistValue PlistValue::makeBool(bool b) {
    PlistValue v;
    v.type_ = Type::Bool;
    v.bool_ = b;
    return v;
}

// Copies of a value share one container through the shared_ptr. That works because the accessors
// hand it out as const only; a mutating accessor would change every copy.
PlistValue PlistValue::makeDict(Dict d) {
    PlistValue v;
    v.type_ = Type::Dict;
    v.dict_ = std::make_shared<Dict>(std::move(d));
    return v;
}

PlistValue PlistValue::makeArray(Array a) {
    PlistValue v;
    v.type_ = Type::Array;
    v.array_ = std::make_shared<Array>(std::move(a));
    return v;
}

// The fallback is for None and containers only: an empty string element returns empty text, not
// the fallback.
std::string PlistValue::asString(const std::string& fallback) const {
    // 64 bytes are ample: the longest int64 takes 20 characters and %g prints six significant
    // digits.
    char buf[64];
    switch (type_) {
        case Type::String: return text_;
        case Type::Integer: std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(int_)); return buf;
        case Type::Real: std::snprintf(buf, sizeof buf, "%g", real_); return buf;
        case Type::Bool: return bool_ ? "true" : "false";
        default: return fallback;
    }
}

int64_t PlistValue::asInt(int64_t fallback) const {
    switch (type_) {
        case Type::String: return std::strtoll(text_.c_str(), nullptr, 10);
        case Type::Integer: return int_;
        case Type::Real:
            if (!std::isfinite(real_)) return fallback;
            // Casting a double outside the int64 range is undefined, so the limits are tested
            // first. 9.2e18 lies just below 2^63 (about 9.223e18), hence 1e19 gives INT64_MAX,
            // while -2.9 passes both tests and truncates to -2.
            if (real_ >= 9.2e18) return INT64_MAX;
            if (real_ <= -9.2e18) return INT64_MIN;
            return static_cast<int64_t>(real_);
        case Type::Bool: return bool_ ? 1 : 0;
        default: return fallback;
    }
}

double PlistValue::asDouble(double fallback) const {
    switch (type_) {
        case Type::String: return std::strtod(text_.c_str(), nullptr);
        case Type::Integer: return static_cast<double>(int_);
        case Type::Real: return real_;
        case Type::Bool: return bool_ ? 1.0 : 0.0;
        default: return fallback;
    }
}

bool PlistValue::asBool(bool fallback) const {
    switch (type_) {
        // Only these two exact spellings count as words; other text is true when its leading
        // number is not zero, so "2" is true and "yes" is false.
        case Type::String: return text_ == "true" || text_ == "YES" || std::strtol(text_.c_str(), nullptr, 10) != 0;
        case Type::Integer: return int_ != 0;
        case Type::Real: return real_ != 0.0;
        case Type::Bool: return bool_;
        default: return fallback;
    }
}

const PlistValue::Dict& PlistValue::dict() const { return type_ == Type::Dict ? *dict_ : emptyDict(); }

const PlistValue::Array& PlistValue::array() const { return type_ == Type::Array ? *array_ : emptyArray(); }

// An absent key yields the shared None, whose own dict() is empty, so root["a"]["b"] is None even
// without "a". A found entry is a reference into this dictionary and must not outlive the values
// sharing it.
const PlistValue& PlistValue::operator[](const std::string& key) const {
    const Dict& d = dict();
    auto it = d.find(key);
    return it == d.end() ? noneValue() : it->second;
}

bool PlistValue::has(const std::string& key) const { return dict().count(key) != 0; }

PlistValue parsePlist(const std::string& text, const std::string& origin) {
    if (text.size() > kMaxPlistBytes) {
        log("plist: %s is too large (%zu bytes)", origin.c_str(), text.size());
        return {};
    }
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        log("plist: cannot parse %s: %s", origin.c_str(), parsed.description());
        return {};
    }
    pugi::xml_node root = doc.child("plist");
    // Accepts a bare top element without the plist wrapper as well; the loop below steps over
    // comments and text to the first element.
    pugi::xml_node top = root ? root.first_child() : doc.document_element();
    while (top && top.type() != pugi::node_element) top = top.next_sibling();
    PlistValue value;
    if (!top || !readNode(top, 0, value)) {
        log("plist: %s is not a property list", origin.c_str());
        return {};
    }
    return value;
}

PlistValue readPlistFile(const std::string& path) {
    std::optional<std::string> text = FileUtils::getStringFromFile(path);
    if (!text) {
        log("plist: cannot read %s", path.c_str());
        return {};
    }
    return parsePlist(*text, path);
}

// Where long has 64 bits, "3000000000" fits and is clamped here to 2147483647; where it has 32,
// strtol has already saturated to the same number.
int32_t parseDecimalInt32(const std::string& text) {
    long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

IntTable readIntTable(const std::string& path) {
    IntTable table;
    // Kept in a named variable because dict() returns a reference into it, which the loop needs
    // alive.
    PlistValue root = readPlistFile(path);
    for (const auto& [recordName, record] : root.dict()) {
        if (!record.isDict()) continue;
        // Creates the record even when none of its values are scalars, so it appears in the table
        // as empty.
        auto& out = table[recordName];
        for (const auto& [key, value] : record.dict()) {
            if (value.isDict() || value.isArray()) continue;
            // Going through text gives all scalar types one rule: the string "12abc" reads 12 and
            // the real 2.75 reads 2.
            out[key] = parseDecimalInt32(value.asString());
        }
    }
    return table;
}

// Uses find because the table is const and a lookup must not add records. A stored 0 and an absent
// key look the same to the caller.
int32_t intTableValue(const IntTable& table, const std::string& record, const std::string& key) {
    auto r = table.find(record);
    if (r == table.end()) return 0;
    auto k = r->second.find(key);
    return k == r->second.end() ? 0 : k->second;
}

// Parses the whole file for one value; for several lookups, read the table once and use
// intTableValue.
int32_t readIntTableValue(const std::string& path, const std::string& record, const std::string& key) {
    return intTableValue(readIntTable(path), record, key);
}

}  // namespace eng
