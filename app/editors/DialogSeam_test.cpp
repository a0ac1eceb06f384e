/*
 * Checks the dialog seam together with its scripted responder, without opening a window. Steps are
 * queued on a DialogScript, the seam functions are called as program code would call them, and
 * then both the returned values and the recorded questions are compared. The tests of failing
 * scripts wrap the script in EXPECT_NONFATAL_FAILURE, which passes only if exactly one failure
 * with the given text is raised inside it. The script's lifetime matters throughout, because its
 * constructor puts it in place and its destructor restores the previous responder and reports
 * steps left over.
 */
#include "DialogSeamTestUtil.h"
#include "QORStringTable.h"
#include <gtest/gtest-spi.h>

using seamtest::DialogScript;

namespace {

std::vector<std::string> Buttons(const CDialogSeam::QUESTION& q)
{
    std::vector<std::string> out;
    for (const CString& b : q.ButtonTexts)
        out.push_back(seamtest::U8(b));
    return out;
}

} // namespace

TEST(DialogSeam, ScriptedQuestionsAnswerInTurnAndAreRecorded)
{
    DialogScript script;
    script.YesNo(IDYES).YesNo(IDNO).YesNo(IDCANCEL);
    // The plain numbers pin the Windows values of IDYES (6), IDNO (7) and IDCANCEL (2), which
    // callers may compare with.
    EXPECT_EQ((UINT)6, CDialogSeam::AskYesNoCancel(nullptr, L"Projekt speichern?", L"Änderungen", true));
    EXPECT_EQ((UINT)7, CDialogSeam::AskYesNoCancel(nullptr, L"Symbole löschen?", L"Bus", true));
    // IDCANCEL comes back although this question offers no cancel button: the seam passes the
    // responder's result on without checking it against the buttons.
    EXPECT_EQ((UINT)2, CDialogSeam::AskYesNoCancel(nullptr, L"Datei überschreiben?", L"Speichern", false));

    EXPECT_EQ((std::vector<std::string>{"Projekt speichern?", "Symbole löschen?", "Datei überschreiben?"}),
              script.Texts());
    // ASSERT rather than EXPECT, because indexing a shorter vector below would be undefined.
    ASSERT_EQ(3u, script.asked.size());
    EXPECT_EQ("Änderungen", seamtest::U8(script.asked[0].strCaption));
    EXPECT_EQ("Speichern", seamtest::U8(script.asked[2].strCaption));
    EXPECT_EQ((std::vector<std::string>{"Ja", "Nein", "Abbrechen"}), Buttons(script.asked[0]));
    // These flags exist for the responder only; the real box gets MB_ICONQUESTION and its buttons
    // from the extra info.
    EXPECT_EQ((UINT)MB_YESNOCANCEL, script.asked[0].nFlags);
    // Without cancel the question has two buttons.
    EXPECT_EQ((std::vector<std::string>{"Ja", "Nein"}), Buttons(script.asked[2]));
    EXPECT_EQ((UINT)MB_YESNO, script.asked[2].nFlags);
    EXPECT_TRUE(script.Done());
}

TEST(DialogSeam, UnexpectedQuestionFailsAtOnceAndIsCancelled)
{
    UINT answer = 0;
    // The inner block ends the script's life before the macro counts failures, so anything the
    // destructor reports is counted too. Here the list is empty and only the unexpected question
    // fails.
    EXPECT_NONFATAL_FAILURE(
        {
            DialogScript script;
            answer = CDialogSeam::AskYesNoCancel(nullptr, L"Nicht erwartet", L"Frage", true);
        },
        "question the script did not expect: AskYesNoCancel \"Nicht erwartet\"");
    EXPECT_EQ((UINT)IDCANCEL, answer);

    // Another text than the script's, or another kind of dialog.
    EXPECT_NONFATAL_FAILURE(
        {
            DialogScript script;
            script.YesNo(L"Speichern?", IDYES);
            answer = CDialogSeam::AskYesNoCancel(nullptr, L"Löschen?", L"", true);
        },
        "expected AskYesNoCancel \"Speichern?\", asked AskYesNoCancel \"Löschen?\"");
    EXPECT_EQ((UINT)IDCANCEL, answer);
    // Starts non-empty so that the check below proves that the cancelled file dialog really
    // returned an empty path.
    CString path = L"unchanged";
    EXPECT_NONFATAL_FAILURE(
        {
            DialogScript script;
            script.YesNo(IDYES);
            path = CDialogSeam::GetLoadSaveFile(true, L"vdp", L"", L"*.vdp|*.vdp||", 0);
        },
        "expected AskYesNoCancel");
    EXPECT_TRUE(path.IsEmpty());
}

TEST(DialogSeam, ScriptedStepNotAskedFails)
{
    // No question is asked at all; the failure comes from the script's destructor at the end of
    // the block.
    EXPECT_NONFATAL_FAILURE(
        {
            DialogScript script;
            script.Box(L"Fehler beim Speichern", IDOK);
        },
        "expected question not asked: MsgBox \"Fehler beim Speichern\"");
}

TEST(DialogSeam, QuestionOutsideAScriptFailsInsteadOfShowingADialog)
{
    UINT answer = 0;
    // With no script alive, the responder installed by the global test environment answers. This
    // also relies on the earlier scripts having restored it.
    EXPECT_NONFATAL_FAILURE(answer = CDialogSeam::MsgBox(nullptr, L"Ohne Skript", L"Hinweis", MB_OKCANCEL),
                            "question without a script: MsgBox \"Ohne Skript\"");
    EXPECT_EQ((UINT)IDCANCEL, answer);
}

TEST(DialogSeam, MessageBoxRecordsTextCaptionAndFlags)
{
    DialogScript script;
    script.Box(L"Die Datei fehlt.", IDOK);
    EXPECT_EQ((UINT)IDOK, CDialogSeam::MsgBox(nullptr, L"Die Datei fehlt.", L"Öffnen", MB_OK | MB_ICONERROR));
    ASSERT_EQ(1u, script.asked.size());
    EXPECT_EQ(CDialogSeam::KIND_MESSAGE, script.asked[0].eKind);
    EXPECT_EQ("Öffnen", seamtest::U8(script.asked[0].strCaption));
    EXPECT_EQ((UINT)(MB_OK | MB_ICONERROR), script.asked[0].nFlags);
}

TEST(DialogSeam, ButtonTextsGoThroughTheTranslator)
{
    CDialogSeam::SetTranslator([](const CString& text) {
        if (text == L"Ja")
            return CString(L"Yes");
        if (text == L"Abbrechen")
            return CString(L"Cancel");
        // "Nein" takes this way, which is why the expected list below mixes English and German.
        return CString(); // no translation: the German text stays
    });
    DialogScript script;
    script.YesNo(IDYES);
    CDialogSeam::AskYesNoCancel(nullptr, L"Save?", L"", true);
    // The translator is global and would change the button texts in later tests. It is reset
    // before the ASSERT, which could leave the function early.
    CDialogSeam::SetTranslator(nullptr);
    ASSERT_EQ(1u, script.asked.size());
    EXPECT_EQ((std::vector<std::string>{"Yes", "Nein", "Cancel"}), Buttons(script.asked[0]));
}

TEST(DialogSeam, FileTextLineAndPickListCarryTheirAnswers)
{
    CQORStringTable table;
    table.AddCol(L"Name");
    table.AddCol(L"ID");
    table.InsertRow();
    // SetValue takes the column first, then the row: this is the name cell of row 0.
    table.SetValue(0, 0, L"Motor");
    table.SetValue(1, 0, L"0x10");
    table.InsertRow();
    table.SetValue(0, 1, L"Lüfter");
    table.SetValue(1, 1, L"0x11");

    DialogScript script;
    // An empty path, the cancel flag and -1 are the three ways to script a cancel, so each kind of
    // dialog is answered once with OK and once with cancel.
    script.File(L"C:\\p\\a.vdp").File(L"").TextLine(L"Seite 2").TextLine(L"", true).Pick(1).Pick(-1);
    EXPECT_EQ(L"C:\\p\\a.vdp", CDialogSeam::GetLoadSaveFile(false, L"vdp", L"Neu", L"*.vdp|*.vdp||", 2));
    EXPECT_TRUE(CDialogSeam::GetLoadSaveFile(true, L"vdp", L"", L"*.vdp|*.vdp||", 0).IsEmpty());
    CString text = L"Seite 1";
    EXPECT_TRUE(CDialogSeam::AskTextLine(nullptr, L"Seite umbenennen", L"Name:", text));
    EXPECT_EQ(L"Seite 2", text);
    EXPECT_FALSE(CDialogSeam::AskTextLine(nullptr, L"Seite umbenennen", L"Name:", text));
    EXPECT_EQ(L"Seite 2", text) << "a cancelled input leaves the text";
    EXPECT_EQ(1, CDialogSeam::AskPickList(nullptr, L"Auswahl", L"Variable:", &table));
    EXPECT_EQ(-1, CDialogSeam::AskPickList(nullptr, L"Auswahl", L"Variable:", &table));

    ASSERT_EQ(6u, script.asked.size());
    const CDialogSeam::QUESTION& save = script.asked[0];
    EXPECT_FALSE(save.bOpen);
    EXPECT_EQ(L"vdp", save.strDefaultExtension);
    EXPECT_EQ(L"Neu", save.strText);
    EXPECT_EQ(L"*.vdp|*.vdp||", save.strFilter);
    EXPECT_EQ(2u, save.nFlags);
    EXPECT_TRUE(script.asked[1].bOpen);
    EXPECT_EQ(L"Seite umbenennen", script.asked[2].strCaption);
    EXPECT_EQ(L"Name:", script.asked[2].strText);
    // The record holds the text from before the call, although the same variable was overwritten
    // with the answer.
    EXPECT_EQ(L"Seite 1", script.asked[2].strValue);
    EXPECT_EQ(L"Variable:", script.asked[4].strText);
    ASSERT_EQ(2u, script.asked[4].Rows.size());
    EXPECT_EQ("Lüfter|0x11", seamtest::U8(script.asked[4].Rows[1]));
}

TEST(DialogSeam, BoxWithOwnButtonsRecordsTheirTexts)
{
    DialogScript script;
    // The 2 stands for the value paired with "Seite 1", not for a position. The script returns it
    // as given; the value list itself is not recorded.
    script.Box(2);
    EXPECT_EQ(2u, CDialogSeam::MsgBoxButtons(nullptr, L"Wie soll verfahren werden?", L"", MB_ICONQUESTION,
                                             {L"Seite einf.", L"Seite 1"}, {1, 2}));
    ASSERT_EQ(1u, script.asked.size());
    EXPECT_EQ((std::vector<std::string>{"Seite einf.", "Seite 1"}), Buttons(script.asked[0]));
}
