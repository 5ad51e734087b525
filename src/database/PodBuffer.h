#pragma once

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace zorvatel::database {

// A growable array of plain values kept with malloc/realloc. Large blocks are
// memory-mapped, so growing them remaps pages instead of copying, and pages
// reserved but never written cost no memory. This is what lets a million-row
// table load with barely more than its own size.
template <typename T>
class PodBuffer
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodBuffer() = default;
    ~PodBuffer() { std::free(m_data); }
    PodBuffer(const PodBuffer &) = delete;
    PodBuffer &operator=(const PodBuffer &) = delete;

    size_t size() const { return m_size; }
    const T *data() const { return m_data; }
    const T &operator[](size_t i) const { return m_data[i]; }
    T &operator[](size_t i) { return m_data[i]; }

    void push_back(const T &value)
    {
        if (m_size == m_capacity)
            grow(m_size + 1);
        m_data[m_size++] = value;
    }

    void append(const T *values, size_t count)
    {
        if (count == 0)
            return;
        if (m_size + count > m_capacity)
            grow(m_size + count);
        std::memcpy(m_data + m_size, values, count * sizeof(T));
        m_size += count;
    }

    void resize(size_t count)
    {
        if (count > m_capacity)
            grow(count);
        m_size = count;
    }

private:
    void grow(size_t needed)
    {
        size_t capacity = m_capacity ? m_capacity * 2 : 1024 / sizeof(T) + 1;
        while (capacity < needed)
            capacity *= 2;
        void *grown = std::realloc(m_data, capacity * sizeof(T));
        if (!grown)
            throw std::bad_alloc();
        m_data = static_cast<T *>(grown);
        m_capacity = capacity;
    }

    T *m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

} // namespace zorvatel::database
