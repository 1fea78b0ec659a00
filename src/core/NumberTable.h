// TNumberTable: the records' tables indexed by PBX number, with memory only
// for the numbers used.
#pragma once

#include <memory>

// A table indexed directly by PBX number (First..Last). Only numbers that
// are written to take memory: a number is allocated, value-initialised, the
// first time writable() reaches it. Reading (operator[], find) never
// allocates: a number never stored reads as a value-initialised entry.
// Numbers outside the range are never stored: callers check contains() first.
template <typename T, int First, int Last>
class TNumberTable {
public:
    static constexpr int kFirst = First;
    static constexpr int kLast = Last;
    static constexpr int kSize = Last - First + 1;

    static constexpr bool contains(int n) { return n >= First && n <= Last; }
    // The entry of n for writing, allocated (value-initialised) at the first write.
    T &writable(int n)
    {
        if (!m_slots)
            m_slots.reset(new std::unique_ptr<T>[kSize]());
        std::unique_ptr<T> &slot = m_slots[n - First];
        if (!slot)
            slot.reset(new T());
        return *slot;
    }
    const T &operator[](int n) const
    {
        const T *item = find(n);
        return item ? *item : Empty();
    }
    // The entry of a number written to before, or nullptr.
    const T *find(int n) const { return m_slots ? m_slots[n - First].get() : nullptr; }
    T *find(int n) { return m_slots ? m_slots[n - First].get() : nullptr; }
    // Calls f(number, entry) for every number written to, in number order.
    template <typename F>
    void forEachStored(F f)
    {
        if (!m_slots)
            return;
        for (int i = 0; i < kSize; ++i)
            if (m_slots[i])
                f(First + i, *m_slots[i]);
    }
    int storedCount() const
    {
        int n = 0;
        for (int i = 0; m_slots && i < kSize; ++i) n += m_slots[i] ? 1 : 0;
        return n;
    }
    void clear() { m_slots.reset(); }

private:
    static const T &Empty()
    {
        static const T empty{};
        return empty;
    }
    std::unique_ptr<std::unique_ptr<T>[]> m_slots;
};
