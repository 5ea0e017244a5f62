// SPDX-License-Identifier: Zlib
// FixedDeque: a ring buffer of fixed capacity with pushes and pops at both
// ends and reads, inserts and removals at an index counted from the front.
// A push or insert into a full buffer does nothing and reports failure.
#pragma once

#include <cstdint>
#include <memory>
#include <new>

namespace tessary {

template <typename T>
class FixedDeque {
public:
    // A capacity that cannot be allocated leaves a deque of capacity 0.
    explicit FixedDeque(std::int32_t capacity)
        : items_(capacity > 0 ? new (std::nothrow) T[static_cast<std::size_t>(capacity)]()
                              : nullptr),
          capacity_(items_ ? capacity : 0) {}
    virtual ~FixedDeque() = default;
    FixedDeque(const FixedDeque&) = delete;
    FixedDeque& operator=(const FixedDeque&) = delete;

    std::int32_t Capacity() const noexcept { return capacity_; }
    std::int32_t Size() const noexcept { return size_; }
    bool Empty() const noexcept { return size_ == 0; }
    bool Full() const noexcept { return size_ == capacity_; }
    void Clear() noexcept { head_ = size_ = 0; }

    // Element i counted from the front; the caller keeps i in 0 .. Size() - 1.
    T& At(std::int32_t i) noexcept { return items_[Slot(i)]; }
    const T& At(std::int32_t i) const noexcept { return items_[Slot(i)]; }
    T& Front() noexcept { return At(0); }
    T& Back() noexcept { return At(size_ - 1); }

    bool PushBack(const T& value) noexcept {
        if (Full()) return false;
        items_[Slot(size_++)] = value;
        return true;
    }
    bool PushFront(const T& value) noexcept {
        if (Full()) return false;
        head_ = head_ == 0 ? capacity_ - 1 : head_ - 1;
        ++size_;
        items_[head_] = value;
        return true;
    }
    bool PopBack() noexcept {
        if (Empty()) return false;
        --size_;
        return true;
    }
    bool PopFront() noexcept {
        if (Empty()) return false;
        head_ = Slot(1);
        --size_;
        return true;
    }

    // Inserts before element i (i = Size() appends); later elements move back.
    bool Insert(std::int32_t i, const T& value) noexcept {
        if (Full() || i < 0 || i > size_) return false;
        for (std::int32_t k = size_; k > i; --k) items_[Slot(k)] = items_[Slot(k - 1)];
        items_[Slot(i)] = value;
        ++size_;
        return true;
    }
    // Removes element i; later elements move forward.
    bool RemoveAt(std::int32_t i) noexcept {
        if (i < 0 || i >= size_) return false;
        for (std::int32_t k = i; k + 1 < size_; ++k) items_[Slot(k)] = items_[Slot(k + 1)];
        --size_;
        return true;
    }

private:
    std::int32_t Slot(std::int32_t i) const noexcept {
        const std::int64_t s = static_cast<std::int64_t>(head_) + i;
        return static_cast<std::int32_t>(s >= capacity_ ? s - capacity_ : s);
    }

    std::unique_ptr<T[]> items_;
    std::int32_t capacity_;
    std::int32_t head_ = 0;
    std::int32_t size_ = 0;
};

}  // namespace tessary
