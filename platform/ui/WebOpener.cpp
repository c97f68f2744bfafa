/*
 * Opens absolute http and https addresses through an installed WebOpener or, without one, through
 * the desktop. Both public functions rely on WebUrl, which returns an invalid QUrl for whatever it
 * refuses. ShellExecute puts the shell's verb, parameter and result rules on top.
 */
#include "platform/ui/WebOpener.h"

#include <QDesktopServices>
#include <QUrl>

#include <cstring>
#include <mutex>

namespace ui {
namespace {

std::mutex g_openerMutex;
WebOpener g_opener;

QUrl WebUrl(const char* address) {
    // A null address is refused here, so ShellExecute can pass its file argument on without a test
    // of its own.
    if (!address) return QUrl();
    // Addresses are plain ASCII; anything else is not one of ours.
    for (const char* p = address; *p; ++p)
        if (static_cast<unsigned char>(*p) <= 0x20 || static_cast<unsigned char>(*p) >= 0x7F) return QUrl();
    QUrl url(QString::fromLatin1(address), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return QUrl();
    if (url.scheme() != u"http" && url.scheme() != u"https") return QUrl();
    return url;
}

}  // namespace

bool IsWebAddress(const char* address) { return WebUrl(address).isValid(); }

bool OpenWebAddress(const char* address) {
    QUrl url = WebUrl(address);
    if (!url.isValid()) return false;
    WebOpener opener;
    {
        std::lock_guard<std::mutex> lock(g_openerMutex);
        // The lock covers the copy alone; an opener that installs another one would otherwise
        // deadlock.
        opener = g_opener;
    }
    // The opener gets the parsed address in percent-encoded form, which can differ from the text
    // passed in.
    if (opener) return opener(url.toString(QUrl::FullyEncoded).toStdString());
    return QDesktopServices::openUrl(url);
}

void SetWebOpenerForTest(WebOpener opener) {
    std::lock_guard<std::mutex> lock(g_openerMutex);
    g_opener = std::move(opener);
}

}  // namespace ui

HINSTANCE ShellExecute(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR, int) {
    const bool open = !verb || std::strcmp(verb, "open") == 0;
    if (!open || (parameters && *parameters)) return reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(31));
    if (!ui::IsWebAddress(file)) return reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(2));
    return reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(ui::OpenWebAddress(file) ? 42 : 31));
}
