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
