// IOutputSink: receives the lines of a build, a flash or a console run
// (the output pane in the window, the console in console mode, a recorder
// in tests).
#pragma once
#include "Afx.h"

class IOutputSink
{
public:
    virtual ~IOutputSink() {}
    virtual void AddLine(const CString& line) = 0;
};
