// The application object: the image-cache build of "/REGIST" or the main window
// run modally; either way the program ends when InitInstance returns.
#pragma once

#include <vector>

#include "platform/ui/WinApp.h"

// The fourteen IMG pictures that the cache build writes (the title picture is
// cached on first use).
extern const int kPrebuiltImgIds[14];

class CGameApp : public CWinApp {
public:
    CGameApp();
    ~CGameApp() override;
    BOOL InitInstance() override;
};

// The cache build: every picture's file and the tinted card sheet. TRUE when every
// file was written.
BOOL BuildImageCache();

// Asks whether to play on a screen narrower than 1024 pixels; TRUE to go on.
BOOL ConfirmSmallScreen(int screenWidth);

extern CGameApp theApp;
