// The set of pictures the generator makes: each resource's stored bytes, a
// preview for the contact sheet, and the manifest of what stands in each cell.
#pragma once

#include <QImage>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/pictures/Encoders.h"

namespace pictures {

struct Asset {
    std::string type;  // "IMG", "BITMAP", "ICON", "CURSOR"
    unsigned id = 0;
    Bytes data;
    QImage preview;
};

class Catalog {
public:
    // IMG: a GIF stream of tableSize colours.
    void AddImg(unsigned id, const QImage& image, int tableSize);
    // BITMAP of 1, 4, 8 (reduced to the depth's colours) or 24 bits.
    void AddBitmap(unsigned id, const QImage& image, int bits, bool keyed = false);
    void AddBitmap(unsigned id, const Indexed& image, int bits);
    void AddIcon(unsigned id, const std::vector<IconImage>& images, bool cursor);

    // One manifest line: type id cell poem label text (text as UTF-8).
    void Note(const std::string& type, unsigned id, int cell, int poem, const std::string& label, const QString& text);

    const std::vector<Asset>& Assets() const { return assets_; }
    const Asset* Find(const std::string& type, unsigned id) const;
    std::string Manifest() const;
    // How long each drawing step took, for the report.
    std::vector<std::pair<std::string, double>> timings;

private:
    void Put(Asset a);
    std::vector<Asset> assets_;
    std::vector<std::string> notes_;
};

// Draws everything into the catalogue; false when the faces cannot be loaded.
bool BuildAll(Catalog& catalog);

// The drawing steps, by screen.
void DrawCards(Catalog& c);
void DrawScreens(Catalog& c);
void DrawWidgets(Catalog& c);
void DrawGuideBook(Catalog& c);
void DrawIcons(Catalog& c);
// The program icon at size × size pixels, drawn from one design at every size.
QImage ProgramIcon(int size);

// A sheet of the main pictures side by side, for looking over the set.
QImage ContactSheet(const Catalog& catalog);

// The C++ source that embeds blobPath (all resources back to back, in catalogue
// order) with the resource table and its look-up.
std::string EmbeddingSource(const Catalog& catalog, const std::string& blobPath);
Bytes Blob(const Catalog& catalog);

}  // namespace pictures
