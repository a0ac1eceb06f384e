// Test side of the dialog seam (DialogSeam.h), for every app test program:
// a DialogScript, while it lives, answers the questions of the code under
// test from its list of steps, in order, and records every question. A
// question the script did not expect (none left, another kind, another
// text) fails the test at once and is answered with "cancel", so nothing
// waits. Outside a script every question fails the same way, so that no
// test ever shows a real dialog through the seam by accident; a test that
// wants the real dialog holds a RealDialogs.
#pragma once
#include "DialogSeam.h"
#include <gtest/gtest.h>
#include <deque>
#include <string>
#include <vector>

namespace seamtest {

inline std::string U8(const CString& text)
{
    return text.ToNarrow(CP_UTF8);
}

inline const char* KindName(CDialogSeam::EnKind kind)
{
    switch (kind) {
    case CDialogSeam::KIND_MESSAGE: return "MsgBox";
    case CDialogSeam::KIND_YESNOCANCEL: return "AskYesNoCancel";
    case CDialogSeam::KIND_FILE: return "file dialog";
    case CDialogSeam::KIND_TEXTLINE: return "text line";
    case CDialogSeam::KIND_PICKLIST: return "pick list";
    }
    return "?";
}

inline std::string Describe(const CDialogSeam::QUESTION& q)
{
    std::string out = std::string(KindName(q.eKind)) + " \"" + U8(q.strText) + "\" caption \"" + U8(q.strCaption) + "\"";
    if (!q.ButtonTexts.empty()) {
        out += " buttons";
        for (const CString& b : q.ButtonTexts)
            out += " [" + U8(b) + "]";
    }
    return out;
}

// Fails every question; stands in place of the real dialogs in test programs.
class Unscripted : public CDialogSeam::IResponder
{
public:
    CDialogSeam::ANSWER Answer(const CDialogSeam::QUESTION& q) override
    {
        ADD_FAILURE() << "question without a script: " << Describe(q);
        return CDialogSeam::ANSWER();
    }
};

class UnscriptedEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { CDialogSeam::SetResponder(&m_Responder); }
    void TearDown() override
    {
        if (CDialogSeam::GetResponder() == &m_Responder)
            CDialogSeam::SetResponder(nullptr);
    }

private:
    Unscripted m_Responder;
};

inline ::testing::Environment* const g_pUnscripted = ::testing::AddGlobalTestEnvironment(new UnscriptedEnvironment);

// The real dialogs for the lifetime of the object (screen tests).
class RealDialogs
{
public:
    RealDialogs() : m_pPrevious(CDialogSeam::SetResponder(nullptr)) {}
    ~RealDialogs() { CDialogSeam::SetResponder(m_pPrevious); }
    RealDialogs(const RealDialogs&) = delete;
    RealDialogs& operator=(const RealDialogs&) = delete;

private:
    CDialogSeam::IResponder* m_pPrevious;
};

class DialogScript : public CDialogSeam::IResponder
{
public:
    struct STEP
    {
        CDialogSeam::EnKind eKind;
        bool bCheckText;
        CString strText;
        CDialogSeam::ANSWER answer;
    };

    DialogScript() : m_pPrevious(CDialogSeam::SetResponder(this)) {}
    ~DialogScript() override
    {
        CDialogSeam::SetResponder(m_pPrevious);
        for (const STEP& s : m_Steps)
            ADD_FAILURE() << "expected question not asked: " << KindName(s.eKind) << " \"" << U8(s.strText) << "\"";
    }
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    // A message box or yes/no question: answered with the button result.
    DialogScript& Box(UINT result) { return Add(CDialogSeam::KIND_MESSAGE, false, CString(), result); }
    DialogScript& Box(CString text, UINT result) { return Add(CDialogSeam::KIND_MESSAGE, true, text, result); }
    DialogScript& YesNo(UINT result) { return Add(CDialogSeam::KIND_YESNOCANCEL, false, CString(), result); }
    DialogScript& YesNo(CString text, UINT result) { return Add(CDialogSeam::KIND_YESNOCANCEL, true, text, result); }
    // A file dialog: the path chosen, or cancel for an empty path.
    DialogScript& File(CString path)
    {
        return Add(CDialogSeam::KIND_FILE, false, CString(), path.IsEmpty() ? IDCANCEL : IDOK, path);
    }
    // The text line: the text entered (OK), or Cancel with cancel set.
    DialogScript& TextLine(CString text, bool cancel = false)
    {
        return Add(CDialogSeam::KIND_TEXTLINE, false, CString(), cancel ? IDCANCEL : IDOK, text);
    }
    // The pick list: the row picked, or cancel for -1.
    DialogScript& Pick(int index)
    {
        return Add(CDialogSeam::KIND_PICKLIST, false, CString(), index < 0 ? IDCANCEL : IDOK, CString(), index);
    }

    CDialogSeam::ANSWER Answer(const CDialogSeam::QUESTION& q) override
    {
        asked.push_back(q);
        if (m_Steps.empty()) {
            ADD_FAILURE() << "question the script did not expect: " << Describe(q);
            return CDialogSeam::ANSWER();
        }
        STEP step = m_Steps.front();
        m_Steps.pop_front();
        if (step.eKind != q.eKind || (step.bCheckText && step.strText != q.strText)) {
            ADD_FAILURE() << "expected " << KindName(step.eKind) << " \"" << U8(step.strText) << "\", asked "
                          << Describe(q);
            return CDialogSeam::ANSWER();
        }
        return step.answer;
    }

    // The texts of the questions asked, in order.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const CDialogSeam::QUESTION& q : asked)
            out.push_back(U8(q.strText));
        return out;
    }
    bool Done() const { return m_Steps.empty(); }

    std::vector<CDialogSeam::QUESTION> asked;

private:
    DialogScript& Add(CDialogSeam::EnKind kind, bool check, CString text, UINT result, CString answerText = CString(),
                      int index = -1)
    {
        STEP s{kind, check, text, CDialogSeam::ANSWER()};
        s.answer.nResult = result;
        s.answer.strText = answerText;
        s.answer.nIndex = index;
        m_Steps.push_back(s);
        return *this;
    }

    CDialogSeam::IResponder* m_pPrevious;
    std::deque<STEP> m_Steps;
};

} // namespace seamtest
