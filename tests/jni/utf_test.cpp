/*
 * Checks the two text conversions of the JNI helper against tables of valid and broken input,
 * where broken parts turn into U+FFFD and the text around them is kept.
 */
#include <gtest/gtest.h>

#include <string>

#include "jni/jni_helper.h"

namespace {

// The first test converts utf8 and expects utf16; the second reads the same fields the other way
// round.
struct Utf8Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

// A broken sequence gives one replacement however long it is: the four bytes F4 90 80 80 become a
// single U+FFFD.
TEST(Utf, Utf8ToUtf16) {
    const Utf8Case cases[] = {
        {"ascii", "abc", u"abc"},
        {"two and three bytes", "\xC3\xB1\xE2\x82\xAC", u"\u00F1\u20AC"},
        {"four bytes become a surrogate pair", "\xF0\x9D\x84\x9E", u"\U0001D11E"},
        {"stray continuation byte", "a\x80z", u"a\uFFFDz"},
        {"truncated sequence at the end", "a\xE2\x82", u"a\uFFFD"},
        {"sequence broken by ascii", "\xE2\x82z", u"\uFFFDz"},
        {"overlong form", "\xC0\xAF", u"\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"beyond the last code point", "\xF4\x90\x80\x80", u"\uFFFD"},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(jni::utf8ToUtf16(c.utf8), c.utf16);
    }
}

// Lone surrogates are built from numbers because a string literal cannot name them. They come out
// as EF BF BD, the UTF-8 form of U+FFFD.
TEST(Utf, Utf16ToUtf8) {
    const Utf8Case cases[] = {
        {"basic plane", "a\xC3\xB1\xE2\x82\xAC", u"a\u00F1\u20AC"},
        {"surrogate pair becomes four bytes", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"lone high surrogate", "\xEF\xBF\xBDx", std::u16string{char16_t(0xD83D), u'x'}},
        {"lone low surrogate", "\xEF\xBF\xBD", std::u16string{char16_t(0xDE00)}},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(jni::utf16ToUtf8(c.utf16.data(), c.utf16.size()), c.utf8);
    }
}

}  // namespace
