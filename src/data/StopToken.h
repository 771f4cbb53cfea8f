#pragma once

#include <functional>
#include <type_traits>
#include <utility>

// How long work in any layer asks, between its steps, whether the user pressed Stop. The one who
// owns the Stop (the window's wait panel, a test) makes the token and forgets a Stop when the work
// ends; the work only asks, and may run events while asking. An empty token never stops.
class StopToken {
public:
    StopToken() = default;
    template <typename Asked>
    requires(std::is_invocable_r_v<bool, Asked&> && !std::is_same_v<std::decay_t<Asked>, StopToken>)
        StopToken(Asked asked)
        : asked_(std::move(asked)) {}

    bool requested() const { return asked_ && asked_(); }
    bool operator()() const { return requested(); }
    // Whether anyone can ask for a Stop at all.
    explicit operator bool() const { return static_cast<bool>(asked_); }

private:
    std::function<bool()> asked_;
};
