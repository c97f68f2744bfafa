// The embedded picture table against the inventory of the game's resources,
// and the card sheets against the poem table.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "game/PoemKanaTestUtil.h"
#include "game/PoemTable.h"
#include "image/ImgDecoder.h"
#include "platform/resources/DibReader.h"
#include "platform/resources/Resources.h"
#include "platform/text/Cp932.h"
#include "res/Assets.h"
#include "res/PoemStrings.h"
#include "tools/pictures/Canvas.h"
#include "tools/pictures/Cards.h"
#include "tools/pictures/Catalog.h"
#include "tools/pictures/PictureTestUtil.h"

namespace {

using namespace pictures_test;

// Compares the type by its text, not by pointer, and needs the id as well, since IMG and BITMAP
// share numbers such as 292. Returns null if there is no match, so callers assert before using it.
const ResDataEntry* Find(const char* type, UINT id) {
    size_t count = 0;
    const ResDataEntry* table = AssetResourceTable(count);
    for (size_t i = 0; i < count; ++i)
        if (std::string(table[i].type) == type && table[i].id == id) return &table[i];
    return nullptr;
}

// Squared distance between two 0xRRGGBB colours, from 0 to 195075. Callers compare it with a
// squared limit, which avoids the square root.
int Dist2(uint32_t a, uint32_t b) {
    const int dr = int(a >> 16 & 255) - int(b >> 16 & 255), dg = int(a >> 8 & 255) - int(b >> 8 & 255),
              db = int(a & 255) - int(b & 255);
    return dr * dr + dg * dg + db * db;
}
constexpr uint32_t kMagenta = 0xFF00FF;

// What the game expects of each picture. depth: IMG table size; BITMAP bits,
// 0 = any, 48 = 4 or 8. keyed: transparent through magenta.
struct Expected {
    const char* type;
    UINT id;
    // A positive size is exact and -1 leaves it unchecked. A width below -1 is a minimum: -128
    // asks for at least 128 columns.
    int w, h, depth;
    bool keyed;
};

// Drives the first three tests. A bitmap added or removed here also changes the count checked at
// the end of the first one.
const Expected kInventory[] = {
    {"IMG", 292, 1500, 2120, 256, false}, {"IMG", 293, 1000, 1400, 256, false}, {"IMG", 295, 980, 600, 8, false},
    {"IMG", 296, 980, 600, 8, false},     {"IMG", 297, 325, 225, 16, false},    {"IMG", 299, 181, 600, 16, false},
    {"IMG", 301, 640, 400, 32, false},    {"IMG", 302, 349, 300, 4, false},     {"IMG", 303, 349, 300, 8, false},
    {"IMG", 304, 200, 480, 16, false},    {"IMG", 305, 200, 240, 16, false},    {"IMG", 306, 352, 260, 8, false},
    {"IMG", 307, 361, 260, 8, false},     {"IMG", 309, 380, 1120, 64, false},   {"IMG", 311, 980, 600, 256, false},
    // Cards.
    {"BITMAP", 204, 500, 1400, 0, false}, {"BITMAP", 205, 1500, 2120, 1, false}, {"BITMAP", 208, 150, 212, 0, false},
    {"BITMAP", 210, 50, 70, 0, false},    {"BITMAP", 217, 150, 212, 48, true},  {"BITMAP", 226, 100, 140, 0, false},
    {"BITMAP", 234, 150, 212, 48, true},  {"BITMAP", 289, 1500, 2120, 1, false}, {"BITMAP", 290, 1500, 2120, 1, false},
    {"BITMAP", 291, 150, 212, 0, false},
    // Caption band.
    {"BITMAP", 315, 15, 32, 0, false}, {"BITMAP", 314, 144, 56, 0, false},
    // Title, markers, ranking.
    {"BITMAP", 312, -1, -1, 0, false}, {"BITMAP", 280, 660, 36, 0, false}, {"BITMAP", 267, 424, 292, 0, false},
    {"BITMAP", 158, -128, 32, 0, true}, {"BITMAP", 171, -1, -1, 0, false}, {"BITMAP", 177, 420, 222, 0, false},
    {"BITMAP", 178, -1, -1, 0, false}, {"BITMAP", 179, -1, -1, 0, false},
    // Modes and field games.
    {"BITMAP", 173, -1, -1, 0, false}, {"BITMAP", 274, 32, 16, 0, false}, {"BITMAP", 275, 32, 16, 0, false},
    {"BITMAP", 227, 490, 139, 0, false},
    {"BITMAP", 251, 100, 140, 0, false}, {"BITMAP", 252, 100, 140, 0, false}, {"BITMAP", 253, 100, 140, 0, false},
    {"BITMAP", 254, 100, 140, 0, false}, {"BITMAP", 255, 100, 140, 0, false}, {"BITMAP", 256, 100, 140, 0, false},
    {"BITMAP", 257, 100, 140, 0, false}, {"BITMAP", 258, 100, 140, 0, false},
    {"BITMAP", 284, 72, 90, 48, true}, {"BITMAP", 283, 72, 90, 48, true}, {"BITMAP", 285, 100, 30, 0, false},
    {"BITMAP", 286, 100, 30, 0, false},
    // Learning modes.
    {"BITMAP", 239, 400, 250, 0, false}, {"BITMAP", 241, 331, 250, 0, false}, {"BITMAP", 242, 16, 22, 0, false},
    {"BITMAP", 271, -1, -1, 48, true},   {"BITMAP", 240, 109, 45, 48, true},  {"BITMAP", 238, 200, 48, 0, false},
    {"BITMAP", 235, 128, 240, 0, false}, {"BITMAP", 248, 96, 64, 48, true},   {"BITMAP", 269, 21, 22, 0, false},
    {"BITMAP", 272, 11, 11, 0, false},   {"BITMAP", 273, 11, 11, 0, false},
    // Guidebook.
    {"BITMAP", 145, 12, 35, 0, false}, {"BITMAP", 146, -1, -1, 0, false}, {"BITMAP", 167, -1, -1, 0, false},
    {"BITMAP", 168, -1, -1, 0, false}, {"BITMAP", 151, 29, 25, 48, true}, {"BITMAP", 152, 29, 25, 48, true},
    {"BITMAP", 153, 29, 25, 48, true}, {"BITMAP", 154, 29, 25, 48, true}, {"BITMAP", 230, -1, -1, 48, true},
    {"BITMAP", 231, -1, -1, 48, true}, {"BITMAP", 157, -1, -1, 48, true}, {"BITMAP", 228, -1, -1, 48, true},
    {"BITMAP", 229, -1, -1, 48, true}, {"BITMAP", 155, -1, -1, 48, true}, {"BITMAP", 277, -1, -1, 48, true},
    {"BITMAP", 276, -1, -1, 48, true}, {"BITMAP", 282, -1, -1, 48, true}, {"BITMAP", 156, -1, -1, 48, true},
    {"BITMAP", 278, -1, -1, 48, true},
    // Dialogs.
    {"BITMAP", 219, 300, 191, 8, false}, {"BITMAP", 245, 32, 32, 48, true}, {"BITMAP", 292, 32, 32, 48, true},
};

// Goes over the embedded table once for duplicates and empty entries, then over the inventory,
// checking each picture by its format. Entries outside the inventory, such as icons, pass through
// the first loop only.
TEST(PictureTable, HoldsEveryPictureWithItsSizeDepthAndKey) {
    size_t count = 0;
    const ResDataEntry* table = AssetResourceTable(count);
    std::set<std::pair<std::string, UINT>> seen;
    for (size_t i = 0; i < count; ++i) {
        EXPECT_TRUE(seen.insert({table[i].type, table[i].id}).second) << table[i].type << " " << table[i].id;
        EXPECT_GT(table[i].size, 0u);
    }
    int bitmaps = 0;
    for (const Expected& e : kInventory) {
        SCOPED_TRACE(std::string(e.type) + " " + std::to_string(e.id));
        const ResDataEntry* r = Find(e.type, e.id);
        // An assertion rather than an expectation, because the lines below use the pointer.
        ASSERT_NE(nullptr, r);
        if (std::string(e.type) == "IMG") {
            const auto walk = WalkGif(r->data, r->size);
            EXPECT_TRUE(walk.ok) << walk.error;
            // The limit is on the next free code, so the encoder has to send a clear before the
            // table is full at 4096.
            EXPECT_LE(walk.largestTable, 4093u);
            ASSERT_EQ(0, memcmp(r->data, "IMG000", 6));
            const Gif g = DecodeGif(r->data, r->size);
            ASSERT_TRUE(g.ok) << g.error;
            EXPECT_EQ(e.w, g.width);
            EXPECT_EQ(e.h, g.height);
            EXPECT_EQ(e.depth, g.tableSize);
            EXPECT_EQ(0, std::count(g.table.begin(), g.table.end(), kMagenta));  // never transparent
            continue;
        }
        ++bitmaps;
        const Dib d = ReadDib(r->data, r->size);
        ASSERT_TRUE(d.ok);
        if (e.w > 0) { EXPECT_EQ(e.w, d.width); }
        if (e.w < -1) { EXPECT_GE(d.width, -e.w); }
        if (e.h > 0) { EXPECT_EQ(e.h, d.height); }
        if (e.depth == 48) { EXPECT_TRUE(d.bits == 4 || d.bits == 8) << d.bits; }
        else if (e.depth) { EXPECT_EQ(e.depth, d.bits); }
        else { EXPECT_TRUE(d.bits == 1 || d.bits == 4 || d.bits == 8 || d.bits == 24) << d.bits; }
        const int keys = int(std::count(d.table.begin(), d.table.end(), kMagenta));
        if (e.keyed) {
            // The key is found by nearest colour: exact, once, nothing else near it.
            EXPECT_EQ(1, keys);
            // Needs a distance of more than 100, compared squared. A colour of (255, 0, 153)
            // differs from the key by 102 in blue, giving 10404, and passes; at a blue of 155 it
            // would fail with exactly 10000.
            for (uint32_t c : d.table)
                if (c != kMagenta) { EXPECT_GT(Dist2(c, kMagenta), 100 * 100) << std::hex << c; }
        } else if (d.bits == 24) {
            // A 24-bit bitmap has no table to search, so its pixels are checked one by one. For
            // indexed ones it is enough that the table lacks the key.
            for (int y = 0; y < d.height; ++y)
                for (int x = 0; x < d.width; ++x) { ASSERT_NE(kMagenta, d.At(x, y)); }
        } else {
            EXPECT_EQ(0, keys);
        }
    }
    // Guards the list itself: dropping a row from the inventory would otherwise quietly drop its
    // checks.
    EXPECT_EQ(69, bitmaps);
}

// The game finds and reads them through its resource layer.
TEST(PictureTable, LoadsThroughTheResourceLayer) {
    // Comes before the lookups below, which go through the resource layer instead of reading the
    // table directly as Find does.
    RegisterAssetResources();
    for (const Expected& e : kInventory) {
        SCOPED_TRACE(std::string(e.type) + " " + std::to_string(e.id));
        const ResDataEntry* r = FindResourceEntry(e.type, e.id);
        ASSERT_NE(nullptr, r);
        if (std::string(e.type) != "BITMAP") continue;
        DibLayout layout;
        // Two separate readers, the platform's and the one in the test helper, must agree on the
        // size, depth and table length of the same bytes.
        ASSERT_TRUE(ParsePackedDib(r->data, r->size, &layout));
        const Dib d = ReadDib(r->data, r->size);
        EXPECT_EQ(d.width, layout.width);
        EXPECT_EQ(d.height, layout.height);
        EXPECT_FALSE(layout.topDown);
        EXPECT_EQ(d.bits, layout.bitCount);
        EXPECT_EQ(int(d.table.size()), layout.tableEntries);
    }
    for (const char* type : {"ICON", "CURSOR"}) EXPECT_NE(nullptr, FindResourceEntry(type, std::string(type) == "ICON" ? 128 : 139));
}

// The game's own decoder reads every IMG picture to the pixels giflib reads.
TEST(PictureTable, ImgPicturesDecodeWithTheGamesDecoder) {
    for (const Expected& e : kInventory) {
        if (std::string(e.type) != "IMG") continue;
        SCOPED_TRACE(e.id);
        const ResDataEntry* r = Find(e.type, e.id);
        ASSERT_NE(nullptr, r);
        CImgDecoder decoder;
        ASSERT_TRUE(decoder.Decode(r->data, r->size));
        EXPECT_EQ(e.w, decoder.m_nWidth);
        EXPECT_EQ(e.h, decoder.m_nHeight);
        EXPECT_EQ(e.depth, decoder.m_nColors);
        const Gif g = DecodeGif(r->data, r->size);
        // Asserted first, because the comparison below reads this many bytes from both buffers.
        ASSERT_EQ(g.pixels.size(), decoder.m_nPixels);
        EXPECT_EQ(0, memcmp(g.pixels.data(), decoder.m_pPixels, g.pixels.size()));
    }
}

TEST(PictureTable, SizesThatOtherPicturesImply) {
    // Arrows share one place; the headlines sit inside the ranking frame; the
    // tiles are small; 和歌の詠み上げ's plate takes 和歌の暗記's place.
    auto dib = [](UINT id) {
        // A missing picture gives an empty Dib with width and height 0, which fails the exact and
        // minimum checks. Upper limits alone would let it pass; the first test is the one that
        // asserts presence.
        const ResDataEntry* r = Find("BITMAP", id);
        return r ? ReadDib(r->data, r->size) : Dib{};
    };
    // The inventory leaves these three sizes open. They must equal the 12 by 35 it sets for 145.
    for (UINT id : {146u, 167u, 168u}) {
        EXPECT_EQ(12, dib(id).width) << id;
        EXPECT_EQ(35, dib(id).height) << id;
    }
    for (UINT id : {178u, 179u}) {
        EXPECT_LE(dib(id).width, 400) << id;
        EXPECT_LE(dib(id).height, 30) << id;
    }
    for (UINT id : {312u, 171u, 173u}) {
        EXPECT_GE(dib(id).width, 8) << id;
        EXPECT_LE(dib(id).width, 980) << id;
    }
    // The inventory gives 240 as 109 by 45 and leaves 271 open, so the shared place is checked
    // here.
    EXPECT_EQ(109, dib(271).width);
    EXPECT_EQ(45, dib(271).height);
    // Guidebook illustrations must fit the page body (40, 65)-(630, 400).
    for (UINT id : {230u, 231u, 157u, 228u, 229u, 155u, 277u, 276u, 282u, 156u, 278u}) {
        EXPECT_LE(dib(id).width, 590) << id;
        EXPECT_LE(dib(id).height, 335) << id;
    }
}

// The flower bar is copied opaque over the title at (170, 520): round its caps it
// must show the title picture itself as the game shows it, and sit on the view's centre.
TEST(PictureTable, TitleFlowerBarShowsTheTitleRoundItAndSitsCentred) {
    // Looks at the bar and the title in one coordinate system, the bar's own: under gives the
    // title's colour beneath a bar pixel, and any difference from it counts as the bar.
    const ResDataEntry* t = Find("IMG", 311);
    const ResDataEntry* b = Find("BITMAP", 280);
    ASSERT_TRUE(t && b);
    const Gif title = DecodeGif(t->data, t->size);
    const Dib bar = ReadDib(b->data, b->size);
    ASSERT_TRUE(title.ok && bar.ok);
    ASSERT_EQ(660, bar.width);
    ASSERT_EQ(36, bar.height);
    // As the game shows the title: in 5-6-5 colour, widened again by repeating the bits.
    auto under = [&](int x, int y) {
        // The title is 980 pixels wide and the bar's corner lies at (170, 520), so bar pixel (0,
        // 0) is title index 520 * 980 + 170.
        const uint32_t c = title.table.at(title.pixels.at(size_t(520 + y) * 980 + 170 + x));
        // Keeps the top 5, 6 and 5 bits, and the next line repeats the leading bits below them. A
        // red of 200 becomes 25, then 200 | 6 = 206, so a bar made from the unreduced title
        // colours would not match.
        const uint32_t r = (c >> 19) & 31, g = (c >> 10) & 63, b = (c >> 3) & 31;
        return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
    };
    for (int y : {0, 1, 2, 34, 35})
        for (int x = 0; x < 660; ++x) ASSERT_EQ(under(x, y), bar.Colour(x, y)) << x << "," << y;
    // Along the bar's middle row: where it differs from the title is the bar.
    int left = -1, right = -1;
    // Finds the first and last columns that differ. Title pixels showing between them do no harm,
    // as just the two ends are used.
    for (int x = 0; x < 660; ++x)
        if (bar.Colour(x, 18) != under(x, 18)) {
            if (left < 0) left = x;
            right = x;
        }
    ASSERT_GE(left, 0);
    // 490 is half of the 980-pixel view. The bitmap itself starts at 170, so the bar's centre must
    // lie near its column 320, not at its own middle of 330.
    EXPECT_NEAR(170 + (left + right) / 2.0, 490, 1.5);
    for (int y = 4; y < 32; ++y)
        for (int x : {0, 1, 2, 657, 658, 659}) EXPECT_EQ(under(x, y), bar.Colour(x, y)) << x << "," << y;
}

// No code draws the mode buttons: each plaque of the title picture must fill its hit
// region, its gold edge on the region's first and last column and row.
TEST(PictureTable, TitlePlaquesFillTheirHitRegions) {
    // Samples the middle of each edge rather than the whole outline: four points that must be gold
    // and two just outside, above and below, that must not be.
    const ResDataEntry* t = Find("IMG", 311);
    ASSERT_NE(nullptr, t);
    const Gif title = DecodeGif(t->data, t->size);
    ASSERT_TRUE(title.ok);
    auto at = [&](int x, int y) { return title.table.at(title.pixels.at(size_t(y) * 980 + x)); };
    // Allows a summed difference below 60 from one reference gold. (220, 180, 90) differs by 8 + 8
    // + 18 = 34 and counts as gold.
    auto gold = [](uint32_t c) {
        const int r = int(c >> 16) & 255, g = int(c >> 8) & 255, b = int(c) & 255;
        return std::abs(r - 212) + std::abs(g - 172) + std::abs(b - 72) < 60;
    };
    // Left edge and width; the regions share rows 210 to 275, a height of 66.
    struct Region {
        int x, w;
    };
    for (const Region& r : {Region{175, 90}, Region{275, 90}, Region{375, 100}, Region{485, 90}, Region{585, 100},
                            Region{685, 100}}) {
        SCOPED_TRACE(r.x);
        const int midX = r.x + r.w / 2, midY = 210 + 33;
        EXPECT_TRUE(gold(at(r.x, midY)));
        // The last column belongs to the region, hence the - 1: for x 175 and width 90 it is 264.
        EXPECT_TRUE(gold(at(r.x + r.w - 1, midY)));
        EXPECT_TRUE(gold(at(midX, 210)));
        EXPECT_TRUE(gold(at(midX, 210 + 65)));
        EXPECT_FALSE(gold(at(midX, 209)));
        EXPECT_FALSE(gold(at(midX, 210 + 66)));
    }
}

// Reads the icon directory by hand: a 6-byte header, then 16 bytes per image, whose offsets count
// from the start of the resource.
TEST(PictureTable, IconsAndCursorCarryTheirImages) {
    struct Want {
        const char* type;
        UINT id;
        std::vector<int> sizes;
    };
    const Want wants[] = {{"ICON", 128, {32, 16}}, {"ICON", 247, {32}}, {"ICON", 248, {32}}, {"CURSOR", 139, {32}}};
    for (const Want& w : wants) {
        SCOPED_TRACE(w.id);
        const ResDataEntry* r = Find(w.type, w.id);
        ASSERT_NE(nullptr, r);
        // Makes sure the directory is there before its entries are read.
        ASSERT_GE(r->size, 6u + 16u * w.sizes.size());
        // The type word is 1 for icons and 2 for cursors. It also decides what bytes 4 to 7 of an
        // entry mean; for a cursor they are the hot spot.
        EXPECT_EQ(std::string(w.type) == "CURSOR" ? 2u : 1u, U16(r->data + 2));
        ASSERT_EQ(w.sizes.size(), U16(r->data + 4));
        for (size_t i = 0; i < w.sizes.size(); ++i) {
            const uint8_t* entry = r->data + 6 + 16 * i;
            EXPECT_EQ(w.sizes[i], entry[0]);
            EXPECT_EQ(w.sizes[i], entry[1]);
            // The image's offset plus its length must stay within the resource. The sum is made in
            // size_t so that it can't wrap at 32 bits.
            EXPECT_LE(size_t(U32(entry + 12)) + U32(entry + 8), r->size);
            if (std::string(w.type) == "CURSOR") {
                // The hot spot is the fingertip: an opaque pixel near the top left.
                const int hx = int(U16(entry + 4)), hy = int(U16(entry + 6));
                EXPECT_LT(hx, 16);
                EXPECT_LT(hy, 4);
                const uint8_t* bmp = r->data + U32(entry + 12);
                // The one-bit mask follows the 40-byte header and 4096 bytes of colour. It has 4
                // bytes per row, bottom row first, so hot spot row 0 is at 40 + 4096 + 124 = 4260.
                const uint8_t* mask = bmp + 40 + 32 * 32 * 4 + (31 - hy) * 4;
                // A clear mask bit means opaque. For column 4 the bit tested is 0x80 >> 4, or
                // 0x08, in the row's first byte.
                EXPECT_EQ(0, mask[hx / 8] & (0x80 >> (hx % 8)));
            }
        }
    }
}

// Uses EXPECT because ASSERT needs a function returning void. A failed conversion is recorded, and
// the test goes on with whatever text was produced.
std::string Utf8(const char* cp932) {
    std::string out;
    EXPECT_TRUE(cp932::ToUtf8(std::string(cp932), out));
    return out;
}

// Removes every occurrence, searching from the start again after each cut. The text to cut must
// not be empty, or the search would succeed forever.
std::string Without(std::string s, const std::string& cut) {
    for (size_t at; (at = s.find(cut)) != std::string::npos;) s.erase(at, cut.size());
    return s;
}

// Poem 1 is string 1000 and poem 100 is string 1099. A missing string gives empty text, so the
// comparison fails instead of reading a null pointer.
const char* FieldCardString(int n) {
    for (size_t i = 0; i < PoemStringCount; ++i)
        if (PoemStrings[i].id == UINT(1000 + n - 1)) return PoemStrings[i].text;
    return "";
}

struct NoteKey {
    std::string type;
    unsigned id;
    int cell;
    // Orders by type, id and cell, which together name one cell of one picture. The map needs this
    // order to find notes.
    bool operator<(const NoteKey& o) const { return std::tie(type, id, cell) < std::tie(o.type, o.id, o.cell); }
};
struct Note {
    int poem;
    std::string label, text;
};

// Reads one note per line: type, id, cell, poem, label, then the text. If a key occurs twice the
// later line wins. A file that can't be opened gives an empty map, which the caller asserts
// against.
std::map<NoteKey, Note> ReadManifest() {
    std::map<NoteKey, Note> notes;
    std::ifstream f(KASUMINO_PICTURE_MANIFEST);
    std::string line;
    while (std::getline(f, line)) {
        std::istringstream s(line);
        NoteKey k;
        Note n;
        s >> k.type >> k.id >> k.cell >> n.poem >> n.label;
        // The text is the rest of the line, so it may contain spaces; the label is read as one
        // word and may not.
        std::getline(s >> std::ws, n.text);
        notes[k] = n;
    }
    return notes;
}

TEST(CardSheets, EveryCellHoldsItsOwnPoem) {
    const auto notes = ReadManifest();
    ASSERT_FALSE(notes.empty());
    for (int n = 1; n <= 100; ++n) {
        SCOPED_TRACE(n);
        // Counted from 1 like n, while the sheet cells count from 0, hence the n - 1 below.
        const PoemRecord& poem = PoemTable[n];
        // Field cards are written without voicing marks: the game's own strings 1000-1099.
        const std::string lower = Utf8(Without(poemtest::SplitVoicing(poem.lowerKana), "゛").c_str());
        EXPECT_EQ(lower, Utf8(FieldCardString(n)));
        struct Cell {
            const char* type;
            unsigned id;
            int cell;
            const char* label;
        };
        // The field card sheet holds both directions: poem 1 is upright in cell 0 and turned in
        // cell 100. The popup sheet has one cell per poem.
        for (const Cell& c : {Cell{"BITMAP", 204, n - 1, "upright"}, Cell{"BITMAP", 204, n + 99, "turned"},
                              Cell{"BITMAP", 205, n - 1, "popup"}}) {
            auto it = notes.find({c.type, c.id, c.cell});
            ASSERT_NE(notes.end(), it) << c.id << " " << c.cell;
            EXPECT_EQ(n, it->second.poem);
            EXPECT_EQ(c.label, it->second.label);
            // A bar marks a line break in the noted text and is removed, so the line division
            // doesn't affect this comparison.
            EXPECT_EQ(lower, Without(it->second.text, "|"));
        }
        auto verse = notes.find({"BITMAP", 290, n - 1});
        ASSERT_NE(notes.end(), verse);
        // The three bytes are the UTF-8 form of the wide ideographic space. The table's verses may
        // contain it and the noted text need not, so it is dropped before comparing.
        EXPECT_EQ(Without(Utf8(poem.upperVerse) + Utf8(poem.lowerVerse), "\xE3\x80\x80"), Without(verse->second.text, "|"));
        // Five lines, three upper and two lower.
        EXPECT_EQ(4, std::count(verse->second.text.begin(), verse->second.text.end(), '|'));
        static const char* kinds[] = {"man", "monk", "woman", "emperor"};
        for (unsigned id : {292u, 293u}) {
            auto pic = notes.find({"IMG", id, n - 1});
            ASSERT_NE(notes.end(), pic);
            EXPECT_EQ(n, pic->second.poem);
            // Only the two lowest bits of kind choose the label, so other bits may be set without
            // disturbing the index.
            EXPECT_EQ(kinds[poem.kind & 3], pic->second.label);
            EXPECT_EQ(Utf8(poem.poet), pic->second.text);
        }
    }
}

// Upright cards fill the sheet's first 700 rows, ten to a row, and the turned ones repeat that
// layout below.
TEST(CardSheets, TurnedFieldCardsAreTheUprightOnesUpsideDown) {
    const ResDataEntry* r = Find("BITMAP", 204);
    ASSERT_NE(nullptr, r);
    const Dib d = ReadDib(r->data, r->size);
    ASSERT_TRUE(d.ok);
    std::set<std::vector<uint32_t>> faces;
    for (int n = 1; n <= 100; ++n) {
        const int x0 = (n - 1) % 10 * 50, y0 = (n - 1) / 10 * 70;
        std::vector<uint32_t> face;
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 50; ++x) {
                face.push_back(d.Colour(x0 + x, y0 + y));
                // Half a turn swaps both axes inside the cell. For poem 1, pixel (0, 0) must equal
                // (49, 769), the last pixel of the turned card.
                ASSERT_EQ(d.Colour(x0 + x, y0 + y), d.Colour(x0 + 49 - x, y0 + 700 + 69 - y)) << n;
            }
        faces.insert(face);
    }
    // Poems with the same lower verse may have the same face, so the number of different faces is
    // compared with the number of different texts instead of with 100.
    std::set<std::string> texts;
    for (int n = 1; n <= 100; ++n) texts.insert(PoemTable[n].lowerKana);
    EXPECT_EQ(texts.size(), faces.size());  // no two poems share a face
}

TEST(CardSheets, VerseLayersFillOnlyTheColumnsTheReaderReveals) {
    const ResDataEntry* m = Find("BITMAP", 289);
    const ResDataEntry* t = Find("BITMAP", 290);
    ASSERT_TRUE(m && t);
    const Dib mask = ReadDib(m->data, m->size), text = ReadDib(t->data, t->size);
    ASSERT_TRUE(mask.ok && text.ok);
    // Table order matters, because the loops below read indices rather than colours: in the mask 0
    // means cleared, and in the text layer 0 means nothing painted.
    EXPECT_EQ(0x000000u, mask.table[0]);
    EXPECT_EQ(0xFFFFFFu, mask.table[1]);
    EXPECT_EQ(0x000000u, text.table[0]);
    // Left edges of the five columns, from right to left as the verse is read. Each is 20 wide, so
    // together they cover x 12 to 111.
    static const int columns[] = {92, 72, 52, 32, 12};
    for (int n = 1; n <= 100; ++n) {
        SCOPED_TRACE(n);
        // Cells are 150 by 212, ten to a row: poem 12 has its corner at (150, 212).
        const int x0 = (n - 1) % 10 * 150, y0 = (n - 1) / 10 * 212;
        int inked[5] = {};
        for (int y = 0; y < 212; ++y)
            for (int x = 0; x < 150; ++x) {
                const bool masked = mask.At(x0 + x, y0 + y) == 0;
                const bool painted = text.At(x0 + x, y0 + y) != 0;
                // What 290 paints must fall where 289 cleared the picture.
                ASSERT_FALSE(painted && !masked) << x << "," << y;
                if (x < 12 || x >= 112) { ASSERT_FALSE(masked) << x << "," << y; }
                // Counts cleared pixels per column, numbered from the right: x 111 and 92 give 0,
                // 91 gives 1 and 12 gives 4.
                if (masked && x >= 12 && x < 112) ++inked[(111 - x) / 20];
            }
        for (int c = 0; c < 5; ++c) { EXPECT_GT(inked[c], 40) << "column at x " << columns[c]; }
    }
}

// Splits the overlay by x: the margins below 12 and from 136 must be fully transparent, the strip
// from 116 to 135 fully opaque, and the columns between 12 and 111 must hold a fair amount of
// text. Columns 112 to 115 are left unchecked.
TEST(CardSheets, OpeningPoemOverlayIsKeyedOutsideItsColumns) {
    const ResDataEntry* r = Find("BITMAP", 234);
    ASSERT_NE(nullptr, r);
    const Dib d = ReadDib(r->data, r->size);
    ASSERT_TRUE(d.ok);
    int text = 0;
    for (int y = 0; y < 212; ++y)
        for (int x = 0; x < 150; ++x) {
            const bool key = d.Colour(x, y) == kMagenta;
            if (x < 12 || x >= 136) { ASSERT_TRUE(key) << x << "," << y; }
            if (x >= 116 && x < 136) { ASSERT_FALSE(key) << x << "," << y; }  // the title strip
            if (x >= 12 && x < 112 && !key) ++text;
        }
    EXPECT_GT(text, 1000);
}

class ReadingCards : public ::testing::Test {
protected:
    // Runs once for the whole suite. The application object has to exist before fonts are loaded.
    static void SetUpTestSuite() {
        EnsureGuiApp();
        ASSERT_TRUE(pictures::LoadFonts());
    }
};

// The verse (its glyphs and their halo: where 289 clears the picture) never lies over
// the poet's head and headgear.
TEST_F(ReadingCards, NoVerseCoversThePoetsFace) {
    const ResDataEntry* m = Find("BITMAP", 289);
    ASSERT_NE(nullptr, m);
    const Dib mask = ReadDib(m->data, m->size);
    ASSERT_TRUE(mask.ok);
    for (int n = 1; n <= 100; ++n) {
        SCOPED_TRACE(n);
        // The box is in the coordinates of one card, so the sheet offset is added when the mask is
        // read.
        const QRect face = pictures::ReadingFaceBox(n);
        // Minimum sizes, so that an empty or tiny box can't pass by covering nothing.
        EXPECT_GE(face.height(), 25);
        EXPECT_GE(face.width(), 10);
        // Asserted because Dib::At doesn't check its coordinates, and a box outside the card would
        // read a neighbouring cell.
        ASSERT_TRUE(QRect(0, 0, 150, 212).contains(face));
        const int x0 = (n - 1) % 10 * 150, y0 = (n - 1) / 10 * 212;
        int covered = 0;
        // QRect's bottom and right are the last row and column inside it, hence <= in both loops.
        for (int y = face.top(); y <= face.bottom(); ++y)
            for (int x = face.left(); x <= face.right(); ++x) covered += mask.At(x0 + x, y0 + y) == 0;
        EXPECT_EQ(covered, 0);
    }
}

class Generator : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApp(); }
};

// The build drew the embedded set; drawing again here must give the same bytes.
TEST_F(Generator, SecondRunGivesIdenticalBytes) {
    // Builds a fresh catalog in this process and compares it entry by entry, so the order must
    // match too. Anything varying between runs, such as an unseeded random value, would show up
    // here.
    pictures::Catalog catalog;
    ASSERT_TRUE(pictures::BuildAll(catalog));
    size_t count = 0;
    const ResDataEntry* table = AssetResourceTable(count);
    // Equal counts are asserted first, as the loop uses one index for both lists.
    ASSERT_EQ(count, catalog.Assets().size());
    for (size_t i = 0; i < count; ++i) {
        const pictures::Asset& a = catalog.Assets()[i];
        SCOPED_TRACE(a.type + " " + std::to_string(a.id));
        EXPECT_EQ(a.type, table[i].type);
        EXPECT_EQ(a.id, table[i].id);
        ASSERT_EQ(a.data.size(), table[i].size);
        EXPECT_EQ(0, memcmp(a.data.data(), table[i].data, a.data.size()));
    }
}

}  // namespace

// Fontconfig keeps its caches to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
