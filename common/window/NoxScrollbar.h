// CNoxScrollbar: the framework's owner-drawn scroll bar, a framework window
// that its owner keeps along the bottom or right edge.
#pragma once
#include "NoxWindow.h"

class CMN_API CNoxScrollbar : public CNoxWindow
{
public:
    CNoxScrollbar();
    CNoxString GetClass() override;
};
