#include "AfxObject.h"

CObject::CObject() {}
CObject::~CObject() {}
LPCWSTR CObject::GetClassName() const { return L"CObject"; }
