#include "tools/pictures/Catalog.h"

#include <QFontMetrics>
#include <QPainter>
#include <chrono>
#include <sstream>
#include <stdexcept>

#include "tools/pictures/Canvas.h"

namespace pictures {

void Catalog::Put(Asset a) {
    if (Find(a.type, a.id)) throw std::logic_error("resource drawn twice: " + a.type + " " + std::to_string(a.id));
    assets_.push_back(std::move(a));
}

const Asset* Catalog::Find(const std::string& type, unsigned id) const {
    for (const Asset& a : assets_)
        if (a.type == type && a.id == id) return &a;
    return nullptr;
}

void Catalog::AddImg(unsigned id, const QImage& image, int tableSize) {
    Indexed indexed = Quantize(image, tableSize);
    Asset a{"IMG", id, EncodeGif(indexed, tableSize), FromIndexed(indexed)};
    Put(std::move(a));
}

void Catalog::AddBitmap(unsigned id, const QImage& image, int bits, bool keyed) {
    Asset a{"BITMAP", id, {}, {}};
    if (bits == 24) {
        if (keyed) throw std::logic_error("keyed bitmaps are 4 or 8 bits");
        a.data = EncodeDib24(ToTruecolor(image));
        a.preview = image.convertToFormat(QImage::Format_ARGB32);
    } else {
        Indexed indexed = Quantize(image, 1 << bits, keyed);
        a.data = EncodeDib(indexed, bits);
        a.preview = FromIndexed(indexed);
    }
    Put(std::move(a));
}

void Catalog::AddBitmap(unsigned id, const Indexed& image, int bits) {
    Put(Asset{"BITMAP", id, EncodeDib(image, bits), FromIndexed(image)});
}

void Catalog::AddIcon(unsigned id, const std::vector<IconImage>& images, bool cursor) {
    Asset a{cursor ? "CURSOR" : "ICON", id, EncodeIconFile(images, cursor), {}};
    const Truecolor& first = images.front().image;
    a.preview = QImage(first.width, first.height, QImage::Format_ARGB32);
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x) a.preview.setPixel(x, y, first.pixels[size_t(y) * first.width + x]);
    Put(std::move(a));
}

void Catalog::Note(const std::string& type, unsigned id, int cell, int poem, const std::string& label,
                   const QString& text) {
    std::ostringstream s;
    s << type << ' ' << id << ' ' << cell << ' ' << poem << ' ' << label << ' ' << text.toStdString();
    notes_.push_back(s.str());
}

std::string Catalog::Manifest() const {
    std::string out;
    for (const std::string& n : notes_) out += n + '\n';
    return out;
}

bool BuildAll(Catalog& catalog) {
    if (!LoadFonts()) return false;
    using Clock = std::chrono::steady_clock;
    auto step = [&](const char* name, void (*fn)(Catalog&)) {
        const auto t0 = Clock::now();
        fn(catalog);
        catalog.timings.emplace_back(name, std::chrono::duration<double>(Clock::now() - t0).count());
    };
    step("cards", DrawCards);
    step("screens", DrawScreens);
    step("widgets", DrawWidgets);
    step("guidebook", DrawGuideBook);
    step("icons", DrawIcons);
    return true;
}

QImage ContactSheet(const Catalog& catalog) {
    // Scaled thumbnails in rows; big sheets shrink to fit a fixed cell height.
    const int width = 1960;
    const int rowHeight = 300;
    const int gap = 12;
    struct Item {
        const Asset* asset;
        QSize size;
    };
    // First, reading cards as the game composes them: picture AND mask OR verse.
    std::vector<Asset> extra;
    const Asset* pic = catalog.Find("IMG", 292);
    const Asset* mask = catalog.Find("BITMAP", 289);
    const Asset* text = catalog.Find("BITMAP", 290);
    if (pic && mask && text) {
        Asset composed{"composed", 292, {}, QImage(8 * 156, 212, QImage::Format_RGB32)};
        composed.preview.fill(QColor(96, 96, 104));
        for (int n = 1; n <= 8; ++n)
            for (int y = 0; y < 212; ++y)
                for (int x = 0; x < 150; ++x) {
                    const int sx = (n - 1) * 150 + x;
                    const QRgb c = (pic->preview.pixel(sx, y) & mask->preview.pixel(sx, y)) | text->preview.pixel(sx, y);
                    composed.preview.setPixel((n - 1) * 156 + x, y, c);
                }
        extra.push_back(std::move(composed));
    }
    std::vector<const Asset*> all;
    for (const Asset& a : extra) all.push_back(&a);
    for (const Asset& a : catalog.Assets()) all.push_back(&a);
    std::vector<std::vector<Item>> rows(1);
    const QFont labelFont = Gothic(13);
    const QFontMetrics metrics(labelFont);
    auto label = [](const Asset& a) { return QString::fromLatin1(a.type.c_str()) + u' ' + QString::number(a.id); };
    // A small picture takes at least its label's width, so that labels never run into each other.
    auto slot = [&](const Asset& a, const QSize& s) { return std::max(s.width(), metrics.horizontalAdvance(label(a))); };
    int x = gap;
    for (const Asset* ap : all) {
        const Asset& a = *ap;
        if (a.preview.isNull()) continue;
        QSize s = a.preview.size();
        if (s.height() > rowHeight - 30 || s.width() > width * 2 / 3) s.scale(width * 2 / 3, rowHeight - 30, Qt::KeepAspectRatio);
        if (s.height() < 40 && s.width() < 200) s *= 2;
        if (x + slot(a, s) + gap > width) {
            rows.emplace_back();
            x = gap;
        }
        rows.back().push_back({&a, s});
        x += slot(a, s) + gap;
    }
    QImage sheet(width, int(rows.size()) * rowHeight + gap, QImage::Format_RGB32);
    sheet.fill(QColor(96, 96, 104));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setFont(labelFont);
    p.setPen(Qt::white);
    int y = gap;
    for (auto& row : rows) {
        x = gap;
        for (auto& item : row) {
            p.drawImage(QRect(QPoint(x, y), item.size), item.asset->preview);
            p.drawText(QPointF(x, y + rowHeight - 16), label(*item.asset));
            x += slot(*item.asset, item.size) + gap;
        }
        y += rowHeight;
    }
    return sheet;
}

Bytes Blob(const Catalog& catalog) {
    Bytes out;
    for (const Asset& a : catalog.Assets()) {
        out.insert(out.end(), a.data.begin(), a.data.end());
        while (out.size() % 4) out.push_back(0);  // keep every resource 4-byte aligned
    }
    return out;
}

std::string EmbeddingSource(const Catalog& catalog, const std::string& blobPath) {
    std::ostringstream s;
    s << "// Generated by kasumino-pictures; do not edit.\n"
         "#include <cstddef>\n\n"
         "#include \"platform/resources/ResourceTypes.h\"\n\n"
         "__asm__(\".section .rodata\\n\"\n"
         "        \".balign 16\\n\"\n"
         "        \"kasumino_picture_data:\\n\"\n"
         "        \".incbin \\\""
      << blobPath
      << "\\\"\\n\"\n"
         "        \".previous\\n\");\n\n"
         "extern \"C\" const unsigned char kasumino_picture_data[];\n\n"
         "namespace {\n\n"
         "const ResDataEntry kPictureTable[] = {\n";
    size_t offset = 0;
    for (const Asset& a : catalog.Assets()) {
        s << "    {\"" << a.type << "\", " << a.id << ", kasumino_picture_data + " << offset << ", " << a.data.size()
          << "},\n";
        offset += (a.data.size() + 3) / 4 * 4;
    }
    s << "};\n\n"
         "}  // namespace\n\n"
         "const ResDataEntry* AssetResourceTable(size_t& count) {\n"
         "    count = sizeof(kPictureTable) / sizeof(kPictureTable[0]);\n"
         "    return kPictureTable;\n"
         "}\n";
    return s.str();
}

}  // namespace pictures
