/*
 * Checks that a string is an absolute http or https address, then hands it to a replaceable opener
 * or, when none is set, to the desktop. The check and the opening both go through WebUrl, so they
 * accept the same addresses. ShellExecute adds the verb and parameter rules and turns the outcome
 * into the shell's numbers.
 */
#include "platform/ui/Shell.h"

#include <cstring>
#include <mutex>

#include <QDesktopServices>
#include <QUrl>

namespace ui {
namespace {

std::mutex g_openerMutex;
std::function<bool(const std::string&)> g_opener;

QUrl WebUrl(const std::string& address) {
    // Nothing but a web page: another scheme could start any program.
    for (unsigned char c : address)
        if (c <= 0x20 || c >= 0x7F) return QUrl();
    QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    // "example.org" has no scheme and therefore counts as relative, so it is refused although it
    // looks like a host.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return QUrl();
    if (url.scheme() != u"http" && url.scheme() != u"https") return QUrl();
    return url;
}

}  // namespace

bool IsWebAddress(const std::string& address) { return WebUrl(address).isValid(); }

bool OpenWebAddress(const std::string& address) {
    const QUrl url = WebUrl(address);
    if (!url.isValid()) return false;
    std::function<bool(const std::string&)> opener;
    {
        std::lock_guard<std::mutex> lock(g_openerMutex);
        // Copied so that the opener runs after the lock is gone; it may then call
        // SetWebAddressOpener itself without a deadlock.
        opener = g_opener;
    }
    if (opener) return opener(address);
    return QDesktopServices::openUrl(url);
}

void SetWebAddressOpener(std::function<bool(const std::string&)> opener) {
    std::lock_guard<std::mutex> lock(g_openerMutex);
    g_opener = std::move(opener);
}

}  // namespace ui

HINSTANCE ShellExecute(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR, int) {
    const bool open = !verb || std::strcmp(verb, "open") == 0;
    if (!open || (parameters && *parameters)) return reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(31));
    if (!file || !ui::IsWebAddress(file)) return reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(2));
    return reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(ui::OpenWebAddress(file) ? 42 : 31));
}
