// A ring of fixed capacity: values go in at the write index and come out at
// the read index, oldest first. Adding to a full ring overwrites the oldest
// values (the count then exceeds the capacity and the wrap flag is set).
#pragma once
#include <vector>

template <class T>
class CNoxRingBuffer
{
public:
    explicit CNoxRingBuffer(int capacity)
        : m_Buffer((size_t)(capacity > 0 ? capacity : 1), T()), m_nRead(0), m_nWrite(0), m_nCount(0),
          m_bWrapped(false)
    {
    }

    void AddValue(T value)
    {
        m_Buffer[(size_t)m_nWrite] = value;
        if (++m_nWrite >= (int)m_Buffer.size()) {
            m_nWrite = 0;
            m_bWrapped = true;
        }
        ++m_nCount;
    }

    T ReadValue()
    {
        T value = m_Buffer[(size_t)m_nRead];
        if (++m_nRead >= (int)m_Buffer.size())
            m_nRead = 0;
        if (m_nCount > 0)
            --m_nCount;
        return value;
    }

    void Reset()
    {
        m_nRead = m_nWrite = m_nCount = 0;
    }

    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return (int)m_Buffer.size(); }
    bool GetWrapped() const { return m_bWrapped; }

private:
    std::vector<T> m_Buffer;
    int m_nRead;
    int m_nWrite;
    int m_nCount;
    bool m_bWrapped;
};
