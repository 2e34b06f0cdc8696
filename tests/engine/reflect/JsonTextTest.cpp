// Nesting too deep is found by the parse itself and located afterwards; it
// must still be the one fault told, and at the bracket that goes too deep.
#include <gtest/gtest.h>

#include <string>

#include "engine/reflect/JsonText.h"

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

}  // namespace
}  // namespace Engine
