#pragma once

// Included by the JSON reader and writer (this folder) only, after RapidJSON's headers.
//
// RapidJSON 1.1.0's internal::Stack starts without memory and checks for room with
// `stackTop_ + n > stackEnd_`, which on the first push adds to a null pointer: undefined
// behaviour that the reader (its string and iteration stack), the writer (its level stack)
// and the string buffer all run into. The reader and writer take the stack's allocator as a
// template parameter, and a stack over `StapelSpeicher` is this specialisation, which does
// its bookkeeping in sizes and never offsets a null pointer. Its interface is the one those
// classes use.

#include <rapidjson/allocators.h>
#include <rapidjson/internal/stack.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

namespace pq::json {
// The allocator type that selects the stack below; the stack allocates with malloc itself.
struct StapelSpeicher : rapidjson::CrtAllocator
{
};
} // namespace pq::json

namespace rapidjson::internal {

template <> class Stack<pq::json::StapelSpeicher>
{
public:
    using Allocator = pq::json::StapelSpeicher;

    Stack(Allocator* allocator, std::size_t stackCapacity)
        : m_allocator(allocator)
        , m_anfangsgroesse(stackCapacity > 0 ? stackCapacity : 256)
    {
    }
    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;
    Stack(Stack&& other) noexcept { Swap(other); }
    Stack& operator=(Stack&& other) noexcept
    {
        if (&other != this) {
            Stack leer(nullptr, 0);
            Swap(leer);
            Swap(other);
        }
        return *this;
    }
    ~Stack() { std::free(m_daten); }

    void Swap(Stack& other) noexcept
    {
        std::swap(m_allocator, other.m_allocator);
        std::swap(m_daten, other.m_daten);
        std::swap(m_groesse, other.m_groesse);
        std::swap(m_kapazitaet, other.m_kapazitaet);
        std::swap(m_anfangsgroesse, other.m_anfangsgroesse);
    }

    void Clear() { m_groesse = 0; }

    void ShrinkToFit()
    {
        if (m_groesse == 0) {
            std::free(m_daten);
            m_daten = nullptr;
            m_kapazitaet = 0;
        } else {
            umziehen(m_groesse);
        }
    }

    template <typename T> void Reserve(std::size_t count = 1)
    {
        if (m_kapazitaet - m_groesse < sizeof(T) * count)
            erweitern(sizeof(T) * count);
    }

    template <typename T> T* Push(std::size_t count = 1)
    {
        Reserve<T>(count);
        return PushUnsafe<T>(count);
    }

    template <typename T> T* PushUnsafe(std::size_t count = 1)
    {
        RAPIDJSON_ASSERT(m_kapazitaet - m_groesse >= sizeof(T) * count);
        T* oben = reinterpret_cast<T*>(m_daten + m_groesse);
        m_groesse += sizeof(T) * count;
        return oben;
    }

    template <typename T> T* Pop(std::size_t count)
    {
        RAPIDJSON_ASSERT(m_groesse >= sizeof(T) * count);
        m_groesse -= sizeof(T) * count;
        return reinterpret_cast<T*>(m_daten + m_groesse);
    }

    template <typename T> T* Top()
    {
        RAPIDJSON_ASSERT(m_groesse >= sizeof(T));
        return reinterpret_cast<T*>(m_daten + m_groesse - sizeof(T));
    }
    template <typename T> const T* Top() const
    {
        RAPIDJSON_ASSERT(m_groesse >= sizeof(T));
        return reinterpret_cast<const T*>(m_daten + m_groesse - sizeof(T));
    }

    // Adding zero to a null pointer is defined, so an empty stack without memory is fine here.
    template <typename T> T* End() { return reinterpret_cast<T*>(m_daten + m_groesse); }
    template <typename T> const T* End() const { return reinterpret_cast<const T*>(m_daten + m_groesse); }
    template <typename T> T* Bottom() { return reinterpret_cast<T*>(m_daten); }
    template <typename T> const T* Bottom() const { return reinterpret_cast<const T*>(m_daten); }

    bool HasAllocator() const { return m_allocator != nullptr; }
    Allocator& GetAllocator()
    {
        RAPIDJSON_ASSERT(m_allocator);
        return *m_allocator;
    }

    bool Empty() const { return m_groesse == 0; }
    std::size_t GetSize() const { return m_groesse; }
    std::size_t GetCapacity() const { return m_kapazitaet; }

private:
    // Grows by half (at least to the initial size), as RapidJSON's own stack does.
    void erweitern(std::size_t mehr)
    {
        std::size_t neu = m_kapazitaet == 0 ? m_anfangsgroesse : m_kapazitaet + (m_kapazitaet + 1) / 2;
        if (neu - m_groesse < mehr)
            neu = m_groesse + mehr;
        umziehen(neu);
    }

    void umziehen(std::size_t kapazitaet)
    {
        void* neu = std::realloc(m_daten, kapazitaet);
        if (!neu)
            throw std::bad_alloc();
        m_daten = static_cast<char*>(neu);
        m_kapazitaet = kapazitaet;
    }

    Allocator* m_allocator = nullptr;
    char* m_daten = nullptr;
    std::size_t m_groesse = 0;
    std::size_t m_kapazitaet = 0;
    std::size_t m_anfangsgroesse = 256;
};

} // namespace rapidjson::internal
