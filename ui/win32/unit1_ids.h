#pragma once

// The main window's menu and control identifiers, shared by its resource
// script, its code and its tests (plain #defines: the resource compiler
// reads this file too).

#define IDR_MAINMENU1 100
#define IDM_EXIT1 101
#define IDM_ABOUT2 102

#define IDC_LABEL1 1101
#define IDC_LABEL2 1102
#define IDC_LABEL3 1103
#define IDC_LABEL4 1104
#define IDC_LABEL5 1105
#define IDC_LABEL6 1106
#define IDC_LABEL7 1107
#define IDC_LABEL8 1108

#define IDC_BUTTON1 1201
#define IDC_BUTTON2 1202
#define IDC_BUTTON3 1203
#define IDC_BUTTON4 1204
#define IDC_BUTTON5 1205
#define IDC_BUTTON6 1206

#define IDC_DRIVECOMBOBOX1 1301
#define IDC_DRIVECOMBOBOX2 1302
#define IDC_DIRECTORYLISTBOX1 1311
#define IDC_DIRECTORYLISTBOX2 1312
#define IDC_FILELISTBOX1 1321
#define IDC_FILELISTBOX2 1322
#define IDC_LISTBOX1 1331
#define IDC_PROGRESSBAR2 1342
#define IDC_MEMO3 1353
#define IDC_GAUGE1 1361
