#pragma once
// Recording touch input frame by frame into a data asset and feeding it back
// into the same touch system. The asset keeps the recording as JSON text
// (an array of {"state", "mousePosition": {"x", "y"}}), its only stored field.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Object.h"
#include "framework/input/TouchInputSystem.h"
#include "framework/input/TouchState.h"

namespace Strova {

class TouchInputSystemRecorder : public Engine::DataAsset {
public:
    static constexpr const char* kMenuPath = "Strova/Framework/TouchInputSystemRecorder";
    static constexpr const char* kDefaultName = "TouchInputSystemRecorder";
    static constexpr const char* kNoInputsWarning = "Theres is no inputs recorded";

    // Empties the samples; the cursor stays.
    void Clear() { touchStates.clear(); }
    // Replaces the sample after the cursor, or appends past the end.
    void Write(TouchState touchState);
    void Reset() { currentCursor = -1; }
    // The next sample, starting over after the last; an empty recording
    // warns and gives UP at (0, 0).
    TouchState Read();
    // Stores the samples as text; an empty list keeps the text as it was.
    // A sample that could not be read back (not a finite position) is
    // refused with an error and the text is kept.
    void Save();

    // A damaged text is reported and kept as it is; the samples stay empty.
    void OnAfterLoad() override;
    // What is wrong with a touchJson text, or empty (files are checked with it).
    static std::string CheckTouchJson(const std::string& text);

    const std::vector<TouchState>& TouchStates() const { return touchStates; }
    int32_t CurrentCursor() const { return currentCursor; }

    std::string touchJson;

private:
    std::vector<TouchState> touchStates;
    int32_t currentCursor = -1;
};

class TouchStateRecorder : public Engine::Component {
public:
    enum class Mode : int32_t { RECORDING = 0, READING = 1 };

    void OnCreate() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

    // Each switch only turns on in its own mode.
    void SetRecordingActive(bool status) { recording = status && mode == Mode::RECORDING; }
    void SetReadingActive(bool status) { reading = status && mode == Mode::READING; }

    bool isRecording() const { return recording; }
    bool isReading() const { return reading; }

    Mode mode = Mode::RECORDING;
    Engine::Ref<TouchInputSystemSO> touchInputSystem;
    Engine::Ref<TouchInputSystemRecorder> touchInputSystemRecorder;

private:
    bool recording = false;
    bool reading = false;
};

}  // namespace Strova
