// Splitting one field's text into a list of numbers or texts, shared by the
// file database facade and the query result table.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"
#include "StringHelper.h"
#include <algorithm>
#include <vector>

struct I_FieldList
{
    // The text comes by value because splitting consumes it. With clear off, new items join the
    // old ones: unique then also compares with those, sort reorders the whole list, and the
    // returned size counts both.
    static int Split(CString text, CNoxArray<int, int>& list, const CString& separator,
                     bool clear, bool unique, bool sort)
    {
        if (clear)
            list.RemoveAll();
        text.Trim();
        while (!text.IsEmpty()) {
            int item = (int)CStringHelper::ToDWord(NextToken(text, separator));
            if (!unique || list.Find(item) < 0)
                list.Add(item);
        }
        if (sort)
            Sort(list);
        return list.GetSize();
    }

    static int Split(CString text, CNoxArray<CString, CString>& list, const CString& separator,
                     bool clear, bool unique, bool sort)
    {
        if (clear)
            list.RemoveAll();
        text.Trim();
        while (!text.IsEmpty()) {
            CString item = NextToken(text, separator);
            // Trimmed before the lookup, so "a" and " a" count as the same item.
            item.Trim();
            if (!unique || list.Find(item) < 0)
                list.Add(item);
        }
        if (sort)
            Sort(list);
        return list.GetSize();
    }

private:
    // Without a separator the whole rest is one token.
    static CString NextToken(CString& text, const CString& separator)
    {
        CString token;
        if (separator.IsEmpty()) {
            token = text;
            // Emptying the text ends the caller's loop, which runs until nothing is left.
            text.Empty();
        } else {
            token = CStringHelper::GetToken(text, separator);
        }
        // Drops leading blanks, so a rest made only of blanks gives no further item.
        text.TrimLeft();
        return token;
    }

    template <class T, class ARG>
    static void Sort(CNoxArray<T, ARG>& list)
    {
        std::vector<T> items;
        for (int i = 0; i < list.GetSize(); ++i)
            items.push_back(list.GetAt(i));
        // Sorts a copy, and the list is then refilled from it; equal items keep their order.
        std::stable_sort(items.begin(), items.end(), [](const T& a, const T& b) { return Less(a, b); });
        list.RemoveAll();
        for (const T& item : items)
            list.Add(item);
    }
    static bool Less(int a, int b) { return a < b; }
    // Compares character codes, so "B" comes before "a".
    static bool Less(const CString& a, const CString& b) { return wcscmp(a.GetString(), b.GetString()) < 0; }
};
