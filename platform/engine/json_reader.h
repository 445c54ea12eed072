// The engine's small JSON reader, for the save file, text from the cloud and our asset formats.
//
// Input is treated as hostile: parsing never throws or asserts, and an error is a flag plus a
// short message. Reads never fail either: asking a value for the wrong type, a missing member or
// an index out of range gives the caller's default, so a member of the wrong type reads as if it
// were absent. Limits: input above `maxBytes` and nesting deeper than `maxDepth` are parse errors
// (the depth is checked by a scan before parsing, so hostile nesting never reaches the parser).
//
// Numbers: isInt() holds only for a number written without fraction or exponent whose value
// fits int32 ("5", "-2147483648"); "5.0", "1e2", "3.5", "2147483648" and "1e300" are numbers
// but not int32. getDouble() reads any number.
//
// parse() logs nothing, since its caller knows what the text was and whether a bad one is worth
// a line; parseFile() logs one line naming the file.
//
// Values are read-only views that keep their document alive, so they may outlive it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

struct JsonLimits {
    // Outside text (save file, cloud text) is small; larger inputs are refused unread.
    static constexpr std::size_t kDefaultMaxBytes = 64 * 1024;
    // Our own asset files (layouts, skeletons) may be large.
    static constexpr std::size_t kAssetMaxBytes = 16 * 1024 * 1024;
    static constexpr int kDefaultMaxDepth = 32;

    std::size_t maxBytes = kDefaultMaxBytes;
    int maxDepth = kDefaultMaxDepth;  // the root object or array is depth 1
};

class JsonValue {
public:
    enum class Type { Absent, Null, Bool, Number, String, Array, Object };

    JsonValue() = default;  // absent

    Type type() const;
    bool isAbsent() const { return node_ == nullptr; }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isNumber() const { return type() == Type::Number; }
    bool isInt() const;  // an int32, see above
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }

    bool getBool(bool fallback = false) const;
    int32_t getInt(int32_t fallback = 0) const;
    double getDouble(double fallback = 0.0) const;
    std::string getString(const std::string& fallback = {}) const;

    // Elements of an array or members of an object; 0 for anything else.
    std::size_t size() const;
    // An element of an array; absent when out of range or not an array.
    JsonValue at(std::size_t index) const;
    // A member of an object; absent when missing or not an object. With duplicate keys the last
    // one counts.
    JsonValue get(const std::string& key) const;
    bool has(const std::string& key) const { return !get(key).isAbsent(); }
    // Members of an object in document order; empty for anything else.
    std::vector<std::pair<std::string, JsonValue>> members() const;

    // Shorthands for get(key).getX(fallback).
    bool getBool(const std::string& key, bool fallback) const { return get(key).getBool(fallback); }
    int32_t getInt(const std::string& key, int32_t fallback) const { return get(key).getInt(fallback); }
    double getDouble(const std::string& key, double fallback) const { return get(key).getDouble(fallback); }
    std::string getString(const std::string& key, const std::string& fallback) const {
        return get(key).getString(fallback);
    }

private:
    friend class JsonDocument;
    JsonValue(std::shared_ptr<const void> doc, const void* node) : doc_(std::move(doc)), node_(node) {}

    std::shared_ptr<const void> doc_;  // keeps the parsed tree alive
    const void* node_ = nullptr;       // a node of that tree
};

class JsonDocument {
public:
    // Never throws. On failure hasError() is set, error() says why, and the root is absent.
    static JsonDocument parse(std::string_view text, const JsonLimits& limits = {});
    // Reads a file through FileUtils (relative paths from the asset root) with the asset cap.
    static JsonDocument parseFile(const std::string& path,
                                  const JsonLimits& limits = {JsonLimits::kAssetMaxBytes,
                                                              JsonLimits::kDefaultMaxDepth});

    bool hasError() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    JsonValue root() const { return root_; }
    bool isObject() const { return root_.isObject(); }

private:
    JsonValue root_;
    std::string error_;
};

}  // namespace eng
