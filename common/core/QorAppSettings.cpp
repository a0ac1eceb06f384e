/*
 * Keeps names and values in two parallel arrays where the same index belongs together, and finds
 * entries by a linear search over the names. Set overwrites a name it finds, so no name is stored
 * twice.
 */
#include "QorAppSettings.h"

CQorAppSettings::CQorAppSettings() {}

CQorAppSettings::~CQorAppSettings() { RemoveAll(); }

void CQorAppSettings::Set(CString name, RyVariant value)
{
    int index = GetIndex(name);
    if (index >= 0) {
        m_Values[index] = value;
        return;
    }
    m_Names.Add(name);
    m_Values.Add(value);
}

RyVariant CQorAppSettings::Get(CString name)
{
    int index = GetIndex(name);
    if (index < 0)
        return RyVariant();
    return m_Values[index];
}

bool CQorAppSettings::Exists(CString name) { return GetIndex(name) >= 0; }

void CQorAppSettings::Remove(CString name)
{
    int index = GetIndex(name);
    if (index < 0)
        return;
    // Both arrays must lose the same index, or later names would point at their neighbours'
    // values.
    m_Names.RemoveAt(index);
    m_Values.RemoveAt(index);
}

void CQorAppSettings::RemoveAll()
{
    m_Names.RemoveAll();
    m_Values.RemoveAll();
}

int CQorAppSettings::GetIndex(CString& name)
{
    for (INT_PTR i = m_Names.GetSize() - 1; i >= 0; --i)
        if (m_Names[i] == name)
            return (int)i;
    return -1;
}
