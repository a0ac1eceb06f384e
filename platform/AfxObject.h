// Root of the platform layer's classes.
#pragma once
#include "AfxDefs.h"

class PLATFORM_API CObject
{
public:
    virtual ~CObject();
    // Name of the class as MFC's run-time class would report it.
    virtual LPCWSTR GetClassName() const;

protected:
    CObject();
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};
