// Root of the framework's classes.
#pragma once
#include "CmnDefs.h"

class CNoxString;

class CMN_API CNoxObject
{
public:
    CNoxObject() {}
    // One-line description of the object.
    virtual CNoxString ToString();
    // Name of the class.
    virtual CNoxString GetClass();
    // No virtual destructor: objects are destroyed through their own type.
};
