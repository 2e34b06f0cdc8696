#pragma once
// What a listener component has subscribed to which channel. Channels are
// assets that outlive scenes, and a listener's public attach operations may
// be bound (and so called) more often than its detach operations: whatever
// is still subscribed when the listener dies is taken out, so a channel
// never calls into a destroyed component.
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace Strova {

template <class Channel, class Callback>
class SubscriptionLedger {
public:
    void Subscribe(Channel& channel, const Callback& callback) {
        channel.Subscribe(callback);
        entries_.emplace_back(Engine::Ref<Channel>(&channel), callback);
    }
    void Unsubscribe(Channel& channel, const Callback& callback) {
        channel.Unsubscribe(callback);
        for (size_t i = entries_.size(); i-- > 0;) {
            if (entries_[i].first.Get() == &channel && entries_[i].second == callback) {
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }
    // Channels that died already have forgotten their subscribers.
    void UnsubscribeAll() noexcept {
        for (size_t i = entries_.size(); i-- > 0;)
            if (Channel* channel = entries_[i].first.Get()) channel->Unsubscribe(entries_[i].second);
        entries_.clear();
    }
    size_t Count() const { return entries_.size(); }

private:
    std::vector<std::pair<Engine::Ref<Channel>, Callback>> entries_;
};

}  // namespace Strova
