#include "game/SharedImages.h"

#include "image/ImageCache.h"
#include "platform/resources/Resources.h"
#include "res/AssetIds.h"

namespace {

struct SharedImage {
    int id;
    int source;
    bool img;
};
// The last one answers every other id.
const SharedImage kShared[] = {
    {SHARED_FIELD_CARDS, IDB_FIELD_CARDS, false},
    {SHARED_POPUP_CARDS, IDB_POPUP_CARDS, false},
    {SHARED_READING_BACK, IDB_READING_BACK, false},
    {SHARED_FIELD_BACK, IDB_FIELD_BACK, false},
    {SHARED_POPUP_PLAYER, IDR_IMG_POPUP_PLAYER, true},
    {SHARED_POPUP_COMPUTER, IDR_IMG_POPUP_COMPUTER, true},
    {SHARED_CARD_FACES, IDR_IMG_CARD_FACES, true},
    {SHARED_READING_PICTURES, IDR_IMG_READING_PICTURES, true},
    {SHARED_CARD_BACK, IDB_CARD_BACK, false},
    {SHARED_READING_MASK, IDB_READING_MASK, false},
    {SHARED_READING_TEXT, IDB_READING_TEXT, false},
    {SHARED_POPUP_FRAME, IDB_POPUP_FRAME, false},
    {SHARED_FIELD_CARDS_TINTED, IDB_FIELD_CARDS, true},
    {SHARED_FAULT_OVERLAY, IDB_FAULT_OVERLAY, false},
};
static_assert(sizeof(kShared) / sizeof(kShared[0]) == 14, "one entry per slot");
const int kLoadOrder[] = {SHARED_FAULT_OVERLAY,  SHARED_FIELD_CARDS_TINTED, SHARED_READING_PICTURES,
                          SHARED_CARD_FACES,     SHARED_POPUP_CARDS,        SHARED_FIELD_CARDS,
                          SHARED_READING_BACK,   SHARED_CARD_BACK,          SHARED_FIELD_BACK,
                          SHARED_POPUP_PLAYER,   SHARED_POPUP_COMPUTER,     SHARED_READING_TEXT,
                          SHARED_READING_MASK,   SHARED_POPUP_FRAME};

int SharedIndex(int id) {
    const int count = static_cast<int>(sizeof(kShared) / sizeof(kShared[0]));
    for (int i = 0; i < count; ++i)
        if (kShared[i].id == id) return i;
    return count - 1;
}

}  // namespace

CSharedImages::~CSharedImages() { Settle(); }

void CSharedImages::Load() {
    Settle();
    std::lock_guard<std::mutex> hold(m_loadLock);
    {
        std::lock_guard<std::mutex> state(m_stateLock);
        m_abandon = false;
        m_loaderDone = false;
    }
    m_settled.store(false, std::memory_order_release);
    try {
        m_loader = std::thread([this] {
            try {
                LoadAll();
            } catch (...) {
                // An image that did not load stays empty, as on a failed load here.
            }
            std::lock_guard<std::mutex> state(m_stateLock);
            if (m_abandon) FreeAll();
            m_loaderDone = true;
        });
    } catch (...) {
        // No thread to be had: loaded here.
        LoadAll();
        std::lock_guard<std::mutex> state(m_stateLock);
        m_loaderDone = true;
        m_settled.store(true, std::memory_order_release);
    }
}

void CSharedImages::Settle() {
    if (m_settled.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> hold(m_loadLock);
    if (m_loader.joinable()) m_loader.join();
    m_settled.store(true, std::memory_order_release);
}

void CSharedImages::LoadAll() {
    for (int id : kLoadOrder) {
        if (m_abandon) return;
        int i = SharedIndex(id);
        CDib& image = m_images[i];
        if (kShared[i].img) {
            // The tinted sheet is the cache entry of the plain one.
            LoadImgResource(image, kShared[i].source);
        } else {
            image.LoadBitmap(AfxGetResourceHandle(), static_cast<UINT>(kShared[i].source),
                             id == SHARED_FAULT_OVERLAY ? RGB(255, 0, 255) : DIB_NO_KEY);
        }
    }
}

void CSharedImages::FreeAll() {
    for (auto& image : m_images) image.Release();
}

// A load under way is not waited for: it stops before its next image and frees
// what it made, so that a close right after the start is not held up by it.
void CSharedImages::Release() {
    {
        std::lock_guard<std::mutex> state(m_stateLock);
        m_abandon = true;
        if (!m_loaderDone && !m_settled.load(std::memory_order_acquire)) return;
    }
    Settle();
    FreeAll();
}

CDib* CSharedImages::Get(int id) {
    Settle();
    return &m_images[SharedIndex(id)];
}
