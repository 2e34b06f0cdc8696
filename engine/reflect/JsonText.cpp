/*
 * Turns JSON text into values and ties faults to places in that text. Parsing first tries a small
 * strict reader; whatever it refuses is parsed again by nlohmann's SAX parser, which either builds
 * the value or yields a message and byte offset. Separate helpers turn an offset into a line and
 * column, and walk the raw text again to find where a JSON pointer's value begins, because parsed
 * values keep no positions. The scanner behind that walk relies on the text having parsed already.
 */
#include "engine/reflect/JsonText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Engine {

namespace {

// The parser quotes what it last read, which may be any bytes.
std::string Printable(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The loop variable is unsigned so that bytes from 0x80 up stay positive; as a negative char,
    // the shift below would index before the digit table. Byte 0xE9 comes out as \xE9.
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The offset where nesting first goes deeper than the limit, or npos.
size_t TooDeepAt(std::string_view text) {
    // Counts brackets without checking the syntax around them, so it also works on text that
    // failed to parse. Brackets inside strings are ignored, and the character after a backslash is
    // stepped over so that an escaped quote does not end the string.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            // With a limit of 256, this is the offset of the bracket that opens level 257.
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

// The library's DOM builder, but a failure is kept with its offset instead
// of thrown: its out_of_range for numbers beyond a double carries none.
class Builder {
public:
    using Dom = nlohmann::detail::json_sax_dom_parser<Json>;
    // The false turns off exceptions in the DOM builder. The error object is held by reference and
    // must outlive the parse.
    Builder(Json& result, JsonTextError& error) : dom_(result, false), error_(error) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return dom_.number_float(v, s); }
    bool string(Json::string_t& v) { return dom_.string(v); }
    bool binary(Json::binary_t& v) { return dom_.binary(v); }
    // The depth check comes first, so a container past the limit is never added to the DOM;
    // returning false makes the parser stop.
    bool start_object(std::size_t n) { return Deeper() && dom_.start_object(n); }
    bool key(Json::string_t& v) { return dom_.key(v); }
    // The comma lowers the depth and then returns the DOM builder's own result.
    bool end_object() { return --depth_, dom_.end_object(); }
    bool start_array(std::size_t n) { return Deeper() && dom_.start_array(n); }
    bool end_array() { return --depth_, dom_.end_array(); }

    template <class Exception>
    bool parse_error(std::size_t position, const std::string& lastToken, const Exception& ex) {
        // Called by the parser, and not forwarded to dom_, so this flag is what records the
        // failure.
        failed_ = true;
        std::string what = ex.what();
        if (what.rfind("[json.exception", 0) == 0) {
            if (const size_t close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
        }
        if (what.rfind("parse error", 0) == 0) {
            if (const size_t colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
        }
        // Id 406 is the library's number overflow. For [1e999] the position is 6 and the token has
        // 5 characters, so the offset is 1, where the number starts.
        if (ex.id == 406) {
            // The position is past the number; point at its start.
            error_.offset = position >= lastToken.size() ? position - lastToken.size() : 0;
            error_.message = "invalid JSON: the number " + Printable(lastToken) + " is beyond the range of a double";
        } else {
            // The position counts the bytes read, the offending one included, so one less is its
            // offset: in [1,} the fault is reported at position 4 and the brace stands at 3.
            error_.offset = position > 0 ? position - 1 : 0;
            error_.message = "invalid JSON: " + Printable(what);
        }
        return false;
    }

    bool failed() const { return failed_ || dom_.is_errored() || tooDeep_; }
    bool tooDeep() const { return tooDeep_; }

private:
    // Stops the parse where nesting goes past the limit; the caller finds where that is.
    bool Deeper() {
        // The outermost container is level 1, and level 256 still passes. No message is set here;
        // ParseJsonText writes it after TooDeepAt finds the place.
        if (++depth_ <= kMaxJsonDepth) return true;
        tooDeep_ = true;
        return false;
    }

    Dom dom_;
    JsonTextError& error_;
    bool failed_ = false;
    bool tooDeep_ = false;
    int depth_ = 0;
};

// A code point as UTF-8.
void AppendUtf8(uint32_t cp, std::string& out) {
    // The lead byte tells the length and each following byte carries six bits. U+00E9 gives C3 A9,
    // U+20AC gives E2 82 AC and U+1F600 gives F0 9F 98 80.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The common case, a well-formed document of ASCII text, read straight into
// the library's values: the library's own lexer keeps every byte of a token
// for its messages and costs more than the values it makes. Anything else
// (an error, non-ASCII bytes, a duplicate key, a number beyond a double,
// nesting past the limit) is left to the library, so messages and results
// stay exactly the library's.
class FastReader {
public:
    // Keeps pointers into the caller's text, which must stay alive while reading.
    explicit FastReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    // False means only that the library should read the text instead; out may then be partly
    // filled and has to be dropped. Anything but whitespace after the value is refused too.
    bool Document(Json& out) {
        Space();
        if (!Value(out, 0)) return false;
        Space();
        return p_ == end_;
    }

private:
    void Space() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    // Does not look at what follows the word: for truex it succeeds, and the caller then fails on
    // the x, where it wants a comma, a closing bracket or the end.
    bool Literal(std::string_view word) {
        if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
        p_ += word.size();
        return true;
    }

    // Depth is the number of containers already open around this value. Document passes 0, so the
    // outermost container gets 1, the same count Builder keeps.
    bool Value(Json& out, int depth) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{': return Object(out, depth + 1);
            case '[': return Array(out, depth + 1);
            case '"': {
                std::string s;
                if (!String(s)) return false;
                out = std::move(s);
                return true;
            }
            // The comma expression assigns only after the word matched, and makes the whole
            // condition true.
            case 't': return Literal("true") && (out = true, true);
            case 'f': return Literal("false") && (out = false, true);
            case 'n': return Literal("null") && (out = nullptr, true);
            default: return Number(out);
        }
    }

    bool Object(Json& out, int depth) {
        if (depth > kMaxJsonDepth) return false;
        ++p_;
        out = Json::object();
        // Members go straight into the underlying map, which also lets emplace report a key that
        // is already there.
        auto& members = out.get_ref<Json::object_t&>();
        Space();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        for (;;) {
            Space();
            std::string key;
            if (p_ == end_ || *p_ != '"' || !String(key)) return false;
            Space();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            Space();
            Json value;
            if (!Value(value, depth)) return false;
            // A repeated key ends the fast read, which leaves it to the library to decide which
            // value is kept.
            if (!members.emplace(std::move(key), std::move(value)).second) return false;
            Space();
            if (p_ == end_) return false;
            if (*p_ == '}') {
                ++p_;
                return true;
            }
            // After a comma the loop demands another quoted key, so a trailing comma as in
            // {"a":1,} is refused.
            if (*p_++ != ',') return false;
        }
    }

    bool Array(Json& out, int depth) {
        if (depth > kMaxJsonDepth) return false;
        ++p_;
        out = Json::array();
        auto& items = out.get_ref<Json::array_t&>();
        Space();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        for (;;) {
            Space();
            // The element is added as null first and then filled in place, which saves a move. The
            // reference stays valid because nested reads grow only their own containers. For a
            // trailing comma, Value meets the closing bracket and fails in Number.
            items.emplace_back();
            if (!Value(items.back(), depth)) return false;
            Space();
            if (p_ == end_) return false;
            if (*p_ == ']') {
                ++p_;
                return true;
            }
            if (*p_++ != ',') return false;
        }
    }

    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Reads exactly four digits, so 00e9 gives 0xE9. On failure p_ may stand in the middle of the
    // escape, which does no harm since the whole read is given up.
    bool Hex4(uint32_t& v) {
        if (end_ - p_ < 4) return false;
        v = 0;
        for (int k = 0; k < 4; ++k) {
            const int h = Hex(*p_++);
            if (h < 0) return false;
            v = v * 16 + static_cast<uint32_t>(h);
        }
        return true;
    }

    // At the opening quote.
    bool String(std::string& out) {
        ++p_;
        for (;;) {
            // Plain characters are gathered as a run and appended in one call; the run ends at a
            // quote, a backslash, a control character or a byte past ASCII.
            const char* run = p_;
            while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20 &&
                   static_cast<unsigned char>(*p_) < 0x80)
                ++p_;
            out.append(run, static_cast<size_t>(p_ - run));
            if (p_ == end_) return false;
            if (*p_ == '"') {
                ++p_;
                return true;
            }
            if (*p_ != '\\') return false;  // a control character or a byte past ASCII
            if (++p_ == end_) return false;
            switch (*p_++) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    uint32_t cp = 0;
                    if (!Hex4(cp)) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        uint32_t low = 0;
                        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
                        p_ += 2;
                        if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return false;
                    }
                    AppendUtf8(cp, out);
                    break;
                }
                default: return false;
            }
        }
    }

    // As the library reads numbers: a whole number is unsigned, or signed
    // when negative, while it fits; anything else is a double.
    bool Number(Json& out) {
        // The grammar is checked by hand before any conversion, because from_chars also accepts
        // forms that JSON does not, such as inf or 01.
        const char* start = p_;
        const bool negative = p_ != end_ && *p_ == '-';
        if (negative) ++p_;
        auto digit = [&] { return p_ != end_ && *p_ >= '0' && *p_ <= '9'; };
        if (!digit()) return false;
        // A leading zero stands alone: of 01 only the 0 is consumed, and the caller then fails on
        // the 1.
        if (*p_ == '0') {
            ++p_;
        } else {
            while (digit()) ++p_;
        }
        bool whole = true;
        if (p_ != end_ && *p_ == '.') {
            whole = false;
            ++p_;
            if (!digit()) return false;
            while (digit()) ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (!digit()) return false;
            while (digit()) ++p_;
        }
        // A whole number too large for its integer type falls through to the double below:
        // 18446744073709551615 stays unsigned, while 18446744073709551616 becomes a double.
        if (whole) {
            if (negative) {
                int64_t v = 0;
                const auto r = std::from_chars(start, p_, v);
                if (r.ec == std::errc() && r.ptr == p_) {
                    out = static_cast<Json::number_integer_t>(v);
                    return true;
                }
            } else {
                uint64_t v = 0;
                const auto r = std::from_chars(start, p_, v);
                if (r.ec == std::errc() && r.ptr == p_) {
                    out = static_cast<Json::number_unsigned_t>(v);
                    return true;
                }
            }
        }
        double d = 0;
        const auto r = std::from_chars(start, p_, d);
        // A number such as 1e999 fails here, so the library reads it again and Builder reports it
        // with its offset.
        if (r.ec != std::errc() || r.ptr != p_ || !std::isfinite(d)) return false;
        out = static_cast<Json::number_float_t>(d);
        return true;
    }

    const char* p_;
    const char* end_;
};

}  // namespace

// Comparing the types first is what keeps 1, 1u and 1.0 apart, since the library stores them as
// three different kinds.
bool IdenticalJson(const Json& a, const Json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        // Walking both objects in step works because nlohmann::json keeps members sorted by key,
        // whatever their order in the text; the sizes are equal by now, so j cannot run past its
        // end.
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
            if (i.key() != j.key() || !IdenticalJson(*i, *j)) return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!IdenticalJson(a[i], b[i])) return false;
        return true;
    }
    if (a.is_number_float()) {
        const double x = a.get<double>(), y = b.get<double>();
        // Comparing bits tells 0.0 from -0.0 and lets a NaN equal an identical NaN, both unlike
        // ==.
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a == b;
}

// On success error is left untouched by the fast path. On failure the result is nullopt, with the
// offset and message filled in.
std::optional<Json> ParseJsonText(std::string_view text, JsonTextError& error) {
    try {
        Json fast;
        if (FastReader(text).Document(fast)) return fast;
    } catch (const std::exception&) {
        // The library's reading below says what went wrong.
    }
    // Nesting too deep is told before any other fault, wherever that stands;
    // the text is scanned for it only when the parse failed.
    const auto tooDeep = [&] {
        // Overwrites whatever Builder stored, which is how excessive depth wins over a syntax
        // error found earlier in the text.
        const size_t at = TooDeepAt(text);
        if (at == std::string_view::npos) return false;
        error.offset = at;
        error.message = "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return true;
    };
    try {
        Json result;
        Builder builder(result, error);
        // The parser returns false as soon as a Builder callback does, and also when text is left
        // after the value.
        const bool ok = Json::sax_parse(text.begin(), text.end(), &builder);
        if (ok && !builder.failed()) return result;
        if (tooDeep()) return std::nullopt;
        if (error.message.empty()) error.message = "invalid JSON";
    } catch (const std::exception& e) {
        if (tooDeep()) return std::nullopt;
        // An exception that gets this far carries no usable position, so the start of the text is
        // reported.
        error.offset = 0;
        error.message = std::string("invalid JSON: ") + e.what();
    }
    return std::nullopt;
}

TextPosition PositionAt(std::string_view text, size_t offset) {
    TextPosition p;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++p.column;  // columns count characters, not UTF-8 continuation bytes
        }
    }
    return p;
}

std::string LineColumn(std::string_view text, size_t offset) {
    const TextPosition p = PositionAt(text, offset);
    return std::to_string(p.line) + ":" + std::to_string(p.column);
}

namespace {

// A forward scanner over text the parser accepted, so it checks little.
struct Scanner {
    // The view and a byte index into it; the methods move the index forward. On text cut short the
    // index can pass the end, so callers compare it with the size before reading.
    std::string_view t;
    size_t i = 0;

    void Space() {
        while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
    }

    uint32_t Hex4() {
        uint32_t v = 0;
        for (int k = 0; k < 4 && i < t.size(); ++k, ++i) {
            const char c = t[i];
            // Digits are taken as valid. Setting bit 0x20 turns an upper-case letter into lower
            // case, so B and b both give 11.
            v = v * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        }
        return v;
    }

    // At the opening quote; decodes when out is given.
    void String(std::string* out) {
        ++i;
        while (i < t.size() && t[i] != '"') {
            if (t[i] != '\\') {
                if (out) *out += t[i];
                ++i;
                continue;
            }
            ++i;
            if (i >= t.size()) return;
            const char c = t[i++];
            // When only skipping, an escape is stepped over whole; that matters for an escaped
            // quote, which would otherwise end the string early.
            if (!out) {
                if (c == 'u') i += 4;
                continue;
            }
            switch (c) {
                case 'b': *out += '\b'; break;
                case 'f': *out += '\f'; break;
                case 'n': *out += '\n'; break;
                case 'r': *out += '\r'; break;
                case 't': *out += '\t'; break;
                case 'u': {
                    uint32_t cp = Hex4();
                    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < t.size() && t[i] == '\\' && t[i + 1] == 'u') {
                        i += 2;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (Hex4() - 0xDC00);
                    }
                    AppendUtf8(cp, *out);
                    break;
                }
                // The quote, the backslash and the slash stand for themselves.
                default: *out += c;
            }
        }
        ++i;
    }

    // Any value, containers included, without recursion.
    void Skip() {
        // Expects to start at a value. A string or scalar leaves depth at 0 and ends after one
        // pass; a container goes on until its closing bracket brings depth back to 0. For
        // [1,{"a":2}] the depth goes 1, 2, 1, 0. Strings are consumed whole, so brackets inside
        // them do not count.
        int depth = 0;
        do {
            Space();
            if (i >= t.size()) return;
            const char c = t[i];
            if (c == '"') {
                String(nullptr);
            } else if (c == '{' || c == '[') {
                ++depth;
                ++i;
            } else if (c == '}' || c == ']') {
                --depth;
                ++i;
            } else if (c == ',' || c == ':') {
                ++i;
            } else {
                while (i < t.size() && std::string_view(",]} \t\r\n").find(t[i]) == std::string_view::npos) ++i;
            }
        } while (depth > 0);
    }
};

// An empty pointer gives no tokens, and /a/0 gives a and 0.
std::vector<std::string> PointerTokens(std::string_view pointer) {
    std::vector<std::string> tokens;
    size_t at = 0;
    while (at < pointer.size() && pointer[at] == '/') {
        // For the last token find returns npos, and min turns that into the end of the pointer.
        const size_t end = std::min(pointer.find('/', at + 1), pointer.size());
        std::string token;
        for (size_t k = at + 1; k < end; ++k) {
            if (pointer[k] == '~' && k + 1 < end) {
                // Unescapes in a single pass from left to right, so a~1b becomes a/b, and ~01
                // becomes ~1 and not a slash.
                token += pointer[k + 1] == '1' ? '/' : '~';
                ++k;
            } else {
                token += pointer[k];
            }
        }
        tokens.push_back(std::move(token));
        at = end;
    }
    return tokens;
}

}  // namespace

// Goes down one level per token, with the scanner at the start of the current value each time
// round. For /a/1 in {"a":[5,7]} the first token moves it to the array at offset 5 and the second
// to the 7 at offset 8.
std::optional<size_t> LocateJsonPointer(std::string_view text, std::string_view pointer) {
    Scanner s{text};
    s.Space();
    for (const std::string& token : PointerTokens(pointer)) {
        if (s.i >= text.size()) return std::nullopt;
        if (text[s.i] == '{') {
            ++s.i;
            std::optional<size_t> found;  // the last of duplicate keys is the one kept
            for (;;) {
                s.Space();
                if (s.i >= text.size() || text[s.i] != '"') break;
                std::string key;
                s.String(&key);
                s.Space();
                ++s.i;  // ':'
                s.Space();
                // The search goes on after a match so that a later duplicate can replace it; the
                // scanner is then moved back to the value that was kept.
                if (key == token) found = s.i;
                s.Skip();
                s.Space();
                if (s.i < text.size() && text[s.i] == ',') ++s.i;
            }
            if (!found) return std::nullopt;
            s.i = *found;
        } else if (text[s.i] == '[') {
            size_t index = 0;
            for (char c : token) {
                // Array elements are named by decimal digits alone, so a token such as - or x
                // finds nothing.
                if (c < '0' || c > '9') return std::nullopt;
                index = index * 10 + static_cast<size_t>(c - '0');
            }
            ++s.i;
            for (size_t k = 0;; ++k) {
                s.Space();
                // The closing bracket came before the wanted index, so the array is too short.
                if (s.i >= text.size() || text[s.i] == ']') return std::nullopt;
                if (k == index) break;
                s.Skip();
                s.Space();
                if (s.i < text.size() && text[s.i] == ',') ++s.i;
            }
        } else {
            // A scalar has nothing below it, yet tokens remain.
            return std::nullopt;
        }
    }
    return s.i <= text.size() ? std::optional<size_t>(s.i) : std::nullopt;
}

}  // namespace Engine
