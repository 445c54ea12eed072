/*
 * Parses JSON text into a tree and hands out light views of its nodes. JsonDocument::parse()
 * checks size, then nesting, then runs the parser, and turns each failure into an error message
 * with an absent root. Each JsonValue pairs a shared owner of the whole tree with a raw pointer to
 * one node, and at(), get() and members() pass that owner on. The typed getters test the node's
 * type first, so the library's own throwing conversions are not reached with a wrong type.
 */
#include "engine/json_reader.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace eng {

namespace {
// Keeps the document's member order, which asset readers may depend on.
using Json = nlohmann::ordered_json;

const Json* node(const void* p) { return static_cast<const Json*>(p); }

// Finds nesting beyond the limit without recursion. Brackets inside strings do not count; for
// malformed text the count may be off, but the parser rejects such text anyway.
bool nestingWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character too, so the quote in \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 2, "[[1]]" passes and the third bracket of "[[[" fails at once.
            if (++depth > maxDepth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The depth stops at zero; if stray closers could make it negative, later openers
            // would get past the limit.
            --depth;
        }
    }
    return true;
}
}  // namespace

JsonValue::Type JsonValue::type() const {
    if (!node_) return Type::Absent;
    switch (node(node_)->type()) {
        case Json::value_t::null: return Type::Null;
        case Json::value_t::boolean: return Type::Bool;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return Type::Number;
        case Json::value_t::string: return Type::String;
        case Json::value_t::array: return Type::Array;
        case Json::value_t::object: return Type::Object;
        default: return Type::Absent;
    }
}

bool JsonValue::isInt() const {
    if (!node_) return false;
    const Json& j = *node(node_);
    // Unsigned numbers go first because is_number_integer() holds for them as well; read as int64,
    // 18446744073709551615 would turn into -1 and seem to fit.
    if (j.is_number_unsigned()) return j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    if (j.is_number_integer()) {
        int64_t v = j.get<int64_t>();
        return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
    }
    return false;
}

bool JsonValue::getBool(bool fallback) const { return isBool() ? node(node_)->get<bool>() : fallback; }

int32_t JsonValue::getInt(int32_t fallback) const {
    if (!isInt()) return fallback;
    const Json& j = *node(node_);
    // isInt() has already bounded the value, so neither cast can change it.
    return static_cast<int32_t>(j.is_number_unsigned() ? static_cast<int64_t>(j.get<uint64_t>()) : j.get<int64_t>());
}

double JsonValue::getDouble(double fallback) const { return isNumber() ? node(node_)->get<double>() : fallback; }

std::string JsonValue::getString(const std::string& fallback) const {
    return isString() ? node(node_)->get_ref<const std::string&>() : fallback;
}

std::size_t JsonValue::size() const {
    if (!node_) return 0;
    const Json& j = *node(node_);
    return (j.is_array() || j.is_object()) ? j.size() : 0;
}

JsonValue JsonValue::at(std::size_t index) const {
    if (!isArray() || index >= node(node_)->size()) return {};
    // The pointer stays valid because the tree is const after parsing and the view shares its
    // ownership.
    return JsonValue(doc_, &(*node(node_))[index]);
}

JsonValue JsonValue::get(const std::string& key) const {
    if (!isObject()) return {};
    const Json& j = *node(node_);
    auto it = j.find(key);
    if (it == j.end()) return {};
    return JsonValue(doc_, &*it);
}

std::vector<std::pair<std::string, JsonValue>> JsonValue::members() const {
    std::vector<std::pair<std::string, JsonValue>> out;
    if (!isObject()) return out;
    // `value` refers to the node inside the tree, not to a copy, so its address may be kept in the
    // view.
    for (const auto& [key, value] : node(node_)->items()) out.emplace_back(key, JsonValue(doc_, &value));
    return out;
}

JsonDocument JsonDocument::parse(std::string_view text, const JsonLimits& limits) {
    JsonDocument doc;
    // Comes before the nesting scan, so the scan never walks more than maxBytes; text of exactly
    // that size is accepted.
    if (text.size() > limits.maxBytes) {
        doc.error_ = "input of " + std::to_string(text.size()) + " bytes exceeds the cap of " +
                     std::to_string(limits.maxBytes);
        return doc;
    }
    if (!nestingWithin(text, limits.maxDepth)) {
        doc.error_ = "nesting deeper than " + std::to_string(limits.maxDepth);
        return doc;
    }
    try {
        auto tree = std::make_shared<const Json>(Json::parse(text.begin(), text.end()));
        // Taken before the move below, which leaves `tree` empty.
        const void* rootNode = tree.get();
        doc.root_ = JsonValue(std::move(tree), rootNode);
    } catch (const nlohmann::json::parse_error& e) {
        // This handler must precede the general one, since parse_error derives from std::exception
        // and only it carries the byte position.
        doc.error_ = "syntax error at byte " + std::to_string(e.byte);
    } catch (const std::exception& e) {
        doc.error_ = std::string("parse failed: ") + e.what();
    }
    return doc;
}

JsonDocument JsonDocument::parseFile(const std::string& path, const JsonLimits& limits) {
    std::optional<std::string> text = FileUtils::getStringFromFile(path);
    if (!text) {
        JsonDocument doc;
        doc.error_ = "cannot read the file";
        log("JsonReader: %s: %s", path.c_str(), doc.error_.c_str());
        return doc;
    }
    // Text that was read but is empty gets here and fails as a syntax error, unlike a failed read.
    JsonDocument doc = parse(*text, limits);
    if (doc.hasError()) log("JsonReader: %s: %s", path.c_str(), doc.error_.c_str());
    return doc;
}

}  // namespace eng
