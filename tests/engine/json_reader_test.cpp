/*
 * Pins down how the JSON reader treats good, broken and oversized input. Text goes through
 * JsonDocument::parse, and the checks then read the root value with typed getters that take a
 * default. A failed parse leaves an absent root that still answers those getters with the default.
 * Two parameterized suites run tables of inputs through one body each: texts that must be refused,
 * and numbers around the edges of int32. The parsing tests work on strings alone; just the file
 * test at the end uses the engine fixture, for its writable directory and log.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <string>

#include "engine/json_reader.h"
#include "support/engine_test.h"

namespace {

using eng::JsonDocument;
using eng::JsonLimits;
using eng::JsonValue;

// Built by append: GCC 12 at -O3 warns falsely (-Wrestrict) on `"x" + std::string(n, c)`.
std::string nested(int depth, const std::string& inner = "") {
    // The inner text sits at the deepest level: nested(2, "1") gives [[1]]. Opening and closing
    // counts must match, or a depth test would fail for lack of balance instead.
    std::string s(static_cast<std::size_t>(depth), '[');
    s.append(inner).append(static_cast<std::size_t>(depth), ']');
    return s;
}

// A JSON string literal of `bytes` bytes in all, quotes included.
std::string quoted(std::size_t bytes) {
    // Needs at least 2 bytes to give a closed literal; front() and back() are undefined on an
    // empty string. quoted(4) puts two letters between the quotes.
    std::string s(bytes, 'a');
    s.front() = s.back() = '"';
    return s;
}

TEST(JsonReaderTest, ReadsTheSaveFileShape) {
    JsonDocument doc = JsonDocument::parse(R"({"maxlevel":12,"tool1":-1,"hatlist":"0010,","x":true})");
    ASSERT_FALSE(doc.hasError());
    EXPECT_TRUE(doc.isObject());
    JsonValue root = doc.root();
    EXPECT_TRUE(root.has("maxlevel"));
    EXPECT_FALSE(root.has("money"));
    EXPECT_EQ(root.getInt("maxlevel", 1), 12);
    EXPECT_EQ(root.getInt("tool1", 0), -1);
    EXPECT_EQ(root.getInt("money", 7), 7);
    EXPECT_EQ(root.getString("hatlist", ""), "0010,");
    EXPECT_TRUE(root.getBool("x", false));
}

struct HostileCase {
    const char* label;
    // A std::string because some inputs hold NUL bytes, which would end a C string early.
    std::string text;
};

class JsonHostileTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(JsonHostileTest, IsAParseErrorWithAnAbsentRoot) {
    JsonDocument doc = JsonDocument::parse(GetParam().text);
    EXPECT_TRUE(doc.hasError());
    EXPECT_FALSE(doc.error().empty());
    EXPECT_TRUE(doc.root().isAbsent());
    EXPECT_FALSE(doc.isObject());
    // Reading from the root of a failed parse must still work and hand back the caller's default.
    EXPECT_EQ(doc.root().getInt("maxlevel", 3), 3);
}

// Inputs with a NUL are built with an explicit length, because the std::string constructor for C
// strings stops at the first zero byte. "deep inside an object" reaches 41 levels, one object
// around 40 arrays, in balanced text. The 100000 braces exceed both the depth limit of 32 and the
// cap of 65536 bytes, so either check may refuse them.
INSTANTIATE_TEST_SUITE_P(
    Inputs, JsonHostileTest,
    ::testing::Values(
        HostileCase{"empty", ""}, HostileCase{"blank", " \n\t"},
        HostileCase{"truncated object", R"({"maxlevel":1,"money")"},
        HostileCase{"truncated string", R"({"hatlist":"00)"},
        HostileCase{"trailing garbage", R"({"a":1}x)"},
        HostileCase{"two roots", R"({} {})"},
        HostileCase{"random bytes", std::string("\x93\x01\xfe{\"\x7f\x80]", 8)},
        HostileCase{"NUL between members", std::string("{\"a\":1,\0\"b\":2}", 15)},
        HostileCase{"NUL inside a string", std::string("{\"a\":\"x\0y\"}", 11)},
        HostileCase{"invalid UTF-8 in a string", "{\"a\":\"\xc3\x28\"}"},
        HostileCase{"overlong UTF-8 encoding", "{\"a\":\"\xc0\xaf\"}"},
        HostileCase{"lone surrogate escape", R"({"a":"\ud800"})"},
        HostileCase{"nesting of 33 arrays", nested(33)},
        HostileCase{"deep nesting, unbalanced", std::string(100000, '{')},
        HostileCase{"deep inside an object", std::string("{\"a\":").append(nested(40, "1")).append("}")},
        HostileCase{"over the 64 KB cap", quoted(64 * 1024 + 1)},
        HostileCase{"comment", "{/*c*/}"}, HostileCase{"single quotes", "{'a':1}"},
        HostileCase{"number beyond double", "[1e400]"},
        HostileCase{"NaN", "[NaN]"}, HostileCase{"leading plus", "[+1]"}),
    [](const auto& info) {
        std::string name;
        // gtest accepts only letters, digits and underscores here and needs unique names, so "two
        // roots" becomes two_roots; new labels must still differ after this replacement. The cast
        // is needed because std::isalnum is undefined for a negative char.
        for (char c : std::string(info.param.label)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// Tries both sides of each limit: 32 levels pass and 33 fail, 65536 bytes pass and 65537 fail. The
// byte count includes the two quotes. The exact error texts are part of what is checked.
TEST(JsonReaderTest, LimitsAreInclusive) {
    EXPECT_FALSE(JsonDocument::parse(nested(32)).hasError());
    EXPECT_EQ(JsonDocument::parse(nested(33)).error(), "nesting deeper than 32");
    const std::string atCap = quoted(64 * 1024);
    EXPECT_FALSE(JsonDocument::parse(atCap).hasError());
    EXPECT_EQ(JsonDocument::parse(quoted(64 * 1024 + 1)).error(), "input of 65537 bytes exceeds the cap of 65536");
}

TEST(JsonReaderTest, BracketsInsideStringsDoNotCountAsNesting) {
    // The 100 brackets would break the depth limit of 32 if they were counted. The escaped quote
    // after them must not end the string either, or the brace that follows would be taken for
    // structure.
    JsonDocument doc = JsonDocument::parse(std::string(R"({"s":")").append(100, '[').append(R"(\"{"})"));
    ASSERT_FALSE(doc.hasError()) << doc.error();
    // 100 brackets, one unescaped quote and one brace make 102; the backslash is not part of the
    // value.
    EXPECT_EQ(doc.root().getString("s", "").size(), 102u);
}

TEST(JsonReaderTest, ALargerCapAndDepthCanBeAskedFor) {
    const std::string big = quoted(100 * 1024);
    EXPECT_TRUE(JsonDocument::parse(big).hasError());
    // The limits are byte cap first, then depth. 102400 bytes fail under the default cap of 65536
    // but pass under the asset cap with the depth still at 32; the next line raises the depth
    // alone.
    EXPECT_FALSE(JsonDocument::parse(big, {JsonLimits::kAssetMaxBytes, 32}).hasError());
    EXPECT_FALSE(JsonDocument::parse(nested(40), {JsonLimits::kDefaultMaxBytes, 64}).hasError());
}

TEST(JsonReaderTest, RandomBytesNeverCrash) {
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 64);
    const std::string alphabet = "{}[]\":,0123456789-.eE truefalsn\\u";
    for (int i = 0; i < 2000; ++i) {
        std::string text;
        int n = length(gen);
        for (int k = 0; k < n; ++k) {
            int b = byte(gen);
            // Odd bytes pick a JSON character and even ones go in raw, so the text is about half
            // plausible syntax. The alphabet has 33 characters, an odd count, so odd bytes reach
            // even indexes too: 35 % 33 is 2. With an even count, half the alphabet would never be
            // picked.
            text += (b & 1) ? alphabet[static_cast<std::size_t>(b) % alphabet.size()] : static_cast<char>(b);
        }
        JsonDocument doc = JsonDocument::parse(text);
        // Some random texts may be valid JSON, so the test asks only that error and absent root go
        // together.
        EXPECT_EQ(doc.hasError(), doc.root().isAbsent());
        (void)doc.root().getInt("a", 0);
    }
}

struct NumberCase {
    const char* text;
    bool isInt;
    // No accepted input equals -7, so getting it back proves that the default was used.
    int32_t value;  // getInt(-7)
};

class JsonNumberTest : public ::testing::TestWithParam<NumberCase> {};

// A number outside int32 is still valid JSON: the parse succeeds and isNumber() holds, while
// isInt() is false and getInt() gives the default.
TEST_P(JsonNumberTest, IsRangeCheckedBeforeTheInt32Conversion) {
    const NumberCase& c = GetParam();
    JsonDocument doc = JsonDocument::parse(std::string("{\"n\":").append(c.text).append("}"));
    ASSERT_FALSE(doc.hasError()) << c.text;
    JsonValue n = doc.root().get("n");
    EXPECT_TRUE(n.isNumber()) << c.text;
    EXPECT_EQ(n.isInt(), c.isInt) << c.text;
    EXPECT_EQ(n.getInt(-7), c.value) << c.text;
}

// Both int32 limits are accepted and their outer neighbours refused. A plain cast to 32 bits would
// turn 4294967296 into 0 and 18446744073709551615 into -1. 5.0 and 1e2 are whole in value but
// count as non-integers because of how they are written.
INSTANTIATE_TEST_SUITE_P(Numbers, JsonNumberTest,
                         ::testing::Values(NumberCase{"0", true, 0}, NumberCase{"-1", true, -1},
                                           NumberCase{"2147483647", true, 2147483647},
                                           NumberCase{"-2147483648", true, INT32_MIN},
                                           NumberCase{"2147483648", false, -7},
                                           NumberCase{"-2147483649", false, -7},
                                           NumberCase{"4294967296", false, -7},
                                           NumberCase{"18446744073709551615", false, -7},
                                           NumberCase{"99999999999999999999999", false, -7},
                                           NumberCase{"1e300", false, -7}, NumberCase{"-1e300", false, -7},
                                           NumberCase{"3.5", false, -7},
                                           NumberCase{"5.0", false, -7}, NumberCase{"1e2", false, -7}));

TEST(JsonReaderTest, AWrongTypeReadsAsAbsentAndGivesTheDefault) {
    JsonDocument doc = JsonDocument::parse(
        R"({"i":5,"s":"5","b":true,"z":null,"a":[1],"o":{"k":1}})");
    ASSERT_FALSE(doc.hasError());
    JsonValue r = doc.root();
    // Each key list leaves out the one member whose type fits the getter, so nothing is converted:
    // "5" is not read as a number, nor 5 as a string or a bool.
    for (const char* key : {"s", "b", "z", "a", "o"}) EXPECT_EQ(r.getInt(key, 9), 9) << key;
    for (const char* key : {"i", "b", "z", "a", "o"}) EXPECT_EQ(r.getString(key, "d"), "d") << key;
    for (const char* key : {"i", "s", "z", "a", "o"}) EXPECT_FALSE(r.getBool(key, false)) << key;
    EXPECT_EQ(r.getDouble("s", 1.5), 1.5);
    // Stepping into a value of the wrong kind gives an absent value, so lookups can be chained
    // without a check at each step.
    EXPECT_TRUE(r.get("i").get("x").isAbsent());
    EXPECT_TRUE(r.get("o").at(0).isAbsent());
    EXPECT_EQ(r.get("s").size(), 0u);
    EXPECT_TRUE(r.get("z").isNull());
    // A null that is present and a missing key are different states, though the getters return the
    // default for both.
    EXPECT_FALSE(r.get("missing").isNull());
}

TEST(JsonReaderTest, ARootThatIsNotAnObjectParsesButIsNotAnObject) {
    for (const char* text : {"[1,2]", "5", "\"s\"", "null"}) {
        JsonDocument doc = JsonDocument::parse(text);
        EXPECT_FALSE(doc.hasError()) << text;
        EXPECT_FALSE(doc.isObject()) << text;
        EXPECT_FALSE(doc.root().has("a")) << text;
    }
}

TEST(JsonReaderTest, ArraysAndObjectsCanBeWalked) {
    JsonDocument doc = JsonDocument::parse(R"({"z":1,"a":[10,"x",{"k":true}],"m":2})");
    JsonValue r = doc.root();
    std::vector<std::string> keys;
    for (const auto& [key, value] : r.members()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m"}));  // document order
    JsonValue a = r.get("a");
    ASSERT_TRUE(a.isArray());
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a.at(0).getInt(), 10);
    EXPECT_EQ(a.at(1).getString(), "x");
    EXPECT_TRUE(a.at(2).getBool("k", false));
    // An index one past the end gives an absent value and is not an error.
    EXPECT_TRUE(a.at(3).isAbsent());
    EXPECT_EQ(r.size(), 3u);
}

TEST(JsonReaderTest, StringsKeepEscapesUnicodeAndEscapedNul) {
    JsonDocument doc = JsonDocument::parse(R"({"s":"a\n\"b\u00e9\u0000c","u":"日本"})");
    ASSERT_FALSE(doc.hasError()) << doc.error();
    EXPECT_EQ(doc.root().getString("s", ""), std::string("a\n\"b\xc3\xa9\0c", 8));
    EXPECT_EQ(doc.root().getString("u", ""), "日本");
}

TEST(JsonReaderTest, TheLastOfDuplicateKeysCounts) {
    EXPECT_EQ(JsonDocument::parse(R"({"a":1,"a":2})").root().getInt("a", 0), 2);
}

TEST(JsonReaderTest, ValuesOutliveTheirDocument) {
    JsonValue kept;
    {
        JsonDocument doc = JsonDocument::parse(R"({"a":{"b":"deep"}})");
        // The document is destroyed at the end of this block, so the nested value must keep its
        // data readable without it.
        kept = doc.root().get("a");
    }
    EXPECT_EQ(kept.getString("b", ""), "deep");
}

class JsonFileTest : public test::EngineTest {};

TEST_F(JsonFileTest, ParseFileReadsAssetsAndLogsOneLineForABadFile) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is parsed.
    std::ofstream(writableDir() / "ok.json") << R"({"a":1})";
    std::ofstream(writableDir() / "bad.json") << R"({"a":)";
    EXPECT_EQ(JsonDocument::parseFile((writableDir() / "ok.json").string()).root().getInt("a", 0), 1);
    EXPECT_TRUE(JsonDocument::parseFile((writableDir() / "bad.json").string()).hasError());
    EXPECT_TRUE(JsonDocument::parseFile((writableDir() / "none.json").string()).hasError());
    // Three reads give two lines in total, which fits one for the broken file, one for the missing
    // file and none for ok.json.
    EXPECT_EQ(eng::Log::lines().size(), 2u);
    EXPECT_TRUE(eng::Log::containsSubstring("bad.json: syntax error at byte"));
}

}  // namespace
