// Test-only stand-in for the main window of editors_tests and bus_tests:
// what IMainWindow offers, with a translation table, a settings store and
// hardware templates of its own. For its life it is the main window that
// IMainWindow::Get() finds (entered into its own store under "MainFrame").
#pragma once
#include "MainWindow.h"
#include "NoxTranslateMatrix.h"
#include "QorAppSettings.h"
#include <initializer_list>

namespace edtest {

class CFakeMainWindow : public IMainWindow
{
public:
    CFakeMainWindow() { IMainWindow::Register(&m_Settings, this); }
    ~CFakeMainWindow() override { IMainWindow::Unregister(&m_Settings, this); }
    CFakeMainWindow(const CFakeMainWindow&) = delete;
    CFakeMainWindow& operator=(const CFakeMainWindow&) = delete;

    // The table holds languages only, no texts: every text stays as it is.
    CString Translate(const CString& text) override { return text; }
    void TranslateWindow(CWnd*) override {}
    void TranslateMenu(CMenu*) override {}
    CNoxArray<CNoxString, const CNoxString&>* GetAvailableLanguages() override
    {
        return m_TranslateMatrix.GetAvailableLanguages();
    }
    CString GetAppName() override { return m_strAppName; }
    CBitmap* GetLogo() override { return m_pLogo; }
    CQorAppSettings* GetAppSettings() override { return &m_Settings; }
    CNoxArray<CHardwareConfig>* GetHardwareTemplates() override { return &m_HardwareTemplates; }
    CWnd* GetMainWindow() override { return m_pWindow; }
    CWnd* GetAppArea() override { return m_pAppArea; }
    bool IsWiringMode() override { return m_bWiringMode; }
    bool IsExtendedInfo() override { return m_bExtendedInfo; }

    // The main window's languages, German first.
    void SetLanguages(std::initializer_list<const wchar_t*> languages)
    {
        for (const wchar_t* language : languages)
            m_TranslateMatrix.AddLanguage(CNoxString(language, CP_ACP));
        m_TranslateMatrix.SetCurLanguage(0);
    }

    CQorAppSettings m_Settings;
    CNoxTranslateMatrix m_TranslateMatrix;
    CNoxArray<CHardwareConfig> m_HardwareTemplates;
    CString m_strAppName = L"Kelmio";
    CBitmap* m_pLogo = nullptr;
    CWnd* m_pWindow = nullptr;
    CWnd* m_pAppArea = nullptr;
    bool m_bWiringMode = false;
    bool m_bExtendedInfo = false;
};

} // namespace edtest
