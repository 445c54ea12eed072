// XML property lists (<plist><dict><key>..</key><string|integer|real|true|false|dict|array>..)
// read into a small variant tree, and the integer table reader built on them: a dictionary of
// dictionaries whose values are text holding whole numbers.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class PlistValue {
public:
    enum class Type { None, String, Integer, Real, Bool, Dict, Array };
    using Dict = std::map<std::string, PlistValue>;
    using Array = std::vector<PlistValue>;

    PlistValue() = default;
    static PlistValue makeString(std::string s);
    static PlistValue makeInteger(int64_t v);
    static PlistValue makeReal(double v);
    static PlistValue makeBool(bool v);
    static PlistValue makeDict(Dict d);
    static PlistValue makeArray(Array a);

    Type type() const { return type_; }
    bool isNone() const { return type_ == Type::None; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }

    // Conversions never fail: text is read as a C number, numbers print as text, containers and
    // None give the fallback.
    std::string asString(const std::string& fallback = "") const;
    int64_t asInt(int64_t fallback = 0) const;
    double asDouble(double fallback = 0.0) const;
    bool asBool(bool fallback = false) const;

    // Empty containers for other types, so lookups chain safely.
    const Dict& dict() const;
    const Array& array() const;
    // The entry under `key` of a dictionary; None when absent or when this is no dictionary.
    const PlistValue& operator[](const std::string& key) const;
    bool has(const std::string& key) const;

private:
    Type type_ = Type::None;
    std::string text_;
    int64_t int_ = 0;
    double real_ = 0.0;
    bool bool_ = false;
    std::shared_ptr<Dict> dict_;
    std::shared_ptr<Array> array_;
};

// Larger files are refused: property lists here are small settings files.
inline constexpr std::size_t kMaxPlistBytes = 4u << 20;  // 4 MiB

// The root value of the document; None (and one log line naming `origin`) when the text is not a
// property list. `origin` only labels the log line.
PlistValue parsePlist(const std::string& text, const std::string& origin = "plist");
// Reads through FileUtils (relative paths resolve against the asset root). A missing or malformed
// file gives None and one log line.
PlistValue readPlistFile(const std::string& path);

// Record name -> key -> value.
using IntTable = std::map<std::string, std::map<std::string, int32_t>>;

// Reads the file afresh on every call, so an edited file shows at once. Each root entry that is a
// dictionary becomes a record; its scalar values are read as C decimals clamped to int32 (text
// that is no number reads 0). A missing or malformed file gives an empty table.
IntTable readIntTable(const std::string& path);
// One value, read afresh; a missing file, record or key reads 0.
int32_t readIntTableValue(const std::string& path, const std::string& record, const std::string& key);
// A lookup in a table already read; missing record or key reads 0.
int32_t intTableValue(const IntTable& table, const std::string& record, const std::string& key);

// C decimal prefix of `text` (strtol, base 10), clamped to int32; no digits reads 0.
int32_t parseDecimalInt32(const std::string& text);

}  // namespace eng
