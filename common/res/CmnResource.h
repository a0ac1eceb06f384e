// Resource ids of the class library's own resources (PevrinCmnClasses.rc);
// read by the resource compiler and by C++.
#pragma once

#define IDD_NOX_PRINTPREVIEW 1021
#define IDI_NOX_FIRSTPAGE 1023
#define IDI_NOX_PREVPAGE 1024
#define IDI_NOX_NEXTPAGE 1025
#define IDI_NOX_LASTPAGE 1026
#define IDI_NOX_PRINT 1027
#define IDD_NOX_FILEDIALOG 1016
#define IDB_NOX_LOGO 1018
#define IDD_NOX_SELECTPATHITEM 1028
#define IDD_NOX_COLORSETTINGS 1040
#define IDC_NOX_COLORLIST 1045
#define IDC_NOX_COLORBUTTON 1046
#define IDC_NOX_COLORPREVIEW 1047
#define IDC_NOX_COLORRESET 1048
// The database viewer: template, table list, grid frame, statement field.
#define IDD_QOR_FILEDBVIEWER 1014
#define IDC_QOR_DBVIEW_TABLES 1021
#define IDC_QOR_DBVIEW_GRIDFRAME 1022
#define IDC_QOR_DBVIEW_STATEMENT 1024
// The stock dialogs: pick list, text line, message box, date and date span.
#define IDD_VALUELIST 1004
#define IDD_SINGLETEXTLINE 1006
#define IDD_XMESSAGEBOX 1010
#define IDD_DATETIMESPAN 1049
#define IDD_DATEPICKER 1055
// The help window (CHelpSystem).
#define IDD_HELPSYSTEM 1045
// The progress window and the print and save list.
#define IDD_PROGRESSWINDOW 1012
#define IDD_PRINTSAVELIST 1047
// The table selection and search dialogs and the mail dialog.
#define IDD_DYNTABLESELECT 1000
#define IDD_DYNTABLESEARCH 1002
#define IDD_MAILDLG 1019
#define IDD_PROGRAMMERDLG 1008
