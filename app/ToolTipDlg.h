// The caption tooltip: a small pale yellow popup below the cursor that names the
// caption button under it. It never takes the focus.
#pragma once

#include "app/CaptionTips.h"
#include "app/ColorControls.h"
#include "platform/ui/Wnd.h"
#include "res/Dialogs.h"


class CToolTipDlg : public CDialog, public CCaptionTips {
public:
    CToolTipDlg();
    ~CToolTipDlg() override;

    // parent: the main window, whose window rectangle the tips are relative to.
    BOOL Create(CWnd* parent);
    // The mouse messages of the main window and the game view come through here.
    void RelayEvent(MSG* msg);
    BOOL DestroyWindow() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnPaint() override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
    void OnTimer(UINT_PTR id) override;

    void TipSetTimer(UINT_PTR id, UINT periodMs) override;
    void TipKillTimer(UINT_PTR id) override;
    void TipShow() override;
    void TipHide() override;
    void TipPlace(const CString& text) override;

    CWnd* m_pParent = nullptr;
    CBrush m_brush;
    CColorStatic m_stcText;
    CString m_strText;
};
