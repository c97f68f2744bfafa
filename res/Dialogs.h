// Ids of the dialog templates, their controls, and the window strings.
#pragma once

#define IDD_ABOUTBOX 100
#define IDD_MAIN 102
#define IDD_GUIDEBOOK 103
#define IDD_SPLASH 220
#define IDD_TESTSTART 243
#define IDD_MESSAGEBOX 246
#define IDD_WELCOME 263
#define IDD_GAMEVIEW 264
#define IDD_NAVIGATOR 273
#define IDD_ANSWER 279
#define IDD_TOOLTIP 288
#define IDD_TESTRANGE 310
#define IDD_CLIENT 313

#define IDS_ABOUTBOX 101

// Version window.
#define IDC_MAKER_LINK 1035
#define IDC_VERSION 1038
// Message box.
#define IDC_ICON_RIGHT 1011
#define IDC_ICON_WRONG 1012
#define IDC_MESSAGE 1013
// Welcome window.
#define IDC_NO_WELCOME 1014
#define IDC_HOMEPAGE_LINK 1015
#define IDC_WELCOME_TEXT 1016
// Navigator.
#define IDC_NAVI_LIST 1017
#define IDC_ORDER_NUMBER 1022
#define IDC_ORDER_READING 1023
// Answer box and tooltip.
#define IDC_ANSWER_EDIT 1003
#define IDC_TIP_TEXT 1003
// Test start dialog.
#define IDC_TESTSTART_TEXT 1003
#define IDC_TESTSTART_NOTE 1005
#define IDC_TESTSTART_SAVE 1006
#define IDC_TESTSTART_PATH 1007
#define IDC_TESTSTART_BROWSE 1008
#define IDC_TESTSTART_SAVE_LABEL 1009
// Test range dialog.
#define IDC_RANGE_1_20 1023
#define IDC_RANGE_21_40 1024
#define IDC_RANGE_41_60 1025
#define IDC_RANGE_61_80 1026
#define IDC_RANGE_81_100 1027
#define IDC_RANGE_FIRST 1029
#define IDC_RANGE_FIRST_SPIN 1030
#define IDC_RANGE_LAST 1031
#define IDC_RANGE_LAST_SPIN 1032
#define IDC_RANGE_TO 1034
#define IDC_RANGE_TAIL 1035
#define IDC_RANGE_PROMPT 1036

// Hands the templates and the window strings to the window and resource layers.
void RegisterDialogResources();
