// The picture shown while the main window initialises.
#pragma once

#include <memory>

#include "image/Dib.h"
#include "platform/ui/Wnd.h"

class CSplashDlg : public CDialog {
public:
    explicit CSplashDlg(CWnd* parent = nullptr);
    ~CSplashDlg() override;

    BOOL OnInitDialog() override;
    void OnPaint() override;
    void OnDestroy() override;

    CDib m_dibPicture;

    // Splash windows that exist now (for tests).
    static int LiveCount();
};

// The splash from its creation to its end: created and shown at once, hidden,
// destroyed and deleted when the holder goes or Close is called, whichever way
// the initialisation between them ends.
class CSplashHolder {
public:
    CSplashHolder();
    ~CSplashHolder() { Close(); }
    CSplashHolder(const CSplashHolder&) = delete;
    CSplashHolder& operator=(const CSplashHolder&) = delete;
    void Close();
    CSplashDlg* Get() const { return m_pSplash.get(); }

private:
    std::unique_ptr<CSplashDlg> m_pSplash;
};
