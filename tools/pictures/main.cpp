// kasumino-pictures: draws every picture, bitmap, icon and cursor of the game and
// writes them as one blob, the C++ source that embeds it, and a manifest.
//   kasumino-pictures --blob F --source F --manifest F [--contact-sheet F.png] [--previews DIR] [--times]
//   kasumino-pictures --desktop-icons DIR
#include <QDir>
#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/pictures/Catalog.h"

namespace {

// Runs the command line: options are read first, then the catalogue is built once, and the
// requested outputs are derived from it. Blob, source and manifest go through WriteFile, which
// compares with the old file and replaces it by a rename; the PNG outputs are saved by Qt
// directly. A failed output does not stop the later ones, but it is remembered and makes the exit
// code 1. The desktop icons are a separate mode that returns before the catalogue is built. Wrong
// arguments end the run with code 2.
bool WriteFile(const std::string& path, const void* data, size_t size) {
    // An unchanged output keeps its time, so nothing downstream is rebuilt.
    {
        std::ifstream old(path, std::ios::binary);
        // On a first run there is no old file, and the write below follows at once.
        if (old) {
            std::string bytes((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
            // The sizes are compared first, so memcmp never reads past the shorter of the two.
            if (bytes.size() == size && std::memcmp(bytes.data(), data, size) == 0) return true;
        }
    }
    // Written aside and renamed, so a broken run never leaves half a file.
    const std::string temp = path + ".part";
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    f.write(static_cast<const char*>(data), std::streamsize(size));
    // Closing flushes the last buffered bytes and records a failure in the stream. The test has to
    // come after it, or a full disk could go unnoticed and a short file be renamed into place.
    f.close();
    if (!f) return false;
    // The temporary name lies in the same folder as the target, so the rename stays within one
    // file system and replaces the old file in one step.
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

// The stream is a parameter because requested help goes to stdout, while the text after a wrong
// argument goes to stderr.
void Usage(FILE* to) {
    std::fprintf(to,
                 "usage: kasumino-pictures [--blob F] [--source F] [--manifest F] [--contact-sheet F.png]\n"
                 "                         [--previews DIR] [--times]\n"
                 "       kasumino-pictures --desktop-icons DIR\n"
                 "  Draws every picture, bitmap, icon and cursor of the game.\n"
                 "  --blob F            the pictures as one resource blob\n"
                 "  --source F          the C++ source that embeds the blob\n"
                 "  --manifest F        what each card cell holds, one line a cell\n"
                 "  --contact-sheet F   all pictures side by side in one PNG, to look them over\n"
                 "  --previews DIR      each picture as a PNG of its own\n"
                 "  --times             how long each kind of picture took\n"
                 "  --desktop-icons DIR the program icon for the desktop, DIR/NxN/apps/kasumino.png\n");
}

}  // namespace

// Fontconfig keeps its caches to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
    std::string blob, source, manifest, sheet, previews, desktop;
    bool times = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it as an option. Whatever follows is accepted: "--blob --times" sets blob to
        // "--times". If an option is repeated, the last value wins.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "kasumino-pictures: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            out = argv[++i];
        };
        if (a == "--blob") value(blob);
        else if (a == "--source") value(source);
        else if (a == "--manifest") value(manifest);
        else if (a == "--contact-sheet") value(sheet);
        else if (a == "--previews") value(previews);
        else if (a == "--desktop-icons") value(desktop);
        else if (a == "--times") times = true;
        else if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "kasumino-pictures: unknown argument %s\n", a.c_str());
            Usage(stderr);
            return 2;
        }
    }
    // Lets the tool run without a display, as on a build machine. The final 0 keeps a platform the
    // user has already set. It must come before the application object, which reads the variable
    // when it is constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);

    // The icon theme's sizes of the caption icon; nothing else is drawn for them.
    if (!desktop.empty()) {
        bool ok = true;
        for (int size : {16, 32, 48, 128, 256}) {
            const QString folder = QString::fromLocal8Bit(desktop.c_str()) + u'/' + QString::number(size) + u'x' +
                                   QString::number(size) + QStringLiteral("/apps");
            // The calls stand before "&& ok", so the remaining sizes are still tried after a
            // failure. Size 48 goes to DIR/48x48/apps/kasumino.png; mkpath also succeeds if the
            // folder exists.
            ok = QDir().mkpath(folder) && pictures::ProgramIcon(size).save(folder + QStringLiteral("/kasumino.png"), "PNG") && ok;
        }
        if (!ok) std::fprintf(stderr, "kasumino-pictures: could not write the desktop icons\n");
        return ok ? 0 : 1;
    }
    // The clock starts after Qt is up and is read again after the outputs are written, so the
    // total also covers saving.
    const auto t0 = std::chrono::steady_clock::now();
    pictures::Catalog catalog;
    // Stops before any output is touched, so files from an earlier run stay as they were.
    if (!pictures::BuildAll(catalog)) {
        std::fprintf(stderr, "kasumino-pictures: the IPA mincho and gothic faces are missing\n");
        return 1;
    }
    bool ok = true;
    if (!blob.empty()) {
        const pictures::Bytes bytes = pictures::Blob(catalog);
        ok = WriteFile(blob, bytes.data(), bytes.size()) && ok;
    }
    if (!source.empty()) {
        // Gets the path exactly as given to --blob, so a relative path stays relative.
        const std::string text = pictures::EmbeddingSource(catalog, blob);
        ok = WriteFile(source, text.data(), text.size()) && ok;
    }
    if (!manifest.empty()) {
        const std::string text = catalog.Manifest();
        ok = WriteFile(manifest, text.data(), text.size()) && ok;
    }
    // Saved without WriteFile's comparison, so the sheet is written anew on every run.
    if (!sheet.empty()) ok = pictures::ContactSheet(catalog).save(QString::fromLocal8Bit(sheet.c_str()), "PNG") && ok;
    // One file per asset, named by type and id, as in DIR/TYPE_12.png. The folder is not created
    // here; if it does not exist, the saves fail and the run ends with 1.
    if (!previews.empty())
        for (const pictures::Asset& a : catalog.Assets())
            ok = a.preview.save(QString::fromLocal8Bit(previews.c_str()) + u'/' + QString::fromLatin1(a.type.c_str()) +
                                    u'_' + QString::number(a.id) + QStringLiteral(".png"),
                                "PNG") &&
                 ok;
    if (!ok) {
        std::fprintf(stderr, "kasumino-pictures: could not write the outputs\n");
        return 1;
    }
    // Reached only if the requested outputs were written.
    if (times) {
        for (auto& t : catalog.timings) std::printf("%-10s %.3f s\n", t.first.c_str(), t.second);
        std::printf("total      %.3f s\n",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return 0;
}
