// What the host needs of the answer box: a one-line edit that the main window
// shows over the game view. The host calls these on the UI thread only.
#pragma once

#include <mutex>

#include "platform/text/CString.h"

class IAnswerBox {
public:
    virtual ~IAnswerBox() = default;
    // Shows the box at (x, y) of the game view, w x h, its edit filling it; the
    // Z order stays.
    virtual void MoveBox(int x, int y, int w, int h) = 0;
    virtual void HideBox() = 0;
    virtual void SetAnswerText(const char* text) = 0;
    virtual CString GetAnswerText() = 0;
    // Byte positions in code page 932 text.
    virtual void GetSel(int& start, int& end) = 0;
    // Selects and scrolls the caret into view.
    virtual void SetSel(int start, int end) = 0;
    // Replaces the selection, undoably.
    virtual void ReplaceSel(const char* text) = 0;
    // Every kana followed by a separate voicing mark becomes the voiced kana.
    virtual void ComposeInEdit() = 0;
    virtual void RedrawEdit() = 0;
};

// The box the host reaches before the main window gives it its own: it keeps the
// text and the selection and is never shown.
class CUnshownAnswerBox : public IAnswerBox {
public:
    void MoveBox(int x, int y, int w, int h) override;
    void HideBox() override;
    void SetAnswerText(const char* text) override;
    CString GetAnswerText() override;
    void GetSel(int& start, int& end) override;
    void SetSel(int start, int end) override;
    void ReplaceSel(const char* text) override;
    void ComposeInEdit() override {}
    void RedrawEdit() override {}

    BOOL IsPlaced();
    RECT GetPlace();

private:
    std::mutex m_mutex;
    CString m_text;
    int m_nStart = 0;
    int m_nEnd = 0;
    BOOL m_bPlaced = FALSE;
    RECT m_rcPlace{0, 0, 0, 0};
};

// Where a Backspace at the selection [start, end) of text deletes from and to:
// the selection itself, else the character before the caret found by walking
// the text from its start. FALSE when there is nothing to delete.
BOOL BackspaceRange(const CString& text, int start, int end, int* from, int* to);
