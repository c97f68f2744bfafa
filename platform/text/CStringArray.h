// CStringArray: the class library's growable array of CString.
#pragma once

#include <vector>

#include "platform/text/CString.h"

// Wraps a std::vector with signed indexes. Element access goes through at(), so a bad index throws
// std::out_of_range; a negative one turns into a huge unsigned value and throws too. RemoveAt
// ignores an index outside the array.
class CStringArray {
public:
    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_items.empty(); }
    // -1 for an empty array, so a loop running up to and including it does nothing.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    INT_PTR Add(const CString& item) {
        m_items.push_back(item);
        return GetSize() - 1;
    }
    const CString& GetAt(INT_PTR index) const { return m_items.at(static_cast<size_t>(index)); }
    CString& ElementAt(INT_PTR index) { return m_items.at(static_cast<size_t>(index)); }
    void SetAt(INT_PTR index, const CString& item) { m_items.at(static_cast<size_t>(index)) = item; }
    const CString& operator[](INT_PTR index) const { return GetAt(index); }
    CString& operator[](INT_PTR index) { return ElementAt(index); }
    void RemoveAt(INT_PTR index, INT_PTR count = 1) {
        if (index < 0 || count <= 0 || index >= GetSize()) return;
        // Clamped to the end: with 5 items, RemoveAt(3, 10) erases items 3 and 4.
        INT_PTR last = index + count > GetSize() ? GetSize() : index + count;
        m_items.erase(m_items.begin() + index, m_items.begin() + last);
    }
    void RemoveAll() { m_items.clear(); }

private:
    std::vector<CString> m_items;
};
