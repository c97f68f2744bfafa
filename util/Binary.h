// CBinary: a byte buffer that either owns its heap block (a "substance") or views
// a stretch of another CBinary's block (a "virtual" object). A locked object keeps
// its length: operations that would resize it fail or do nothing, and copies into
// it take what fits. A view must not outlive its owner.
#pragma once

#include "platform/base/windef.h"
#include "platform/text/CString.h"

class CBinary {
public:
    CBinary();
    CBinary(BYTE value, int count);
    CBinary(const void* bytes, int count);
    CBinary(const CBinary& other);
    // A view of owner from offset; a length other than -1 bounds and locks it.
    CBinary(CBinary* owner, int offset, int length);
    ~CBinary();

    virtual void Init();
    virtual void Release();
    virtual BOOL Realloc(int n);
    virtual BYTE* SetData(const void* bytes, int n);
    virtual BOOL IsVirtual() const;
    virtual BOOL HasFocusLength() const;
    virtual void SetFocus(int offset, int length);
    virtual BYTE* GetData() const;
    virtual int GetLength() const;
    virtual int GetFocusOffset() const;
    virtual BOOL IsEmpty() const;
    virtual BOOL RemoveAll();
    virtual BOOL IsLocked() const;
    virtual BOOL IsFree() const;
    virtual BOOL Lock();
    virtual BOOL Unlock();
    virtual BYTE* LockData();
    virtual BOOL UnlockData();
    virtual BYTE GetAt(int index) const;
    virtual void SetAt(int index, BYTE value);
    virtual CBinary Focus(int n);
    virtual BYTE* GetDataPtr() const;
    virtual BYTE GetFirstByte() const;
    virtual int GetSize() const;
    virtual BOOL SetLength(int n);
    virtual BYTE* GetBufferSetLength(int n);
    virtual BYTE* GetBuffer(int n);
    virtual int Copy(const void* bytes, int n);
    virtual int Copy(const CBinary& source);
    virtual int Fill(BYTE value, int count);
    virtual int Append(BYTE value);
    virtual int Append(const void* bytes, int n);
    virtual int Append(const CBinary& source);

    // The integer forms make the content the value's low byte.
    CBinary& operator=(int value);
    CBinary& operator=(unsigned int value);
    CBinary& operator=(unsigned short value);
    CBinary& operator=(short value);
    CBinary& operator=(unsigned char value);
    CBinary& operator=(char value);
    CBinary& operator=(long value);
    CBinary& operator=(unsigned long value);
    CBinary& operator=(const CBinary& source);
    CBinary& operator+=(int value);
    CBinary& operator+=(unsigned int value);
    CBinary& operator+=(unsigned short value);
    CBinary& operator+=(short value);
    CBinary& operator+=(unsigned char value);
    CBinary& operator+=(char value);
    CBinary& operator+=(long value);
    CBinary& operator+=(unsigned long value);
    CBinary& operator+=(const CBinary& source);

    // Unsigned difference of the first pair that differs; a missing byte counts as
    // 0 and ends the comparison. limit 0 compares min(aLength, bLength) + 1 places.
    virtual int CompareBytes(const BYTE* a, int aLength, const BYTE* b, int bLength, int limit) const;
    virtual int Compare(const void* bytes, int n) const;
    virtual int Compare(const CBinary& other, int limit = 0) const;
    virtual int Find(BYTE value) const;
    virtual int Find(const CBinary& pattern) const;
    virtual int Find(const BYTE* pattern, int n) const;
    virtual int ReverseFind(BYTE value) const;
    virtual int ReverseFind(const CBinary& pattern) const;
    virtual int ReverseFind(const BYTE* pattern, int n) const;
    virtual int Count(BYTE value) const;
    virtual int Count(const CBinary& pattern) const;
    virtual int Count(const BYTE* pattern, int n) const;
    virtual void DeleteLeft(int n);
    virtual void DeleteRight(int n);
    virtual CBinary Left(int n) const;
    virtual CBinary Right(int n) const;
    virtual CBinary Mid(int position) const;
    virtual CBinary Mid(int position, int count) const;
    virtual CString GetString() const;
    virtual BOOL GetString(CString& text) const;
    virtual BOOL SetString(const CString& text);
    virtual void MakePrintable(char* line, const BYTE* sixteen) const;
    virtual void Dump(const char* title) const;

    // The text that Dump shows.
    CString DumpText(const char* title) const;

private:
    // The visible bytes' place in the block.
    int VisibleStart() const;
    void WriteBack();
    int Search(const BYTE* pattern, int n, bool backwards, bool count) const;

    BYTE* m_pBlock;
    int m_nLength;
    BOOL m_bLocked;
    int m_nFocusOffset;
    int m_nFocusLength;
    CBinary* m_pOwner;
};
