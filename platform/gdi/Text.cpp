// Fonts and text: faces found through fontconfig, glyphs from FreeType, the text
// metrics GDI reports, TextOut, ExtTextOut, DrawText and GetGlyphOutline.
// All FreeType work runs under one lock: the game, reader and UI threads all draw.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <map>
#include <thread>

#include "platform/gdi/GdiInternal.h"
#include "platform/text/Cp932.h"

namespace gdi {

// Declared ahead because Paint, in the unnamed namespace below, calls it before its definition
// near the end.
void IntersectRectLocal(RECT& r, const RECT& c);

// One rendered character as GlyphOf stores it. A default-made Glyph, with no advance and no
// coverage, doubles as the result for control characters and for glyphs that fail to load.
struct Glyph {
    int left = 0;  // from the pen position
    int top = 0;   // rows above the baseline
    int w = 0;
    int h = 0;
    int advance = 0;
    // Row by row with no padding, so column x of row y is at y * w + x. Monochrome glyphs use the
    // same layout with just the values 0 and 255.
    std::vector<BYTE> cov;  // w × h coverage, 0 to 255
};

// A face at one size and style. The FT_Face is borrowed from the table in OpenFace and may serve
// several FontFace objects, while the FT_Size belongs to this one. The active size must therefore
// be switched before the face is used on behalf of a given FontFace.
struct FontFace {
    FT_Face face = nullptr;
    FT_Size size = nullptr;
    TEXTMETRICA tm{};
    int ppem = 0;
    bool bold = false;
    bool italic = false;
    bool antialias = true;
    // Pixels added both to the width of the strokes and to the advance, so bold text also measures
    // wider.
    int boldExtra = 0;
    // Pixels from the baseline: ulPos counts downwards, strikePos upwards.
    int ulPos = 0, ulThick = 1, strikePos = 0, strikeThick = 1;
    std::unordered_map<uint32_t, Glyph> glyphs;  // code, with bit 31 for monochrome
    ~FontFace() {
        if (size) FT_Done_Size(size);
    }
};

namespace {

// Guards the FreeType library and also the static tables in OpenFace, Resolve, FaceOf and Decode,
// none of which lock for themselves. The public functions take it once at the top. It is not
// recursive, so a helper called with it held must not take it again.
std::mutex& GlyphLock() {
    static std::mutex m;
    return m;
}

// Made on first use. Stays null when FreeType fails to start, which OpenFace checks before it
// opens anything.
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    return lib;
}

// FreeType would map the whole font file, and the kernel's read-around then
// brings in 64 KB of a 6-8 MB CJK font for every glyph touched; read through
// the descriptor instead, so only the tables and glyphs used are held.
unsigned long ReadFontFile(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    // FreeType calls with a count of 0 to test a seek, and there the result is an error code, not
    // a byte count.
    if (count == 0) return offset <= stream->size ? 0 : 1;  // a seek: 0 is success
    const int fd = static_cast<int>(stream->descriptor.value);
    unsigned long done = 0;
    while (done < count) {
        // pread takes the offset with each call and leaves the descriptor's own position alone, so
        // no seek has to be kept in step. It may return fewer bytes than asked, hence the loop.
        ssize_t n = ::pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        // End of file or a real error: the short count returned tells FreeType that the read
        // failed.
        if (n <= 0) break;
        done += static_cast<unsigned long>(n);
    }
    return done;
}

// Ends what OpenFontFile began: the stream owns both the descriptor and its own allocation, and
// both go here.
void CloseFontFile(FT_Stream stream) {
    ::close(static_cast<int>(stream->descriptor.value));
    delete stream;
}

// Until FT_Open_Face is called, each early return has to close the descriptor itself. From that
// call on the stream is FreeType's to close, so closing it again on failure would be a double
// close.
FT_Face OpenFontFile(const std::string& file, int index) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    // The stream needs its size up front, and a pipe or a folder has none that is useful, so just
    // regular files with content pass.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        ::close(fd);
        return nullptr;
    }
    // The nothrow form gives null rather than an exception, which would leave the descriptor open.
    // The braces zero the fields not set below.
    auto* stream = new (std::nothrow) FT_StreamRec{};
    if (!stream) {
        ::close(fd);
        return nullptr;
    }
    stream->size = static_cast<unsigned long>(st.st_size);
    stream->descriptor.value = fd;
    stream->read = ReadFontFile;
    stream->close = CloseFontFile;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    FT_Face face = nullptr;
    // FreeType calls close on failure too, and with the face when it is done.
    if (FT_Open_Face(Library(), &args, index, &face) != 0) return nullptr;
    return face;
}

// Each file and index pair is opened once and the face kept for the life of the process, so
// callers borrow it. A failure is stored as null too, and the file is not tried again.
FT_Face OpenFace(const std::string& file, int index) {
    static std::map<std::pair<std::string, int>, FT_Face> faces;
    auto key = std::make_pair(file, index);
    auto it = faces.find(key);
    if (it != faces.end()) return it->second;
    FT_Face face = Library() ? OpenFontFile(file, index) : nullptr;
    faces[key] = face;
    return face;
}

// The Japanese faces the game names, as the IPA fonts that stand in for them.
std::string FamilyFor(const char* face) {
    static const struct {
        const char* from;
        const char* to;
    } kSubst[] = {{"ＭＳ 明朝", "IPAMincho"},
                  {"MS 明朝", "IPAMincho"},  // the half-width spelling some scenes use
                  {"ＭＳ ゴシック", "IPAGothic"},
                  {"ＭＳ Ｐゴシック", "IPAPGothic"}};
    // No name at all, or one that cannot be converted, falls back to the fixed-pitch face.
    if (!face || !*face) return "IPAGothic";
    for (const auto& s : kSubst)
        if (std::strcmp(face, s.from) == 0) return s.to;
    // Names outside the table go on to fontconfig, which expects UTF-8, while LOGFONTA carries
    // them in code page 932.
    std::string utf8;
    if (!cp932::ToUtf8(face, std::strlen(face), utf8)) return "IPAGothic";
    return utf8;
}

class FontConfigLoad;
FontConfigLoad& TheFontConfig();

// A configuration of our own, so that no other user of fontconfig in the
// process (the window layer) is touched when it is let go at exit. Loading it
// reads every font folder's cache, some ten milliseconds: the program starts it
// on a thread of its own, and the first face looked up waits for it.
class FontConfigLoad {
public:
    // The configuration, loaded here unless a load is under way (then waited for).
    FcConfig* Get() {
        // The state moves to Loading under the lock, so of several threads arriving together just
        // one loads. The lock must be dropped around Load, which takes it itself and would
        // otherwise deadlock. The loader then falls through to the same wait, which ends at once.
        std::unique_lock<std::mutex> hold(m_lock);
        if (m_state == Idle) {
            BeginLoad();
            hold.unlock();
            Load();
            hold.lock();
        }
        // Counted under the lock, and the wait gives the lock up only when it really blocks.
        // Waiting() therefore never sees a caller that found the configuration ready. The result
        // may be null if fontconfig could not load.
        ++m_waiting;
        m_ready.wait(hold, [this] { return m_state == Ready; });
        --m_waiting;
        return m_config;
    }

    // Does nothing if a load has begun or ended. The state is already Loading when this returns,
    // so a Get right after it waits instead of loading a second time.
    void Start() {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_state != Idle) return;
            BeginLoad();
        }
        // If the thread cannot be made, the load runs on the caller's thread. The state is already
        // Loading, and without this every later Get would wait for ever.
        try {
            std::thread([this] { Load(); }).detach();
        } catch (...) {
            Load();  // no thread to be had
        }
    }

    // Has an effect only if set before the load begins, since Load copies the hook as its first
    // step.
    void SetHook(std::function<void()> hook) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_hook = std::move(hook);
    }

    // Until a load under way has ended; at once when none runs.
    void AwaitLoad() {
        std::unique_lock<std::mutex> hold(m_lock);
        m_ready.wait(hold, [this] { return m_state != Loading; });
    }

    int Waiting() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_waiting;
    }

private:
    enum State { Idle, Loading, Ready };

    // Under the lock. The configuration is let go at exit, once a load still
    // under way then has ended.
    void BeginLoad() {
        m_state = Loading;
        // The handler goes through Get, not m_config, so that an exit during a load waits for it.
        // Registered once, because only the step out of Idle leads here.
        std::atexit([] {
            if (FcConfig* c = TheFontConfig().Get()) FcConfigDestroy(c);
        });
    }

    // Runs with the lock free during the hook and the slow fontconfig call, so that Start, Waiting
    // and SetHook are not held up. It takes the lock only to copy the hook and to publish the
    // result.
    void Load() {
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            hook = m_hook;
        }
        if (hook) hook();
        FcConfig* c = FcInitLoadConfigAndFonts();
        std::lock_guard<std::mutex> hold(m_lock);
        // Set together with the state under one lock, so whoever sees Ready also sees the
        // configuration. A null result still becomes Ready, which lets the waiters go.
        m_config = c;
        m_state = Ready;
        m_ready.notify_all();
    }

    std::mutex m_lock;
    std::condition_variable m_ready;
    State m_state = Idle;
    FcConfig* m_config = nullptr;
    int m_waiting = 0;
    std::function<void()> m_hook;
};

// Never destroyed: the loading thread may still be running when statics go.
FontConfigLoad& TheFontConfig() {
    static FontConfigLoad* load = new FontConfigLoad;
    return *load;
}

// Finds the file for a face name, once per family. The answer is kept even when nothing was found,
// as an empty file name, so a failed lookup is not repeated. Needs GlyphLock held for the table.
bool Resolve(const char* face, std::string& file, int& index) {
    static std::map<std::string, std::pair<std::string, int>> cache;
    std::string family = FamilyFor(face);
    auto it = cache.find(family);
    if (it != cache.end()) {
        file = it->second.first;
        index = it->second.second;
        return !file.empty();
    }
    FcConfig* config = TheFontConfig().Get();
    bool ready = config != nullptr;
    file.clear();
    index = 0;
    if (ready) {
        FcPattern* pat = FcPatternCreate();
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
        // Both substitutions have to come before the match: the first applies the configuration's
        // rules to the pattern, the second fills in what is still unset. FcFontMatch then gives
        // the nearest font, which need not be of the family asked for.
        FcConfigSubstitute(config, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result;
        FcPattern* match = FcFontMatch(config, pat, &result);
        if (match) {
            FcChar8* path = nullptr;
            int idx = 0;
            if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
                // The path belongs to the match, so it is copied before the match is destroyed
                // below.
                file = reinterpret_cast<const char*>(path);
                if (FcPatternGetInteger(match, FC_INDEX, 0, &idx) == FcResultMatch) index = idx;
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
    }
    cache[family] = std::make_pair(file, index);
    return !file.empty();
}

// Halves go away from zero: 17.5 becomes 18 and -17.5 becomes -18.
int Round(double v) { return static_cast<int>(std::lround(v)); }

// Builds the face for a LOGFONT: finds the file, opens it, makes a size of its own, then works out
// the metrics in pixels from the font's design units. Null when any of the first three fails.
// Glyphs are not rendered here but in GlyphOf, when first needed.
std::shared_ptr<FontFace> Realise(const LOGFONTA& lf) {
    std::string file;
    int index;
    if (!Resolve(lf.lfFaceName, file, index)) return nullptr;
    FT_Face face = OpenFace(file, index);
    if (!face) return nullptr;
    auto f = std::make_shared<FontFace>();
    f->face = face;
    if (FT_New_Size(face, &f->size) != 0) {
        // Cleared so that the destructor does not hand FreeType a size that was never made.
        f->size = nullptr;
        return nullptr;
    }
    // FT_Set_Pixel_Sizes below changes the active size, which could otherwise be that of another
    // FontFace on the same face.
    FT_Activate_Size(f->size);
    double upem = face->units_per_EM ? face->units_per_EM : 2048;
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const TT_HoriHeader* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    // The Windows ascent and descent come from the OS/2 table when there is one. FreeType's
    // descender is negative below the baseline, hence the sign change.
    double winA = os2 ? os2->usWinAscent : face->ascender;
    double winD = os2 ? os2->usWinDescent : -face->descender;
    double avg = (os2 && os2->xAvgCharWidth > 0) ? os2->xAvgCharWidth : upem / 2;
    // Without a usable cell height the division for a positive lfHeight would fail, so the em is
    // split 88 to 12.
    if (winA + winD <= 0) {
        winA = upem * 0.88;
        winD = upem * 0.12;
    }
    // A negative height is the character (em) height, a positive one the cell height.
    int cell = 0;
    // With 1000 units per em, an ascent of 880 and a descent of 320, lfHeight -20 gives 20 pixels
    // per em. So does lfHeight 24, as 24 * 1000 / 1200 is 20.
    int ppem;
    if (lf.lfHeight < 0)
        ppem = -lf.lfHeight;
    else if (lf.lfHeight > 0)
        ppem = std::max(1, Round(lf.lfHeight * upem / (winA + winD))), cell = lf.lfHeight;
    else
        ppem = 16;
    ppem = std::min(ppem, 2000);
    int width = std::abs(lf.lfWidth);
    // Stretches the em sideways until the average character is lfWidth pixels wide. With 1000
    // units per em and an average of 500, a width of 12 gives 24 pixels per em across, whatever
    // the height. Width 0 keeps the natural proportions.
    int xppem = width ? std::max(1, Round(ppem * width / (avg * ppem / upem))) : ppem;
    xppem = std::min(xppem, 4000);
    FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(xppem), static_cast<FT_UInt>(ppem));
    f->ppem = ppem;
    TEXTMETRICA& tm = f->tm;
    tm.tmAscent = Round(winA * ppem / upem);
    tm.tmDescent = Round(winD * ppem / upem);
    // For a cell height the descent takes up the rounding, so that tmHeight comes out as asked. In
    // the example above the ascent is 17.6, rounded to 18, and the descent becomes 24 - 18 = 6.
    if (cell) tm.tmDescent = std::max(0, cell - tm.tmAscent);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - ppem);
    // The line gap counts only as far as the Windows cell has not used it already. A gap of 90, a
    // Windows cell of 1100 and an hhea height of 1060 leave 90 - 40 = 50 units, or 1 pixel at 20
    // pixels per em with 1000 units.
    double gap = hhea ? hhea->Line_Gap - ((winA + winD) - (hhea->Ascender - hhea->Descender)) : 0;
    tm.tmExternalLeading = std::max(0, Round(gap * ppem / upem));
    tm.tmAveCharWidth = width ? width : Round(avg * ppem / upem);
    tm.tmMaxCharWidth = Round(face->max_advance_width * xppem / upem);
    tm.tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = lf.lfItalic ? 1 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    // Low bit set means variable pitch, as GDI has it; 0x06 = outline font.
    tm.tmPitchAndFamily = static_cast<BYTE>((FT_IS_FIXED_WIDTH(face) ? 0 : 1) | 0x06 | (lf.lfPitchAndFamily & 0xF0));
    tm.tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? SHIFTJIS_CHARSET : lf.lfCharSet;
    f->bold = lf.lfWeight >= FW_SEMIBOLD;
    f->italic = lf.lfItalic != 0;
    f->antialias = lf.lfQuality != NONANTIALIASED_QUALITY;
    // Grows with size but is at least one pixel: 1 at 16 pixels per em, 2 at 48.
    f->boldExtra = f->bold ? std::max(1, ppem / 24) : 0;
    f->ulThick = std::max(1, Round(face->underline_thickness * ppem / upem));
    // The font gives the underline as a negative distance below the baseline. It is turned
    // positive and kept at least a row down.
    f->ulPos = std::max(1, Round(-face->underline_position * ppem / upem));
    f->strikeThick = f->ulThick;
    f->strikePos = Round((os2 ? os2->yStrikeoutPosition : upem * 0.3) * ppem / upem);
    return f;
}

// Gives the face for a font, made on first use and then kept in the font. A null font means the
// default one. Returns null if no face can be had. That outcome is not stored here, so the next
// call tries again.
std::shared_ptr<FontFace> FaceOf(Font* font) {
    if (!font) font = DefaultFont();
    if (!font->face) {
        // Fonts made per call (the point fonts of attributed text) share one face.
        static std::map<std::string, std::shared_ptr<FontFace>> shared;
        LOGFONTA key = font->log;
        key.lfFaceName[LF_FACESIZE - 1] = 0;
        // The key is the raw bytes of the fields before the name, then the name up to its
        // terminator. Whatever lies behind the terminator thus cannot make two equal fonts differ.
        std::string k(reinterpret_cast<const char*>(&key), offsetof(LOGFONTA, lfFaceName));
        k += key.lfFaceName;
        auto it = shared.find(k);
        if (it != shared.end()) {
            font->face = it->second;
        } else {
            font->face = Realise(key);
            // Keeps the table from growing without end. Fonts that already hold a face keep it
            // alive through their own pointer, so clearing costs at most a new Realise later.
            if (shared.size() > 64) shared.clear();
            if (font->face) shared[k] = font->face;
        }
    }
    return font->face;
}

// Turns a character code as Chars builds it, with the lead byte high, into a Unicode value. か is
// 0x82A9, which converts to the UTF-8 bytes E3 81 8B and so to 0x3000 | 0x40 | 0x0B = U+304B. A
// code that does not convert gives 0, and that is remembered too.
char32_t Decode(UINT code) {
    if (code < 0x80) return code == 0x5C ? U'\\' : static_cast<char32_t>(code);
    static std::unordered_map<UINT, char32_t> cache;
    auto it = cache.find(code);
    if (it != cache.end()) return it->second;
    char bytes[2];
    size_t n = 0;
    if (code > 0xFF) bytes[n++] = static_cast<char>(code >> 8);
    bytes[n++] = static_cast<char>(code & 0xFF);
    std::string utf8;
    char32_t u = 0;
    if (cp932::ToUtf8(bytes, n, utf8) && !utf8.empty()) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8.data());
        if (p[0] < 0x80)
            u = p[0];
        else if ((p[0] & 0xE0) == 0xC0 && utf8.size() >= 2)
            u = ((p[0] & 0x1F) << 6) | (p[1] & 0x3F);
        else if ((p[0] & 0xF0) == 0xE0 && utf8.size() >= 3)
            u = ((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        else if (utf8.size() >= 4)
            u = ((p[0] & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
    }
    cache[code] = u;
    return u;
}

// Returns the cached glyph or renders it. The reference stays good while other glyphs are added,
// since an unordered_map does not move its elements. The caller must hold GlyphLock, as the active
// size and the glyph slot are shared state.
const Glyph& GlyphOf(FontFace& f, UINT code, bool mono) {
    uint32_t key = code | (mono ? 0x80000000u : 0);
    auto it = f.glyphs.find(key);
    if (it != f.glyphs.end()) return it->second;
    // Inserted before the work begins, so each early return below leaves a blank entry that will
    // not be tried again.
    Glyph& g = f.glyphs[key];
    if (code < 0x20) return g;  // control characters take no room
    FT_Activate_Size(f.size);
    // A 16.16 slant of 0x3800 / 0x10000, about 0.22: a point 16 rows above the baseline moves 3.5
    // pixels to the right.
    FT_Matrix shear{0x10000, f.italic ? 0x3800 : 0, 0, 0x10000};
    // The transform stays on the shared face, so it has to be reset for upright fonts too, or they
    // would take the slant of the last italic one.
    FT_Set_Transform(f.face, f.italic ? &shear : nullptr, nullptr);
    FT_UInt index = FT_Get_Char_Index(f.face, Decode(code));
    FT_Int32 flags = FT_LOAD_NO_BITMAP | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    if (FT_Load_Glyph(f.face, index, flags) != 0) return g;
    FT_GlyphSlot slot = f.face->glyph;
    if (f.bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_EmboldenXY(&slot->outline, f.boldExtra * 64, 0);
    // FreeType's advance is in 64ths of a pixel: 1000 becomes (1000 + 32) >> 6 = 16. Set before
    // rendering, so a glyph that loads but cannot be rendered still takes its room.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6) + f.boldExtra;
    if (FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.w = static_cast<int>(bm.width);
    g.h = static_cast<int>(bm.rows);
    g.cov.assign(static_cast<size_t>(g.w) * g.h, 0);
    for (int y = 0; y < g.h; ++y) {
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < g.w; ++x) {
            // Monochrome rows are packed eight pixels to a byte, leftmost in the high bit. They
            // are spread out to 0 or 255 so that later code reads both kinds alike.
            BYTE v = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : row[x];
            g.cov[static_cast<size_t>(y) * g.w + x] = v;
        }
    }
    return g;
}

// Character codes of a text, with the byte offset of each.
struct Char {
    UINT code;
    int offset;
    int bytes;
};
// Splits code page 932 text into characters. A negative length means the text ends at its
// terminator, and a null text gives none. Both bytes of a double-byte character go into one code,
// lead byte high.
std::vector<Char> Chars(const char* text, int length) {
    std::vector<Char> out;
    if (!text) return out;
    if (length < 0) length = static_cast<int>(std::strlen(text));
    const char* end = text + length;
    for (const char* p = text; p < end;) {
        size_t n = cp932::CharLen(p, end);
        UINT code = static_cast<unsigned char>(p[0]);
        if (n == 2) code = (code << 8) | static_cast<unsigned char>(p[1]);
        out.push_back(Char{code, static_cast<int>(p - text), static_cast<int>(n)});
        p += n;
    }
    return out;
}

// Double-byte characters and the single-byte katakana range, between which DrawTextA may break a
// line without a space.
bool Wide(UINT code) { return code > 0xFF || (code >= 0xA1 && code <= 0xDF); }

// What measuring and painting must agree on. The same Layout goes to both, since monochrome and
// smoothed glyphs may differ in advance.
struct Layout {
    std::shared_ptr<FontFace> face;
    bool mono = false;
};

bool Prepare(Dc* dc, Layout& l) {
    l.face = FaceOf(dc->s.font);
    if (!l.face) return false;
    Surface* s = Target(dc);
    // Palette surfaces get plain glyphs; smoothing needs true colour.
    l.mono = !l.face->antialias || (s && s->bpp <= 8);
    return true;
}

int Advance(Layout& l, UINT code) { return GlyphOf(*l.face, code, l.mono).advance; }

// Adds up the advances of [from, to). A tab moves to the next multiple of tabWidth counted from
// lineStart: with stops every 64, both 64 and 70 go on to 128, so a tab always moves. With
// tabWidth 0 it is an ordinary control character and takes no room.
int Width(Layout& l, const std::vector<Char>& cs, size_t from, size_t to, int tabWidth, int lineStart) {
    int x = 0;
    for (size_t i = from; i < to; ++i) {
        if (cs[i].code == '\t' && tabWidth > 0)
            x = ((lineStart + x) / tabWidth + 1) * tabWidth - lineStart;
        else
            x += Advance(l, cs[i].code);
    }
    return x;
}

// Paints characters [from, to) with the top of their cell at (x, top). clip, when
// given, also bounds the painting. underline marks one character (index) or −1.
void Paint(Dc* dc, Layout& l, const std::vector<Char>& cs, size_t from, size_t to, int x, int top, const RECT* clip,
           int tabWidth, long underline, const INT* dx) {
    Surface* s = Target(dc);
    if (!s) return;
    FontFace& f = *l.face;
    int base = top + f.tm.tmAscent;
    COLORREF text = dc->s.text & 0xFFFFFF;
    uint32_t textValue = s->FromColor(text);
    // Checked for each pixel, the caller's rectangle first and then whatever PixelVisible decides
    // for the context.
    auto visible = [&](int px, int py) {
        if (clip && (px < clip->left || px >= clip->right || py < clip->top || py >= clip->bottom)) return false;
        return PixelVisible(dc, px, py);
    };
    auto span = [&](int y0, int h, int x0, int x1) {
        RECT r{x0, y0, x1, y0 + h};
        if (clip) IntersectRectLocal(r, *clip);
        FillRectValue(dc, r, textValue, R2_COPYPEN);
    };
    int pen = x;
    for (size_t i = from; i < to; ++i) {
        UINT code = cs[i].code;
        int adv;
        if (code == '\t' && tabWidth > 0) {
            // Stops are counted from x, the start of the line. This must give the same result as
            // Width with a lineStart of 0, or the text would drift from its measured place.
            adv = ((pen - x) / tabWidth + 1) * tabWidth - (pen - x);
        } else {
            const Glyph& g = GlyphOf(f, code, l.mono);
            adv = g.advance;
            int gx = pen + g.left, gy = base - g.top;
            for (int r = 0; r < g.h; ++r) {
                for (int c = 0; c < g.w; ++c) {
                    BYTE a = g.cov[static_cast<size_t>(r) * g.w + c];
                    if (!a) continue;
                    int px = gx + c, py = gy + r;
                    if (!visible(px, py)) continue;
                    if (l.mono) {
                        if (a >= 128) s->Put(px, py, textValue);
                    } else if (a == 255) {
                        s->Put(px, py, textValue);
                    } else {
                        // A partly covered pixel blends with what is on the surface already, so
                        // any background must be filled before Paint is called.
                        COLORREF d = s->ToColor(s->Get(px, py));
                        // Weighted by coverage and rounded: text 255 over 0 at coverage 128 gives
                        // (32640 + 127) / 255 = 128.
                        auto mix = [&](int t, int b) { return (t * a + b * (255 - a) + 127) / 255; };
                        s->Put(px, py, s->FromColor(RGB(mix(GetRValue(text), GetRValue(d)),
                                                        mix(GetGValue(text), GetGValue(d)),
                                                        mix(GetBValue(text), GetBValue(d)))));
                    }
                }
            }
            if (g.w && g.h) NoteBounds(dc, RECT{gx, gy, gx + g.w, gy + g.h});
        }
        // The caller's spacing replaces the advance, and the pen and underline follow it. The
        // glyph itself is already drawn at the old pen position.
        if (dx) adv = dx[i - from];
        if (static_cast<long>(i) == underline) span(base + 1, 1, pen, pen + adv);
        pen += adv;
    }
    if (dc->s.font && dc->s.font->log.lfUnderline) span(base + f.ulPos, f.ulThick, x, pen);
    if (dc->s.font && dc->s.font->log.lfStrikeOut) span(base - f.strikePos, f.strikeThick, x, pen);
}

}  // namespace

// Shrinks r to the part it shares with c. When they do not meet, r ends up with its right or
// bottom edge before its left or top.
void IntersectRectLocal(RECT& r, const RECT& c) {
    r.left = std::max(r.left, c.left);
    r.top = std::max(r.top, c.top);
    r.right = std::min(r.right, c.right);
    r.bottom = std::min(r.bottom, c.bottom);
}

Font::~Font() {
    // Dropping the last reference runs FT_Done_Size, so the face is released here, under the lock,
    // rather than by the member's own destructor after it. Deleting a Font while holding GlyphLock
    // would deadlock.
    std::lock_guard<std::mutex> g(GlyphLock());
    face.reset();
}

BOOL ResolveFace(LPCSTR face, std::string& file, int& index) {
    // The lookup table in Resolve is shared with the drawing code, so asking for a path alone
    // still needs the lock.
    std::lock_guard<std::mutex> g(GlyphLock());
    return Resolve(face, file, index) ? TRUE : FALSE;
}

void StartFontConfigLoad() { TheFontConfig().Start(); }

void AwaitFontConfigLoad() { TheFontConfig().AwaitLoad(); }

void SetFontConfigLoadHook(std::function<void()> beforeLoad) { TheFontConfig().SetHook(std::move(beforeLoad)); }

int FontConfigWaiters() { return TheFontConfig().Waiting(); }

}  // namespace gdi

using namespace gdi;

// Only records the description. The face is looked up when the font is first measured or drawn
// with, so a name that cannot be found still gives a handle here.
HFONT CreateFontIndirectA(const LOGFONTA* lf) {
    if (!lf) return nullptr;
    auto* f = new Font;
    f->log = *lf;
    f->log.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(Register(f));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR face) {
    // Zeroed, so the name is terminated even when strncpy fills all LF_FACESIZE - 1 bytes.
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

BOOL GetTextMetricsA(HDC h, LPTEXTMETRIC tm) {
    Dc* dc = GetDc(h);
    if (!dc || !tm) return FALSE;
    std::lock_guard<std::mutex> g(GlyphLock());
    auto f = FaceOf(dc->s.font);
    if (!f) return FALSE;
    *tm = f->tm;
    return TRUE;
}

// Gives the name the font was asked for, not that of the font file found for it. Without a buffer
// the result is the size needed, terminator included. With one it is the bytes copied, without the
// terminator: a count of 5 and a longer name give 4.
int GetTextFaceA(HDC h, int count, LPSTR face) {
    Dc* dc = GetDc(h);
    if (!dc) return 0;
    const Font* f = dc->s.font ? dc->s.font : DefaultFont();
    int n = static_cast<int>(std::strlen(f->log.lfFaceName));
    if (!face) return n + 1;
    if (count <= 0) return 0;
    int copy = std::min(n, count - 1);
    std::memcpy(face, f->log.lfFaceName, static_cast<size_t>(copy));
    face[copy] = 0;
    return copy;
}

BOOL GetTextExtentPoint32A(HDC h, LPCSTR text, int length, SIZE* size) {
    Dc* dc = GetDc(h);
    if (!dc || !size || (!text && length > 0)) return FALSE;
    std::lock_guard<std::mutex> g(GlyphLock());
    Layout l;
    if (!Prepare(dc, l)) return FALSE;
    std::vector<Char> cs = Chars(text, length);
    size->cx = Width(l, cs, 0, cs.size(), 0, 0);
    size->cy = l.face->tm.tmHeight;
    return TRUE;
}

BOOL ExtTextOutA(HDC h, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx) {
    Dc* dc = GetDc(h);
    if (!dc) return FALSE;
    Surface* s = Target(dc);
    // Done before the text is looked at, so a call with no text still fills the rectangle. The
    // edges may come in either order and are sorted first.
    if ((options & ETO_OPAQUE) && rect && s) {
        RECT r{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom), std::max(rect->left, rect->right),
               std::max(rect->top, rect->bottom)};
        FillRectValue(dc, r, s->FromColor(dc->s.bk), R2_COPYPEN);
    }
    if (!text || length == 0) return TRUE;
    std::lock_guard<std::mutex> g(GlyphLock());
    Layout l;
    if (!Prepare(dc, l)) return FALSE;
    std::vector<Char> cs = Chars(text, static_cast<int>(length));
    int w = 0;
    if (dx)
        for (size_t i = 0; i < cs.size(); ++i) w += dx[i];
    else
        w = Width(l, cs, 0, cs.size(), 0, 0);
    UINT align = dc->s.align;
    // With TA_UPDATECP the x and y passed in are ignored in favour of the current position.
    if (align & TA_UPDATECP) {
        x = dc->s.pos.x;
        y = dc->s.pos.y;
    }
    // TA_CENTER includes the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so the wider
    // values have to be compared whole and tested first.
    int left = (align & TA_CENTER) == TA_CENTER ? x - w / 2 : (align & TA_RIGHT) ? x - w : x;
    const TEXTMETRICA& tm = l.face->tm;
    int top = (align & TA_BASELINE) == TA_BASELINE ? y - tm.tmAscent : (align & TA_BOTTOM) ? y - tm.tmHeight : y;
    const RECT* clip = (options & ETO_CLIPPED) ? rect : nullptr;
    if (dc->s.bkMode == OPAQUE && s) {
        RECT cell{left, top, left + w, top + tm.tmHeight};
        if (clip) IntersectRectLocal(cell, *clip);
        FillRectValue(dc, cell, s->FromColor(dc->s.bk), R2_COPYPEN);
    }
    Paint(dc, l, cs, 0, cs.size(), left, top, clip, 0, -1, dx);
    // The current position moves to the far end of the text, so that the next call carries on from
    // there. Centred text leaves it where it was.
    if (align & TA_UPDATECP) {
        if ((align & TA_CENTER) == TA_CENTER) {
        } else if (align & TA_RIGHT) {
            dc->s.pos.x = x - w;
        } else {
            dc->s.pos.x = x + w;
        }
    }
    return TRUE;
}

BOOL TextOutA(HDC h, int x, int y, LPCSTR text, int length) {
    if (length < 0) length = text ? static_cast<int>(std::strlen(text)) : 0;
    return ExtTextOutA(h, x, y, 0, nullptr, text, static_cast<UINT>(length), nullptr);
}

int DrawTextA(HDC h, LPCSTR text, int length, LPRECT rect, UINT format) {
    Dc* dc = GetDc(h);
    if (!dc || !rect) return 0;
    if (!text) length = 0;
    if (length < 0) length = static_cast<int>(std::strlen(text));
    std::lock_guard<std::mutex> g(GlyphLock());
    Layout l;
    if (!Prepare(dc, l)) return 0;
    const TEXTMETRICA& tm = l.face->tm;
    if (length == 0) {
        // Nothing to draw; a single line still measures one line high.
        if (format & DT_CALCRECT) {
            rect->right = rect->left;
            rect->bottom = rect->top + ((format & DT_SINGLELINE) ? tm.tmHeight : 0);
        }
        return 0;
    }
    // Prefix characters: "&x" underlines x, "&&" is one "&".
    std::string shown;
    // A byte offset into shown, not into text, because the prefix characters are dropped on the
    // way. "&Save" becomes "Save" with offset 0. When several characters are marked, the last one
    // wins.
    long underline = -1;
    for (int i = 0; i < length;) {
        size_t n = cp932::CharLen(text + i, text + length);
        if (!(format & DT_NOPREFIX) && n == 1 && text[i] == '&' && i + 1 < length) {
            ++i;
            n = cp932::CharLen(text + i, text + length);
            if (text[i] != '&' && !(format & DT_HIDEPREFIX)) underline = static_cast<long>(shown.size());
        }
        shown.append(text + i, n);
        i += static_cast<int>(n);
    }
    std::vector<Char> cs = Chars(shown.data(), static_cast<int>(shown.size()));
    // The underlined character as an index into cs.
    long ulChar = -1;
    for (size_t i = 0; i < cs.size(); ++i)
        if (cs[i].offset == underline) ulChar = static_cast<long>(i);
    int tabWidth = 0;
    // DT_TABSTOP takes the number of characters per stop from bits 8 to 15 of the format,
    // otherwise it is 8. An average width of 8 pixels then gives a stop every 64.
    if (format & DT_EXPANDTABS) tabWidth = ((format & DT_TABSTOP) ? ((format >> 8) & 0xFF) : 8) * tm.tmAveCharWidth;
    int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    int limit = rect->right - rect->left;

    struct Line {
        size_t from, to;
        int width;
    };
    std::vector<Line> lines;
    auto isBreak = [&](size_t i) { return cs[i].code == '\r' || cs[i].code == '\n'; };
    size_t i = 0;
    if (format & DT_SINGLELINE) {
        std::vector<Char> kept;
        for (const Char& c : cs)
            if (c.code != '\r' && c.code != '\n') kept.push_back(c);
        cs.swap(kept);
        lines.push_back(Line{0, cs.size(), Width(l, cs, 0, cs.size(), tabWidth, 0)});
    } else {
        // Each turn takes one paragraph, up to a line break or the end. An empty paragraph still
        // adds a line: "a", two breaks and "b" make three.
        while (true) {
            size_t end = i;
            while (end < cs.size() && !isBreak(end)) ++end;
            // One paragraph [i, end), wrapped when asked.
            size_t start = i;
            // With five characters "ab cd" of 8 pixels each and a limit of 28, "c" would reach 32.
            // The last break is at "c", so the line is "ab", 16 wide once its space is trimmed,
            // and the next starts at "c".
            while (true) {
                if (!(format & DT_WORDBREAK)) {
                    lines.push_back(Line{start, end, Width(l, cs, start, end, tabWidth, 0)});
                    break;
                }
                // A line may end before character k when k or the one before it is
                // Japanese, or the one before it is a space.
                auto breakable = [&](size_t k) {
                    return k > start && cs[k].code != ' ' &&
                           (Wide(cs[k].code) || Wide(cs[k - 1].code) || cs[k - 1].code == ' ');
                };
                size_t lastBreak = start;
                int x = 0;
                size_t k = start;
                for (; k < end; ++k) {
                    int adv = (cs[k].code == '\t' && tabWidth > 0) ? ((x / tabWidth + 1) * tabWidth - x)
                                                                    : Advance(l, cs[k].code);
                    // Noted before the width is tested, so a line may break right at the character
                    // that does not fit.
                    if (breakable(k)) lastBreak = k;
                    // A space never forces a break but hangs past the edge. Requiring k > start
                    // puts at least one character on each line, however narrow the rectangle, so
                    // the loop moves on.
                    if (x + adv > limit && k > start && cs[k].code != ' ') break;
                    x += adv;
                }
                if (k >= end) {
                    lines.push_back(Line{start, end, Width(l, cs, start, end, tabWidth, 0)});
                    break;
                }
                size_t cut = lastBreak;
                if (cut <= start) {
                    // No place to break within the width: the word runs on to the next one.
                    cut = k;
                    while (cut < end && !breakable(cut)) ++cut;
                }
                size_t lineEnd = cut;
                while (lineEnd > start && cs[lineEnd - 1].code == ' ') --lineEnd;  // spaces at a break vanish
                lines.push_back(Line{start, lineEnd, Width(l, cs, start, lineEnd, tabWidth, 0)});
                start = cut;
                while (start < end && cs[start].code == ' ') ++start;
                // Only spaces were left after the break, and they do not make a line of their own.
                if (start >= end) break;
            }
            if (end >= cs.size()) break;
            // "\r\n" is one break.
            if (cs[end].code == '\r' && end + 1 < cs.size() && cs[end + 1].code == '\n') ++end;
            i = end + 1;
            // A break at the very end of the text does not open another line.
            if (i >= cs.size()) break;
        }
    }
    int maxWidth = 0;
    for (const Line& ln : lines) maxWidth = std::max(maxWidth, ln.width);
    int total = lineHeight * static_cast<int>(lines.size());
    int top = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = rect->bottom - lineHeight;
    }
    // Only a single line can be centred or set to the bottom. The height returned is then measured
    // from the top of the rectangle: a 16-pixel line centred in 40 starts at 12 and returns 28.
    bool placed = (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM));
    if (format & DT_CALCRECT) {
        // Measured from the left and top edges whatever the alignment.
        rect->right = rect->left + maxWidth;
        rect->bottom = placed ? top + lineHeight : rect->top + total;
        return placed ? top - rect->top + lineHeight : total;
    }
    Surface* s = Target(dc);
    const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
    int y = top;
    // The background is filled before the text, as Paint blends with it. It covers the character
    // cell only, without any external leading. A line wider than the rectangle starts left of it
    // when centred or right-aligned, and clip cuts it unless DT_NOCLIP is set.
    for (const Line& ln : lines) {
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (limit - ln.width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - ln.width;
        if (dc->s.bkMode == OPAQUE && s) {
            RECT cell{x, y, x + ln.width, y + tm.tmHeight};
            if (clip) IntersectRectLocal(cell, *clip);
            FillRectValue(dc, cell, s->FromColor(dc->s.bk), R2_COPYPEN);
        }
        Paint(dc, l, cs, ln.from, ln.to, x, y, clip, tabWidth, ulChar, nullptr);
        y += lineHeight;
    }
    return placed ? top - rect->top + lineHeight : total;
}

// Metrics are filled in for every format accepted. The result is then 0 for metrics alone, the
// bytes needed when there is no buffer, or the bytes written.
DWORD GetGlyphOutlineA(HDC h, UINT character, UINT format, LPGLYPHMETRICS gm, DWORD size, LPVOID buffer,
                       const MAT2*) {
    Dc* dc = GetDc(h);
    if (!dc || !gm) return GDI_ERROR;
    // The highest grey value of each format, so GGO_GRAY8_BITMAP runs from 0 to 64, not to 255. It
    // stays 0 for the formats that are not grey.
    int levels = format == GGO_GRAY2_BITMAP ? 4 : format == GGO_GRAY4_BITMAP ? 16 : format == GGO_GRAY8_BITMAP ? 64 : 0;
    if (format != GGO_METRICS && format != GGO_BITMAP && !levels) return GDI_ERROR;
    std::lock_guard<std::mutex> g(GlyphLock());
    auto f = FaceOf(dc->s.font);
    if (!f) return GDI_ERROR;
    const Glyph& gl = GlyphOf(*f, character & 0xFFFF, format == GGO_BITMAP);
    // A character without ink, such as a space, reports a 1 by 1 box at the origin but has no
    // bitmap bytes, so the result below is 0. Its advance is still real.
    bool empty = gl.w == 0 || gl.h == 0;
    gm->gmBlackBoxX = empty ? 1 : static_cast<UINT>(gl.w);
    gm->gmBlackBoxY = empty ? 1 : static_cast<UINT>(gl.h);
    gm->gmptGlyphOrigin = empty ? POINT{0, 0} : POINT{gl.left, gl.top};
    gm->gmCellIncX = static_cast<SHORT>(gl.advance);
    gm->gmCellIncY = 0;
    if (format == GGO_METRICS) return 0;
    if (empty) return 0;
    // Rows are padded to four bytes in both layouts. A glyph 10 wide takes 4 bytes a row at one
    // bit per pixel and 12 at one byte.
    DWORD pitch = format == GGO_BITMAP ? ((static_cast<DWORD>(gl.w) + 31) / 32) * 4 : (static_cast<DWORD>(gl.w) + 3) & ~3u;
    DWORD need = pitch * static_cast<DWORD>(gl.h);
    if (!buffer || size == 0) return need;
    if (size < need) return GDI_ERROR;
    BYTE* out = static_cast<BYTE*>(buffer);
    std::memset(out, 0, need);
    for (int r = 0; r < gl.h; ++r) {
        for (int c = 0; c < gl.w; ++c) {
            BYTE a = gl.cov[static_cast<size_t>(r) * gl.w + c];
            if (format == GGO_BITMAP) {
                if (a >= 128) out[r * pitch + (c >> 3)] |= static_cast<BYTE>(0x80 >> (c & 7));
            } else {
                // Coverage scaled to the format's range with rounding: at 64 levels, 255 gives 64
                // and 128 gives (8192 + 127) / 255 = 32.
                out[r * pitch + c] = static_cast<BYTE>((a * levels + 127) / 255);
            }
        }
    }
    return need;
}
