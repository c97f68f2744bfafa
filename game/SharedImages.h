// The images every scene shares: the card sheets, the popup pictures and frames,
// the reading card's layers and the fault overlay. The host owns one set, loads
// it with its resources and lets it go when it stops.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "image/Dib.h"

#include "res/AssetIds.h"

// The slots, by the number scenes and decks address them with.
enum SharedImageSlot {
    SHARED_FIELD_CARDS = IDB_FIELD_CARDS,
    SHARED_POPUP_CARDS = IDB_POPUP_CARDS,
    SHARED_READING_BACK = IDB_READING_BACK,
    SHARED_FIELD_BACK = IDB_FIELD_BACK,
    SHARED_POPUP_PLAYER = 214,
    SHARED_POPUP_COMPUTER = 215,
    SHARED_FAULT_OVERLAY = IDB_FAULT_OVERLAY,
    SHARED_CARD_FACES = 224,
    SHARED_READING_PICTURES = 225,
    SHARED_CARD_BACK = IDB_CARD_BACK,
    SHARED_READING_MASK = IDB_READING_MASK,
    SHARED_READING_TEXT = IDB_READING_TEXT,
    SHARED_POPUP_FRAME = IDB_POPUP_FRAME,
    // The field cards tinted (the cache entry of the plain sheet).
    SHARED_FIELD_CARDS_TINTED = 800,
};

class CSharedImages {
public:
    CSharedImages() = default;
    ~CSharedImages();
    CSharedImages(const CSharedImages&) = delete;
    CSharedImages& operator=(const CSharedImages&) = delete;

    // Loads them on a thread of its own and returns at once: the first frames
    // are drawn meanwhile. Every other call waits for the load to end first.
    void Load();
    // A load under way stops and frees them itself; Get waits for that.
    void Release();
    // The image of a slot; never NULL (unknown slots give the fault overlay).
    CDib* Get(int id);

private:
    static constexpr int kCount = 14;
    void LoadAll();
    void FreeAll();
    void Settle();
    CDib m_images[kCount];
    std::atomic<bool> m_settled{true};
    std::atomic<bool> m_abandon{false};
    bool m_loaderDone = true;  // under m_stateLock
    std::mutex m_loadLock;
    std::mutex m_stateLock;
    std::thread m_loader;
};
