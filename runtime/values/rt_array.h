// SPDX-License-Identifier: Zlib
// RtArray: the runtime's owning array of up to four dimensions (first index
// fastest) with guarded access. A failed access prints the "bounds:" and
// "access:" lines, raises error 9 and ends the program.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

#include "runtime/values/rt_string.h"

namespace tessary {

// How many elements a request for n allocates.
enum class ArrayGrowth {
    kSteps8,   // numbers: the multiple of 8 above n; 8 elements for an empty request
    kSteps64,  // bytes, texts, records: the multiple of 64 above n; nothing for an empty request
    kExact,    // sized-to-fit integers: exactly n
};

// The growth an array of T uses unless told otherwise.
template <typename T>
inline constexpr ArrayGrowth kDefaultGrowth = (std::is_same_v<T, double> ||
                                               std::is_same_v<T, std::int32_t>)
                                                  ? ArrayGrowth::kSteps8
                                                  : ArrayGrowth::kSteps64;

// Writes the "bounds:" line (the extents) and the "access:" line (the
// indices) to the debug output and to standard error.
void ReportBoundsError(const std::int32_t extents[4], const std::int32_t indices[4]);

namespace array_detail {

// Error 9 and the program end; returns only while the program is already ending.
void FailBounds(const std::int32_t extents[4], const std::int32_t indices[4]);
// Error 8 (not a one-dimensional array) and the program end.
void FailNotOneDimensional();
// Error 7 and the program end.
void FailAllocation();
std::int64_t CapacityFor(ArrayGrowth growth, std::int64_t n, std::int32_t first_extent);

}  // namespace array_detail

template <typename T, ArrayGrowth Growth = kDefaultGrowth<T>>
class RtArray {
public:
    RtArray() noexcept = default;
    // A copy of every element and the extents.
    RtArray(const RtArray& other) { CopyFrom(other); }
    // Takes the other array's elements; the other becomes empty.
    RtArray(RtArray&& other) noexcept { Swap(other); }
    ~RtArray() { delete[] data_; }

    // Makes this array a copy of the other one.
    RtArray& operator=(const RtArray& other) {
        if (this != &other) CopyFrom(other);
        return *this;
    }
    // Takes the other array's elements; the other becomes empty.
    RtArray& operator=(RtArray&& other) noexcept {
        if (this != &other) {
            RtArray gone;
            Swap(other);
            other.Swap(gone);
        }
        return *this;
    }

    // Gives the array the extents (a, b, c, d), 0 for unused dimensions; every
    // element in the new extents takes its initial value.
    void SetDimensions(std::int32_t a, std::int32_t b = 0, std::int32_t c = 0, std::int32_t d = 0) {
        // Multiplied one extent at a time and checked at each step: four
        // extents near INT32_MAX would overflow even 64 bits.
        const std::int64_t first = a > 0 ? a : 0;
        std::int64_t n = first;
        for (const std::int32_t extent : {b, c, d}) {
            n *= Atleast1(extent);
            if (n > INT32_MAX) {
                array_detail::FailAllocation();
                return;
            }
        }
        if (capacity_ < n || a <= 0) {
            delete[] data_;
            data_ = nullptr;
            capacity_ = 0;
            const std::int64_t wanted = array_detail::CapacityFor(Growth, n, a);
            if (wanted > INT32_MAX) {
                array_detail::FailAllocation();
                return;
            }
            if (wanted > 0) {
                data_ = new (std::nothrow) T[static_cast<std::size_t>(wanted)]();
                if (!data_) {
                    array_detail::FailAllocation();
                    return;
                }
                capacity_ = static_cast<std::int32_t>(wanted);
            }
        } else {
            for (std::int64_t i = 0; i < n; ++i) data_[i] = T();
        }
        extent_[0] = static_cast<std::int32_t>(first);
        extent_[1] = b;
        extent_[2] = c;
        extent_[3] = d;
        // Unused dimensions count as 1 in the strides, so that indices of a
        // later dimension never alias when an earlier one is left at 0.
        stride1_ = extent_[0];
        stride2_ = static_cast<std::int32_t>(stride1_ * Atleast1(b));
        stride3_ = static_cast<std::int32_t>(stride2_ * Atleast1(c));
        total_ = static_cast<std::int32_t>(n);
        rank_ = d != 0 ? 4 : c != 0 ? 3 : b != 0 ? 2 : extent_[0] > 0 ? 1 : 0;
    }

    // Length n for a one-dimensional array, keeping the first min(n, length)
    // elements. New storage is always allocated; 0 keeps the old storage.
    void ResizeKeep(std::int32_t n) {
        if (n < 1) {
            extent_[0] = extent_[1] = extent_[2] = extent_[3] = 0;
            stride1_ = stride2_ = stride3_ = 0;
            total_ = rank_ = 0;
            return;
        }
        RtArray grown;
        grown.SetDimensions(n);
        if (!grown.data_) return;
        const std::int32_t keep = n < extent_[0] ? n : extent_[0];
        // The old storage is discarded, so its elements can be moved.
        for (std::int32_t i = 0; i < keep; ++i) grown.data_[i] = std::move(data_[i]);
        Swap(grown);
    }

    void PushBack(const T& value) {
        if (extent_[1] != 0) {
            array_detail::FailNotOneDimensional();
            return;
        }
        std::int32_t target;
        if (std::int64_t{extent_[0]} + 1 < capacity_) {
            target = extent_[0]++;
            ++total_;
            rank_ = 1;
            At(target) = value;
        } else {
            // The value may be one of this array's own elements, which the
            // reallocation frees: take a copy first.
            T copy(value);
            if (extent_[0] == INT32_MAX) {
                array_detail::FailAllocation();
                return;
            }
            ResizeKeep(extent_[0] + 1);
            target = extent_[0] - 1;
            At(target) = std::move(copy);
        }
    }

    // Removes element i (negative i counts from the end); later elements move down.
    void RemoveAt(std::int32_t i) {
        if (extent_[1] != 0) {
            array_detail::FailNotOneDimensional();
            return;
        }
        if (i < 0) i += extent_[0];
        if (!data_ || i < 0 || i >= extent_[0]) {
            const std::int32_t indices[4] = {i, 0, 0, 0};
            array_detail::FailBounds(extent_, indices);
            if (i >= extent_[0] && extent_[0] > 0) Shrink();
            return;
        }
        for (std::int32_t k = i; k + 1 < extent_[0]; ++k) data_[k] = data_[k + 1];
        Shrink();
    }

    // The extent of dimension k (0 ... 3); 0 for any other k.
    std::int32_t Extent(int k) const noexcept { return k >= 0 && k < 4 ? extent_[k] : 0; }

    // The element at those indices (fewer dimensions: pass 0 for the rest; a negative
    // first index counts from the end). Out of bounds prints the "bounds:" and
    // "access:" lines, raises error 9 and ends the program.
    T& At(std::int32_t i, std::int32_t j = 0, std::int32_t k = 0, std::int32_t l = 0) {
        if (i < 0) i += extent_[0];
        if (!Valid(i, j, k, l)) {
            const std::int32_t indices[4] = {i, j, k, l};
            array_detail::FailBounds(extent_, indices);
            return DefaultElement();
        }
        return data_[i + j * stride1_ + k * stride2_ + l * stride3_];
    }
    // The element at those indices, read-only; the same bounds test.
    const T& At(std::int32_t i, std::int32_t j = 0, std::int32_t k = 0, std::int32_t l = 0) const {
        return const_cast<RtArray*>(this)->At(i, j, k, l);
    }

    // The number of elements: the product of the extents in use.
    std::int32_t Total() const noexcept { return total_; }
    // The number of dimensions in use (0 for an array never dimensioned).
    std::int32_t Rank() const noexcept { return rank_; }
    // Elements the storage holds without growing.
    std::int32_t Capacity() const noexcept { return capacity_; }
    // The elements, first index fastest: Total() of them.
    const T* Data() const noexcept { return data_; }

    // Exchanges the two arrays' elements and extents.
    void Swap(RtArray& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(stride1_, other.stride1_);
        std::swap(stride2_, other.stride2_);
        std::swap(stride3_, other.stride3_);
        std::swap(extent_, other.extent_);
        std::swap(total_, other.total_);
        std::swap(rank_, other.rank_);
        std::swap(capacity_, other.capacity_);
    }

private:
    static std::int64_t Atleast1(std::int32_t v) noexcept { return v > 1 ? v : 1; }

    // The element handed out when a failed access returns because the
    // program is already ending.
    static T& DefaultElement() {
        static T element{};
        return element;
    }

    bool Valid(std::int32_t i, std::int32_t j, std::int32_t k, std::int32_t l) const noexcept {
        if (!data_ || i < 0 || i >= extent_[0]) return false;
        const std::int32_t rest[3] = {j, k, l};
        for (int d = 0; d < 3; ++d) {
            const std::int32_t limit = extent_[d + 1];
            if (rest[d] < 0 || (limit != 0 ? rest[d] >= limit : rest[d] != 0)) return false;
        }
        return true;
    }

    void Shrink() noexcept {
        --extent_[0];
        --total_;
        if (extent_[0] == 0) rank_ = 0;
    }

    void CopyFrom(const RtArray& other) {
        SetDimensions(other.extent_[0], other.extent_[1], other.extent_[2], other.extent_[3]);
        if (!data_) return;
        for (std::int32_t i = 0; i < other.total_; ++i) data_[i] = other.data_[i];
    }

    T* data_ = nullptr;
    std::int32_t stride1_ = 0;
    std::int32_t stride2_ = 0;
    std::int32_t stride3_ = 0;
    std::int32_t extent_[4] = {0, 0, 0, 0};
    std::int32_t total_ = 0;
    std::int32_t rank_ = 0;
    std::int32_t capacity_ = 0;
};

// An array of 64-bit reals.
using RtRealArray = RtArray<double>;
// An array of 32-bit integers.
using RtIntArray = RtArray<std::int32_t>;
// An array of 32-bit integers sized to fit exactly.
using RtIntArrayExact = RtArray<std::int32_t, ArrayGrowth::kExact>;
// An array of bytes.
using RtByteArray = RtArray<std::uint8_t>;
// An array of texts.
using RtStringArray = RtArray<RtString>;

}  // namespace tessary
