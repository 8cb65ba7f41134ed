// A 32-bit cell shared with the timed-action threads.
#pragma once
#include <atomic>
#include <cstdint>

// Only single relaxed loads and stores: no read-modify-write is offered, so none can creep in.
// Copying loads and stores once, so a World can still be reset with one assignment.
template <typename T>
class Relaxed {
public:
    constexpr Relaxed(T value = T{}) noexcept : cell_(value) {}
    Relaxed(const Relaxed& other) noexcept : cell_(other.load()) {}
    Relaxed& operator=(const Relaxed& other) noexcept
    {
        store(other.load());
        return *this;
    }

    T load() const noexcept { return cell_.load(std::memory_order_relaxed); }
    void store(T value) noexcept { cell_.store(value, std::memory_order_relaxed); }

private:
    std::atomic<T> cell_;
};

using RelaxedI32 = Relaxed<std::int32_t>;
static_assert(sizeof(RelaxedI32) == 4 && std::atomic<std::int32_t>::is_always_lock_free);
