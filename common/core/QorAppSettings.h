// CQorAppSettings: the application's named store of RyVariant values.
//
// It holds the settings read from the registry and the shared objects:
// a long-lived object registers a typed pointer to itself under a fixed key
// ("MainFrame", "OutputView", ...) with its class name as the pointer type,
// and users fetch it with Get(key).GetLPVOID(className). The store owns its
// variants, never the objects they point to. Names are compared exactly;
// entries keep the order in which their names were first stored. No lock:
// entries read by another thread must be stored before it starts.
#pragma once
#include "CmnDefs.h"
#include "RyVariant.h"

class CMN_API CQorAppSettings
{
public:
    CQorAppSettings();
    ~CQorAppSettings();

    // Replaces the value of an existing name, else appends name and value.
    void Set(CString name, RyVariant value);
    // A copy of the value; an empty variant when the name is missing.
    RyVariant Get(CString name);
    bool Exists(CString name);
    void Remove(CString name);
    void RemoveAll();

protected:
    // Searched from the last entry to the first; -1 when missing.
    int GetIndex(CString& name);

private:
    CArray<RyVariant, RyVariant> m_Values;
    CStringArray m_Names;
};
