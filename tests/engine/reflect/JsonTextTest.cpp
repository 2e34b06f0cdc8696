// Nesting too deep is found by the parse itself and located afterwards; it
// must still be the one fault told, and at the bracket that goes too deep.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "engine/reflect/JsonText.h"
#include "tests/support/SourceDir.h"

namespace Engine {
namespace {

std::string Nested(int depth, std::string_view inner = "0") {
    return std::string(static_cast<size_t>(depth), '[') + std::string(inner) + std::string(static_cast<size_t>(depth), ']');
}

TEST(JsonText, NestingTooDeepIsToldFirstAtItsBracket) {
    const std::string tooDeep = "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    struct Case {
        const char* what;
        std::string text;
        bool parses;
        size_t offset;
        std::string message;
    };
    const Case cases[] = {
        {"at the limit", Nested(kMaxJsonDepth), true, 0, ""},
        {"one past the limit", Nested(kMaxJsonDepth + 1), false, static_cast<size_t>(kMaxJsonDepth), tooDeep},
        {"objects count as arrays do", "{\"a\": " + Nested(kMaxJsonDepth) + "}", false,
         6 + static_cast<size_t>(kMaxJsonDepth) - 1, tooDeep},
        // The syntax fault comes first in the text, yet the nesting is what is told.
        {"after a syntax fault", "[1 2, " + Nested(kMaxJsonDepth) + "]", false, 6 + static_cast<size_t>(kMaxJsonDepth) - 1,
         tooDeep},
        {"brackets inside strings do not nest", "[\"" + std::string(300, '[') + "\"]", true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JsonTextError error;
        const auto doc = ParseJsonText(c.text, error);
        EXPECT_EQ(doc.has_value(), c.parses);
        if (c.parses) continue;
        EXPECT_EQ(error.offset, c.offset);
        EXPECT_EQ(error.message, c.message);
    }
}

// Our reading of text beside the library's: both refuse it, or both give
// the same document. Nesting past our limit is ours alone to refuse.
void ExpectAsTheLibrary(const std::string& text) {
    JsonTextError error;
    const auto doc = ParseJsonText(text, error);
    if (!doc && error.message.rfind("nesting deeper", 0) == 0) return;
    std::optional<Json> library;
    try {
        library = Json::parse(text);
    } catch (const Json::exception&) {
    }
    ASSERT_EQ(doc.has_value(), library.has_value()) << error.message;
    if (doc) {
        EXPECT_TRUE(IdenticalJson(*doc, *library)) << doc->dump() << " vs " << library->dump();
    }
}

// Well-formed text is read without the library's lexer; what it gives must
// be what the library gives, and what it refuses the library still reads or
// refuses with its own message.
TEST(JsonText, ReadsAsTheLibraryDoes) {
    const char* texts[] = {
        "0", "-0", "-0.0", "1", "-1", "18446744073709551615", "18446744073709551616", "-9223372036854775808",
        "-9223372036854775809", "1.5", "1e3", "1E-3", "-2.5e+2", "0.1", "1e-400", "123456789012345678901234567890",
        "3.141592653589793238462643383279", "true", "false", "null", "\"\"", "\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\"",
        "\"\\u0041\\u00e9\\u20ac\\ud83d\\ude00\\u0000\"", "\"caf\xc3\xa9\"", "\"\x7f\"", "[]", "{}", " \t\r\n[ 1 , [ ] , { } ] \n",
        "{\"b\": 1, \"a\": [true, null, {\"c\": \"d\"}], \"\": -3}", "{\"a\": 1, \"a\": 2}", "\xef\xbb\xbf{\"bom\": 1}",
        "[1, 2,]", "{\"a\" 1}", "01", "1.", ".5", "-", "1e", "nul", "truex", "[1] x", "\"\\ud800\"", "\"\\udc00\"",
        "\"\\x\"", "\"a\tb\"", "\"\\u12G4\"", "[\"unterminated", "", "   ",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ExpectAsTheLibrary(text);
    }
    // And every document of the games and the test data.
    size_t files = 0;
    for (const char* folder : {"games", "tests/data", "docs/examples"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(StrovaTest::SourceDir() / folder)) {
            if (entry.path().extension() != ".json") continue;
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            ExpectAsTheLibrary(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
            ++files;
        }
    }
    EXPECT_GT(files, 100u);
}

}  // namespace
}  // namespace Engine
