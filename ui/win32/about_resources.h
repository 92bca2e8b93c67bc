#pragma once

// Resource and control numbers of the About window, shared by its resource
// script and its code.

// The program's picture; the first icon, so the executable's icon as well.
#define IDI_PROGRAM_ICON 1

#define IDD_ABOUTBOX 100

// Panel1 and the controls it holds; OKButton is IDOK.
#define IDC_PANEL1 101
#define IDC_PROGRAMICON 102
#define IDC_PRODUCTNAME 103
#define IDC_VERSION 104
#define IDC_COMMENTS 105
#define IDC_LABEL1 106
