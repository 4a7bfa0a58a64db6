// --verify --json's strings: a path's UTF-8 kept as it is, any other bytes still giving valid JSON.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/verify.h"

namespace {

std::string Written(const char* text)
{
    char* buffer = NULL;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    EXPECT_NE(out, nullptr);
    WriteJsonString(out, text);
    fclose(out);
    std::string written(buffer, size);
    free(buffer);
    return written;
}

// Each case: the bytes of a name, and the JSON string written for it. A
// JSON reader reads UTF-8 as it stands; a byte that is no part of a
// well-formed UTF-8 sequence becomes U+FFFD, each on its own, and the next
// byte is looked at afresh.
TEST(VerifyJson, UtfEightIsWrittenAsItIsAndOtherBytesStillMakeValidJson)
{
    const struct { const char* what; const char* text; const char* json; } cases[] = {
        {"ASCII", "best.demo", "\"best.demo\""},
        {"a quote, a backslash, a tab, a newline", "a\"b\\c\td\ne", "\"a\\\"b\\\\c\\u0009d\\u000ae\""},
        {"two bytes: é", "caf\xc3\xa9.demo", "\"caf\xc3\xa9.demo\""},
        {"three bytes: €", "\xe2\x82\xac", "\"\xe2\x82\xac\""},
        {"four bytes: an emoji", "\xf0\x9f\x8e\xae.demo", "\"\xf0\x9f\x8e\xae.demo\""},
        {"the highest code point", "\xf4\x8f\xbf\xbf", "\"\xf4\x8f\xbf\xbf\""},
        {"DEL is no control to JSON", "\x7f", "\"\x7f\""},
        {"Latin-1's é alone", "caf\xe9.demo", "\"caf\\ufffd.demo\""},
        {"a byte that never starts a sequence", "\xff", "\"\\ufffd\""},
        {"a continuation byte alone", "a\x80z", "\"a\\ufffdz\""},
        {"an overlong slash", "\xc0\xaf", "\"\\ufffd\\ufffd\""},
        {"an overlong three bytes", "\xe0\x80\xaf", "\"\\ufffd\\ufffd\\ufffd\""},
        {"a surrogate", "\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},
        {"cut short before a letter", "\xc3z", "\"\\ufffdz\""},
        {"cut short at the end", "ok\xe2\x82", "\"ok\\ufffd\\ufffd\""},
        {"cut short, then a whole é", "\xe2\xc3\xa9", "\"\\ufffd\xc3\xa9\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Written(c.text), c.json);
    }
}

}  // namespace
