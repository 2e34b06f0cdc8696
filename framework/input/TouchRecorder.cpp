/*
 * Keeps touch samples in a list with a cursor, replays them in a loop and converts them to and
 * from JSON text through the engine's pointer recording. The component drives this from its late
 * update: recording appends the touch system's frame state, reading ticks the system with the next
 * stored sample. Its mode decides whether creation rewinds the cursor or empties the list, and a
 * recording still running on destruction is saved.
 */
#include "framework/input/TouchRecorder.h"

#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/PointerRecording.h"

namespace Strova {

// The cursor moves first: from -1 the first sample lands at index 0. With 3 samples and the cursor
// at 2 it becomes 3, which is past the end, so the sample is appended.
void TouchInputSystemRecorder::Write(TouchState touchState) {
    ++currentCursor;
    if (currentCursor < static_cast<int64_t>(touchStates.size()))
        touchStates[static_cast<size_t>(currentCursor)] = touchState;
    else
        touchStates.push_back(touchState);
}

TouchState TouchInputSystemRecorder::Read() {
    if (touchStates.empty()) {
        Engine::Log::Warning(kNoInputsWarning);
        return TouchState();
    }
    // The wrap below keeps the place in the loop: with 3 samples, 2147483647 % 3 is 1 and the next
    // read gives index 2, the same as plain counting would.
    const auto count = static_cast<int64_t>(touchStates.size());
    // A replay left running for ages wraps round instead of overflowing.
    if (currentCursor == INT32_MAX) currentCursor = static_cast<int32_t>(currentCursor % count);
    // Stepping before reading makes the first read after Reset, from -1, return sample 0.
    ++currentCursor;
    // With 3 samples, cursor 3 gives index 0 again. Adding count before the second remainder keeps
    // a negative cursor from giving a negative index.
    const int64_t index = ((currentCursor % count) + count) % count;
    return touchStates[static_cast<size_t>(index)];
}

void TouchInputSystemRecorder::Save() {
    if (touchStates.empty()) return;
    Engine::PointerRecording recording;
    recording.frames.reserve(touchStates.size());
    for (size_t i = 0; i < touchStates.size(); ++i) {
        const TouchState& s = touchStates[i];
        // JSON has no infinities or NaN: such a sample would be written as
        // null and make the whole stored recording unreadable.
        if (!std::isfinite(s.mousePosition.x) || !std::isfinite(s.mousePosition.y))
            throw std::invalid_argument("touch recording '" + name() + "': sample " + std::to_string(i) +
                                        " has a position that is not a finite number; the stored recording is kept");
        recording.frames.push_back(s.ToPointer());
    }
    // Assigned only once each sample has passed the check, so a throw above leaves the old text
    // whole.
    touchJson = recording.ToJson();
}

std::string TouchInputSystemRecorder::CheckTouchJson(const std::string& text) {
    // Empty text is valid: it means nothing has been stored.
    if (text.empty()) return {};
    Engine::PointerRecording recording;
    std::string error;
    if (Engine::PointerRecording::FromJson(text, recording, error)) return {};
    return "touchJson is not a touch recording (" + error + ")";
}

void TouchInputSystemRecorder::OnAfterLoad() {
    if (touchJson.empty()) return;
    Engine::PointerRecording recording;
    std::string error;
    if (!Engine::PointerRecording::FromJson(touchJson, recording, error)) {
        Engine::Log::Error("touch recording '" + name() + "': " + CheckTouchJson(touchJson) +
                           "; it is kept as it is and nothing is replayed from it");
        return;
    }
    // Reached only when the text has parsed, so a damaged one never costs the samples already in
    // the list.
    touchStates.clear();
    touchStates.reserve(recording.frames.size());
    for (const Engine::PointerState& p : recording.frames) touchStates.push_back(TouchState::FromPointer(p));
}

void TouchStateRecorder::OnCreate() {
    if (mode == Mode::READING) touchInputSystemRecorder->Reset();
    else if (mode == Mode::RECORDING) touchInputSystemRecorder->Clear();
}

// Both switches start off, so nothing is written or replayed until one is set. SetReadingActive
// checks the mode itself, which is why the second branch does not.
void TouchStateRecorder::OnLateUpdate() {
    if (mode == Mode::RECORDING && recording)
        touchInputSystemRecorder->Write(touchInputSystem->FrameState());
    else if (reading)
        touchInputSystem->Tick(touchInputSystemRecorder->Read());
}

void TouchStateRecorder::OnDestroy() {
    // A recording switched off earlier is not saved here; that takes a call to Save.
    if (mode == Mode::RECORDING && recording) touchInputSystemRecorder->Save();
}

}  // namespace Strova
