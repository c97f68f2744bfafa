#include "platform/ui/Shell.h"

#include <mutex>

#include <QDesktopServices>
#include <QUrl>

namespace ui {
namespace {

std::mutex g_openerMutex;
std::function<bool(const std::string&)> g_opener;

}  // namespace

bool OpenWebAddress(const std::string& address) {
    std::function<bool(const std::string&)> opener;
    {
        std::lock_guard<std::mutex> lock(g_openerMutex);
        opener = g_opener;
    }
    if (opener) return opener(address);
    // Nothing but a web page: another scheme could start any program.
    QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https")) return false;
    return QDesktopServices::openUrl(url);
}

void SetWebAddressOpener(std::function<bool(const std::string&)> opener) {
    std::lock_guard<std::mutex> lock(g_openerMutex);
    g_opener = std::move(opener);
}

}  // namespace ui
