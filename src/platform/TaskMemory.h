// Owners for the COM task memory in which arrays and records cross the interface.
#pragma once

#include "api/KivApi.h"

#include <algorithm>
#include <cstddef>
#include <ranges>
#include <span>
#include <utility>

/// A zero-filled block, also for a count of 0. Throws E_OUTOFMEMORY, for a size that overflows too.
void* AllocateTaskMemory(std::size_t count, std::size_t elementSize);

// What an element owns besides its own bytes.
template <class T>
void FreeContents(T&) {}
void FreeContents(BSTR& text);
void FreeContents(VARIANT& value);
void FreeContents(SKivDeviceInfo_& info);
void FreeContents(SKivMediumInfo_& info);
void FreeContents(SKivSupportedInfo_& info);
void FreeContents(SKivItemPropertyInfo_& property);
void FreeContents(SKivMediumPropertyInfo_& property);

/// Owns an array in task memory, with the strings and values that its elements hold.
template <class T>
class CTaskArray {
public:
    CTaskArray() = default;
    /// `count` zero-filled elements.
    explicit CTaskArray(std::size_t count)
        : m_data(static_cast<T*>(AllocateTaskMemory(count, sizeof(T)))), m_count(static_cast<ULONG>(count)) {}
    CTaskArray(CTaskArray&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_count(std::exchange(other.m_count, 0)) {}
    CTaskArray& operator=(CTaskArray other) noexcept {
        std::swap(m_data, other.m_data);
        std::swap(m_count, other.m_count);
        return *this;
    }
    ~CTaskArray() { Reset(); }

    static CTaskArray Adopt(T* data, ULONG count) {
        CTaskArray array;
        array.m_data = data;
        array.m_count = count;
        return array;
    }

    /// A shallow copy, so only for elements that own nothing.
    template <std::ranges::sized_range Range>
    static CTaskArray CopyOf(const Range& elements) {
        CTaskArray array(std::ranges::size(elements));
        std::ranges::copy(elements, array.m_data);
        return array;
    }

    T* data() const { return m_data; }
    ULONG size() const { return m_data ? m_count : 0; }
    bool empty() const { return size() == 0; }
    T* begin() const { return m_data; }
    T* end() const { return m_data + size(); }
    T& operator[](std::size_t index) const { return std::span<T>(m_data, size())[index]; }

    /// For a call that writes a count and an array through two pointers, in either order.
    ULONG* PutCount() {
        Reset();
        return &m_count;
    }
    T** Put() {
        Reset();
        return &m_data;
    }
    /// For a call that writes an array whose length the caller knows.
    T** Put(ULONG count) {
        *PutCount() = count;
        return &m_data;
    }

    [[nodiscard]] T* Release() {
        m_count = 0;
        return std::exchange(m_data, nullptr);
    }
    void ReleaseTo(ULONG* count, T** data) {
        *count = size();
        *data = Release();
    }

    void Reset() {
        for (T& element : *this) {
            FreeContents(element);
        }
        CoTaskMemFree(Release());
    }

private:
    T* m_data = nullptr;
    ULONG m_count = 0;
};

/// Owns one record in task memory, with the strings that it holds.
template <class T>
class CTaskRecord {
public:
    /// A new record that takes over what `fields` holds.
    static CTaskRecord Make(const T& fields = {}) {
        CTaskRecord record;
        record.m_storage = CTaskArray<T>(1);
        *record = fields;
        return record;
    }

    explicit operator bool() const { return !m_storage.empty(); }
    T& operator*() const { return m_storage[0]; }
    T* operator->() const { return &m_storage[0]; }
    T** Put() { return m_storage.Put(1); }
    [[nodiscard]] T* Release() { return m_storage.Release(); }

private:
    CTaskArray<T> m_storage;
};
