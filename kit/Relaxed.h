#pragma once

#include <atomic>

namespace veld::kit
{
// One plain value that one thread writes and others read without a lock: every load and store is
// a single relaxed atomic access, so a reader sees either the old or the new value, never a torn one.
template <typename T>
class Relaxed
{
public:
    constexpr Relaxed (T initial = T()) noexcept : value (initial) {}
    Relaxed (const Relaxed&) = delete;
    Relaxed& operator= (const Relaxed&) = delete;

    operator T() const noexcept { return value.load (std::memory_order_relaxed); }

    Relaxed& operator= (T newValue) noexcept
    {
        value.store (newValue, std::memory_order_relaxed);
        return *this;
    }

private:
    std::atomic<T> value;
    static_assert (std::atomic<T>::is_always_lock_free, "shared meter values must be lock-free");
};
} // namespace veld::kit
