// CBasicHelpFile: the German help that a new installation's shared folder
// starts with ("GERMAN.qhf", read by the help window): a topic for each
// step of the usual work (start, open, draw, wire, save, compile, flash,
// the unit commands, the CAN monitor) and one for each command of the main
// window's menu, under a topic of its menu title. Written as the help
// reader reads it: 8-bit text in the Windows-1252 code page, line feeds,
// topics after their parents.
#pragma once
#include "CmnDefs.h"

class CBasicHelpFile
{
public:
    struct TOPIC
    {
        int nParent; // 0: a top-level topic
        int nId;
        const wchar_t* pszTitle;
        // The lines after the title, separated by "\n"; the title is the
        // first line of the shown text, in the heading's format.
        const wchar_t* pszText;
    };

    // The topics in the order they are written (every parent before its
    // children).
    static const TOPIC* GetTopics(int* count);
    // The whole file as it is written.
    static std::string MakeText();
    // Writes the file at path (replacing one that is there); false when it
    // cannot be written completely.
    static bool Write(const CString& path);
};
