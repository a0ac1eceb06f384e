// The framework's growable array.
//
// Besides the vector's own growth it keeps a reserved size and a grow step
// (10, doubled at every growth), a cached count, and a default element that
// every bad index hands out, so that no index ever faults. The reserved
// storage is taken when the first element arrives: an array that stays
// empty (most of the child lists of a big tree) costs no storage. The
// default element too is made when a bad index first asks for it.
#pragma once
#include <stddef.h>
#include <vector>

template <class T, class ARG = const T&>
class CNoxArray
{
public:
    CNoxArray() : m_nGrowBy(10), m_nReserved(0), m_nCount(0), m_pDefault(nullptr)
    {
        _IN_Grow_();
    }
    CNoxArray(const CNoxArray& other)
        : m_Data(other.m_Data), m_nGrowBy(other.m_nGrowBy), m_nReserved(other.m_nReserved),
          m_nCount(other.m_nCount), m_pDefault(nullptr)
    {
        if (m_nCount > 0)
            m_Data.reserve((size_t)m_nReserved);
    }
    CNoxArray& operator=(const CNoxArray& other)
    {
        if (this != &other) {
            m_Data = other.m_Data;
            m_nGrowBy = other.m_nGrowBy;
            m_nReserved = other.m_nReserved;
            m_nCount = other.m_nCount;
            if (m_nCount > 0 && m_Data.capacity() < (size_t)m_nReserved)
                m_Data.reserve((size_t)m_nReserved);
        }
        return *this;
    }
    // Every bad read resets the default element, so a copy need not take it.
    ~CNoxArray() { delete m_pDefault; }

    int GetSize() const { return m_nCount; }

    // A bad index hands out the default element, reset first so that a
    // caller writing through it cannot change what later bad reads return.
    T& operator[](int i) { return GetAt(i); }
    T& GetAt(int i)
    {
        if (i < 0 || i >= m_nCount) {
            if (m_pDefault)
                m_pDefault->value = T();
            else
                m_pDefault = new DEFAULT();
            return m_pDefault->value;
        }
        return m_Data[(size_t)i];
    }
    T* GetPtrAt(int i)
    {
        if (i < 0 || i >= m_nCount)
            return nullptr;
        return &m_Data[(size_t)i];
    }

    int Add(ARG value)
    {
        if (m_Data.empty())
            _IN_Take_();
        m_Data.push_back(value);
        _IN_Grow_();
        return m_nCount - 1;
    }

    int InsertAt(int index, ARG value)
    {
        if (index < 0)
            index = 0;
        if (index > m_nCount)
            index = m_nCount;
        T copy(value); // value may be an element of this array
        _IN_Take_();
        m_Data.insert(m_Data.begin() + index, copy);
        _IN_Grow_();
        return m_nCount;
    }

    void SetAt(int index, ARG value, bool grow)
    {
        if (grow && index >= m_nCount) {
            T copy(value);
            _IN_Take_();
            while (index >= m_nCount) {
                m_Data.push_back(T());
                _IN_Grow_();
            }
            m_Data[(size_t)index] = copy;
            return;
        }
        if (index >= 0 && index < m_nCount)
            m_Data[(size_t)index] = value;
    }

    void RemoveAt(int index)
    {
        if (index < 0 || index >= m_nCount)
            return;
        m_Data.erase(m_Data.begin() + index);
        m_nCount = (int)m_Data.size();
    }

    void RemoveAll()
    {
        m_Data.clear();
        m_nCount = 0;
    }

    int Find(T value, int start = 0)
    {
        if (start < 0)
            start = 0;
        for (int i = start; i < m_nCount; ++i)
            if (m_Data[(size_t)i] == value)
                return i;
        return -1;
    }

    int Copy(const CNoxArray& source, int n = -1)
    {
        if (&source == this) {
            CNoxArray tmp(source);
            return Copy(tmp, n);
        }
        int available = source.m_nCount;
        if (n < 0 || n > available)
            n = available;
        m_Data.clear();
        m_nCount = 0;
        m_nGrowBy = 10;
        m_nReserved = available;
        m_Data.reserve((size_t)m_nReserved);
        m_Data.insert(m_Data.end(), source.m_Data.begin(), source.m_Data.begin() + n);
        m_nCount = (int)m_Data.size();
        return m_nCount;
    }

    // Room for count elements in all, taken now and no more: a caller that
    // knows how many elements come (as a reader of stored rows does) fills
    // the array without a grow step, and a small array does not take the
    // room of ten. The grow steps go on from there when more are added.
    void Reserve(int count)
    {
        if (count <= 0 || (size_t)count <= m_Data.capacity())
            return;
        m_Data.reserve((size_t)count);
        // The step comes when the next element would reach the reserved
        // size: not before the count-th is in.
        if (m_Data.size() == 0 || m_nReserved < count + 2)
            m_nReserved = count + 2;
    }

    // Reserved size and grow step, for callers that tune big arrays, and
    // the elements the storage taken can hold.
    int GetReserved() const { return m_nReserved; }
    int GetGrowStep() const { return m_nGrowBy; }
    int GetCapacity() const { return (int)m_Data.capacity(); }

protected:
    // The growth step: when the next element would reach the reserved size,
    // reserve one grow step more and double the step.
    void _IN_Grow_()
    {
        m_nCount = (int)m_Data.size();
        if (m_nCount + 1 >= m_nReserved) {
            m_nReserved += m_nGrowBy;
            if (m_nCount > 0)
                m_Data.reserve((size_t)m_nReserved);
            m_nGrowBy *= 2;
        }
    }
    // The reserved storage, taken before the first element goes in (an
    // array that already holds storage, as one given room by Reserve,
    // keeps it).
    void _IN_Take_()
    {
        if (m_Data.capacity() == 0)
            m_Data.reserve((size_t)m_nReserved);
    }

    std::vector<T> m_Data;
    int m_nGrowBy;
    int m_nReserved;
    int m_nCount;
    // The element wrapped, so that deleting it is deleting exactly what was made.
    struct DEFAULT
    {
        T value;
        DEFAULT() : value() {}
    };
    DEFAULT* m_pDefault;
};
