#pragma once
// A finger for the runner game in tests and benchmarks: taps on the windows'
// buttons and swipes across the screen, fed through the same input path as a
// real pointer. While steering it swipes as the track raises each lane cue.
// Its queue is fixed in size, so steady frames allocate nothing here.
#include <array>
#include <string_view>

#include "engine/core/SceneObject.h"
#include "engine/core/Scenes.h"
#include "engine/core/Transform.h"
#include "engine/input/InputProvider.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/EventSO.h"

namespace RunnerTesting {

class CueFinger final : public Engine::InputProvider {
public:
    ~CueFinger() override { Steer(false); }

    void Sample(Engine::InputFrame& frame) override {
        while (head_ != tail_ && queue_[head_ % kSize].frame <= frame_) {
            frame.Apply(queue_[head_ % kSize].event);
            ++head_;
        }
        frame.CountPointerAsTouch();
        ++frame_;
    }
    int framesSampled() const { return frame_; }
    bool idle() const { return head_ == tail_; }

    // A press and release on the centre of an active button, by its object's
    // name; false when there is none.
    bool Tap(std::string_view buttonName) {
        for (Engine::Button* b : Engine::Scenes::FindAll<Engine::Button>(false))
            if (b->sceneObject()->name() == buttonName) {
                const Engine::Vector2 at = b->GetComponent<Engine::RectTransform>()->screenRect().center();
                const int start = Start();
                Push(start, Engine::InputEvent::Kind::PointerDown, at);
                Push(start, Engine::InputEvent::Kind::PointerUp, at);
                return true;
            }
        return false;
    }
    // A third of the screen's width in six frames, from the middle, then let go.
    void Swipe(float direction) {
        const float w = static_cast<float>(Engine::Screen::width());
        Engine::Vector2 at{w * 0.5f, static_cast<float>(Engine::Screen::height()) * 0.4f};
        const int start = Start();
        Push(start, Engine::InputEvent::Kind::PointerDown, at);
        for (int i = 1; i <= 6; ++i) {
            at.x += direction * w / 18.0f;
            Push(start + i, Engine::InputEvent::Kind::PointerMove, at);
        }
        Push(start + 7, Engine::InputEvent::Kind::PointerUp, at);
    }
    // Swipes as each lane cue is passed (the cue channels must be loaded).
    void Steer(bool on) {
        Listen("SwitchLeft", &CueFinger::Left, on);
        Listen("SwitchRight", &CueFinger::Right, on);
    }

private:
    static constexpr int kSize = 64;
    struct Pending {
        int frame = 0;
        Engine::InputEvent event;
    };
    void Left() { Swipe(-1); }
    void Right() { Swipe(1); }
    void Listen(const char* name, void (CueFinger::*call)(), bool on) {
        auto* channel = Engine::Assets::Find<Strova::EventSO>(name);
        if (!channel) return;
        channel->Unsubscribe(Strova::Action(this, call));
        if (on) channel->Subscribe(Strova::Action(this, call));
    }
    // This frame, or the one after the gesture queued last.
    int Start() const {
        if (head_ == tail_) return frame_;
        const int last = queue_[(tail_ - 1) % kSize].frame + 1;
        return last > frame_ ? last : frame_;
    }
    void Push(int frame, Engine::InputEvent::Kind kind, const Engine::Vector2& at) {
        if (tail_ - head_ >= kSize) return;  // a finger does not queue that much
        Pending& p = queue_[tail_ % kSize];
        p.frame = frame;
        p.event.kind = kind;
        p.event.position = at;
        ++tail_;
    }

    std::array<Pending, kSize> queue_{};
    unsigned head_ = 0, tail_ = 0;
    int frame_ = 0;
};

}  // namespace RunnerTesting
