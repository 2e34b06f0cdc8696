/*
 * Reduces a frame to one pointer sample and converts lists of such samples to and from JSON text
 * and files. Loading reads the whole file and hands it to the parser, which checks each element
 * before accepting it; saving writes the serialized text in one go. Failures are reported through
 * a false result and an error string that gathers the file path and position on its way out.
 */
#include "engine/input/PointerRecording.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/reflect/JsonText.h"

namespace Engine {

PointerState PointerStateOf(const InputFrame& frame, int button) {
    PointerState s;
    s.position = frame.pointerPosition;
    // An invalid button still yields the pointer position, with the phase left at Up.
    if (button < 0 || button >= InputFrame::kButtons) return s;
    const ButtonState& b = frame.buttons[button];
    // Down is tested first so that a click within one frame, which has both down and up set, is
    // stored as a press and not lost as a release.
    if (b.down) s.phase = PointerPhase::Down;
    else if (b.held) s.phase = PointerPhase::Held;
    else if (b.up) s.phase = PointerPhase::Released;
    return s;
}

namespace {

std::string Describe(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::string: return "\"" + v.get<std::string>() + "\"";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "the number " + v.dump();
    }
}

bool ReadCoordinate(std::string_view text, const Json& pos, const char* name, const std::string& path, float& out,
                    std::string& error) {
    auto it = pos.find(name);
    if (it == pos.end()) {
        error = path + ": missing member \"" + name + "\"";
        return false;
    }
    if (!it->is_number()) {
        error = path + "/" + name + ": expected a number, got " + Describe(*it);
        return false;
    }
    const double d = it->get<double>();
    // Written as a negated comparison so that a NaN would fail too. A value such as 1e39 fits a
    // double but not a float, and converting it would be undefined.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) {
        const std::string at = path + "/" + name;
        // The path is looked up in the source text to give a line and column; if it is not found,
        // the message carries the path alone.
        const auto offset = LocateJsonPointer(text, at);
        error = (offset ? LineColumn(text, *offset) + ": " : std::string()) + at + ": the number " + it->dump() +
                " is beyond the range of a float (about 3.4e38)";
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

}  // namespace

bool PointerRecording::FromJson(std::string_view text, PointerRecording& out, std::string& error) {
    JsonTextError parseError;
    std::optional<Json> parsed = ParseJsonText(text, parseError);
    if (!parsed) {
        error = LineColumn(text, parseError.offset) + ": " + parseError.message;
        return false;
    }
    const Json& doc = *parsed;
    if (!doc.is_array()) {
        error = "/: expected an array of pointer samples, got " + Describe(doc);
        return false;
    }
    // Samples gather in a local list, so an error in a late element leaves the caller's recording
    // as it was.
    std::vector<PointerState> frames;
    frames.reserve(doc.size());
    for (size_t i = 0; i < doc.size(); ++i) {
        const Json& e = doc[i];
        const std::string path = "/" + std::to_string(i);
        if (!e.is_object()) {
            error = path + ": expected an object, got " + Describe(e);
            return false;
        }
        auto st = e.find("state");
        if (st == e.end()) {
            error = path + ": missing member \"state\"";
            return false;
        }
        // The range check is what makes the later cast to PointerPhase land on a named value. A
        // number like 1.0 is a float in JSON terms and is refused.
        if (!st->is_number_integer() || st->get<int64_t>() < 0 || st->get<int64_t>() > 3) {
            error = path + "/state: expected an integer from 0 to 3, got " + Describe(*st);
            return false;
        }
        auto pos = e.find("mousePosition");
        if (pos == e.end()) {
            error = path + ": missing member \"mousePosition\"";
            return false;
        }
        if (!pos->is_object()) {
            error = path + "/mousePosition: expected an object with \"x\" and \"y\", got " + Describe(*pos);
            return false;
        }
        PointerState s;
        s.phase = static_cast<PointerPhase>(st->get<int32_t>());
        if (!ReadCoordinate(text, *pos, "x", path + "/mousePosition", s.position.x, error) ||
            !ReadCoordinate(text, *pos, "y", path + "/mousePosition", s.position.y, error))
            return false;
        frames.push_back(s);
    }
    out.frames = std::move(frames);
    return true;
}

std::string PointerRecording::ToJson() const {
    nlohmann::ordered_json doc = nlohmann::ordered_json::array();
    for (const PointerState& s : frames) {
        nlohmann::ordered_json e;
        e["state"] = static_cast<int32_t>(s.phase);
        // A float widens to double exactly, and the text written for it reads back as that double,
        // so a saved coordinate loads as the same float.
        e["mousePosition"] = {{"x", s.position.x}, {"y", s.position.y}};
        doc.push_back(std::move(e));
    }
    return doc.dump();
}

bool PointerRecording::LoadFile(const std::string& path, PointerRecording& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!FromJson(text.str(), out, error)) {
        // "file:line:column: ..." when the error has a position
        const bool positioned = !error.empty() && error[0] >= '0' && error[0] <= '9';
        // Errors that start with a digit already lead with line and column and are joined without
        // a space; those that start with a JSON path such as "/2/state" get one.
        error = path + (positioned ? ":" : ": ") + error;
        return false;
    }
    return true;
}

bool PointerRecording::SaveFile(const std::string& path, std::string& error) const {
    std::ofstream outFile(path, std::ios::binary | std::ios::trunc);
    if (!outFile) {
        error = path + ": cannot be written";
        return false;
    }
    outFile << ToJson();
    // Closing flushes the buffer, so the check after it also catches errors that only appear when
    // the last bytes are written.
    outFile.close();
    if (!outFile) {
        error = path + ": writing failed";
        return false;
    }
    return true;
}

}  // namespace Engine
