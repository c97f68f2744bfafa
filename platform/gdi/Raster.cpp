// Blits, fills and pixels.
#include <algorithm>
#include <atomic>

#include "platform/gdi/GdiInternal.h"

namespace gdi {

// Works on 32 bits at once, whatever the pixel depth, so a result such as ~s can carry set bits
// above the pixel. The listed cases are shortcuts that agree with the loop below: 0xCC has bits 2,
// 3, 6 and 7 set, exactly those with i & 2, so it comes out as s.
uint32_t Rop3(BYTE code, uint32_t p, uint32_t s, uint32_t d) {
    switch (code) {
        case 0xCC: return s;
        case 0x88: return s & d;
        case 0xEE: return s | d;
        case 0x66: return s ^ d;
        case 0x44: return s & ~d;
        case 0x33: return ~s;
        case 0x11: return ~(s | d);
        case 0xC0: return p & s;
        case 0xBB: return ~s | d;
        case 0xF0: return p;
        case 0x5A: return p ^ d;
        case 0x55: return ~d;
        case 0xAA: return d;
        case 0x00: return 0;
        case 0xFF: return ~0u;
        default: break;
    }
    // Bit i of the code is the result for pattern, source and destination bits
    // (i >> 2, i >> 1, i) & 1.
    uint32_t r = 0;
    // Each set bit i adds one term that is 1 only where p, s and d spell out i. Bit 5, for
    // instance, adds p & ~s & d.
    for (int i = 0; i < 8; ++i)
        if ((code >> i) & 1) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r;
}

// The R2_ codes count from 1, so code - 1 is a four-bit truth table indexed by (pen bit,
// destination bit). R2_XORPEN is 7, giving 6, or binary 0110: the terms ~p & d and p & ~d, which
// together are p ^ d.
uint32_t Rop2(int code, uint32_t p, uint32_t d) {
    if (code == R2_COPYPEN) return p;
    int t = code - 1;
    uint32_t r = 0;
    for (int i = 0; i < 4; ++i)
        if ((t >> i) & 1) r |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
    return r;
}

// The value is already in the surface's stored form, not a COLORREF. A context without a surface
// draws nothing and reports nothing.
void FillRectValue(Dc* dc, const RECT& rect, uint32_t value, int rop2) {
    Surface* s = Target(dc);
    if (!s) return;
    ForEachClip(dc, rect, [&](const RECT& r) {
        int n = r.right - r.left;
        std::vector<uint32_t> row(static_cast<size_t>(n));
        for (int y = r.top; y < r.bottom; ++y) {
            if (rop2 == R2_COPYPEN) {
                std::fill(row.begin(), row.end(), value);
            } else {
                // Any operation but a plain copy may depend on what is there, so the row is read
                // back before it is combined.
                s->ReadRow(r.left, y, n, row.data());
                for (auto& v : row) v = Rop2(rop2, value, v);
            }
            s->WriteRow(r.left, y, n, row.data());
        }
    });
}

void FillSpan(Dc* dc, int y, int x0, int x1, uint32_t value, int rop2) {
    // x1 is exclusive: x0 = 3 and x1 = 5 fill pixels 3 and 4. Empty and reversed spans stop here,
    // before a rectangle is built from them.
    if (x1 <= x0) return;
    FillRectValue(dc, RECT{x0, y, x1, y + 1}, value, rop2);
}

}  // namespace gdi

using namespace gdi;

namespace {

// True when the low three bytes hold blue, green and red from the bottom up. Two such surfaces
// differ at most in the unused top byte, so converting between them is a mask. The masks are not
// consulted at 24 bits.
bool Standard888(const Surface& s) {
    return s.bpp == 24 || (s.bpp == 32 && s.masks[0] == 0xFF0000 && s.masks[1] == 0xFF00 && s.masks[2] == 0xFF);
}

// Every 5-6-5 or 5-5-5 value as 8-8-8, made once.
const uint32_t* WideTable(const Surface& src) {
    // All 65536 values get an entry, so a 16-bit pixel indexes the table without a range check,
    // even when the spare top bit of a 5-5-5 value is set.
    auto make = [](const Surface& s) {
        std::vector<uint32_t> t(65536);
        for (uint32_t v = 0; v < 65536; ++v) t[v] = s.ToColor(v);
        // Red and blue trade places: a COLORREF of 0x0000FF, pure red, becomes 0xFF0000.
        for (auto& c : t) c = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);  // COLORREF to stored order
        return t;
    };
    if (src.masks[0] == 0xF800 && src.masks[1] == 0x07E0 && src.masks[2] == 0x001F) {
        // Built from the first surface with this layout and shared by later ones. The static
        // outlives its callers, so the pointer may be kept, and C++ guards its initialisation
        // against concurrent first calls.
        static const std::vector<uint32_t> t = make(src);
        return t.data();
    }
    if (src.masks[0] == 0x7C00 && src.masks[1] == 0x03E0 && src.masks[2] == 0x001F) {
        static const std::vector<uint32_t> t = make(src);
        return t.data();
    }
    // Another layout gets no table. Converter then widens channel by channel and offers no direct
    // row.
    return nullptr;
}

// --- direct rows -------------------------------------------------------------
// Source rows converted and combined straight into the destination's bytes, for
// the conversions the game draws with; each gives the pixels of the general path
// (read row, Converter::Row, Rop3, write row).

std::atomic<bool> g_direct{true};

// The four operations that have direct rows; OpOf maps raster codes to them.
enum class Op { Copy, And, Or, Xor };
// How a source pixel is read. The Idx kinds and Wide16 go through a table, the Rgb kinds need
// none, and Same is used by the masked rows alone.
enum class SrcKind { Idx1, Idx4, Idx8, Wide16, Rgb24, Rgb32, Same };

// Inlined even in unoptimised builds: a call per pixel would make the direct
// paths the slow ones there (and under the sanitizers).
#define KASUMINO_PIXEL_INLINE inline __attribute__((always_inline))
// A lambda cannot carry the inline keyword, so it gets the attribute by itself.
#define KASUMINO_PIXEL_LAMBDA __attribute__((always_inline))

// Gives pixel x of the row, counted from the row's start, in the destination's stored form. The
// branch is chosen at compile time; the final return 0 is left for Same, which SourceValue sends
// to Load instead.
template <SrcKind K>
KASUMINO_PIXEL_INLINE uint32_t Fetch(const uint32_t* t, const BYTE* row, int x) {
    // The leftmost pixel sits in the top bit: x = 10 reads byte 1, bit 5.
    if constexpr (K == SrcKind::Idx1) return t[(row[x >> 3] >> (7 - (x & 7))) & 1];
    // An even pixel is in the high half of its byte: x = 4 and x = 5 share byte 2, high half
    // first.
    if constexpr (K == SrcKind::Idx4) return t[(x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4)];
    if constexpr (K == SrcKind::Idx8) return t[row[x]];
    if constexpr (K == SrcKind::Wide16) {
        uint16_t v;  // stored little-endian, as the 32-bit values are read
        // Copying the bytes instead of casting the pointer avoids alignment and aliasing trouble,
        // and normally compiles to a single load.
        std::memcpy(&v, row + 2 * x, 2);
        return t[v];
    }
    if constexpr (K == SrcKind::Rgb24) {
        const BYTE* p = row + 3 * x;
        return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
    }
    if constexpr (K == SrcKind::Rgb32) {
        uint32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        // The top byte is dropped just as Converter::Row drops it in Rgb mode; without this the
        // two paths could store different values at 32 bits.
        return v & 0xFFFFFF;
    }
    return 0;
}

// Reads a pixel that is already in B-bit form. Unlike Fetch for Rgb32, it keeps the top byte of a
// 32-bit pixel.
template <int B>
KASUMINO_PIXEL_INLINE uint32_t Load(const BYTE* row, int x) {
    if constexpr (B == 8) return row[x];
    if constexpr (B == 16) {
        uint16_t v;
        std::memcpy(&v, row + 2 * x, 2);
        return v;
    }
    if constexpr (B == 24) {
        const BYTE* p = row + 3 * x;
        return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
    }
    uint32_t v;
    std::memcpy(&v, row + 4 * x, 4);
    return v;
}

// Writes exactly B / 8 bytes and lets the casts drop higher bits, so callers may pass values with
// leftovers above the pixel, such as a full 32-bit AND result.
template <int B>
KASUMINO_PIXEL_INLINE void Store(BYTE* row, int x, uint32_t v) {
    if constexpr (B == 8) row[x] = static_cast<BYTE>(v);
    if constexpr (B == 16) {
        const uint16_t w = static_cast<uint16_t>(v);
        std::memcpy(row + 2 * x, &w, 2);
    }
    if constexpr (B == 24) {
        BYTE* p = row + 3 * x;
        p[0] = static_cast<BYTE>(v);
        p[1] = static_cast<BYTE>(v >> 8);
        p[2] = static_cast<BYTE>(v >> 16);
    }
    if constexpr (B == 32) std::memcpy(row + 4 * x, &v, 4);
}

// srow and drow point at the starts of their rows; sx and dx are pixel positions in them. Format,
// depth and operation are template arguments, so the loop does not decide them again for each
// pixel.
template <SrcKind K, int B, Op O>
void DirectRow(const uint32_t* t, const BYTE* srow, int sx, BYTE* drow, int dx, int n) {
    if constexpr (O == Op::Copy && B == 24) {
        // Word stores: the fourth byte lands on the next pixel, which is written
        // after it; the last pixel is stored byte by byte.
        BYTE* p = drow + 3 * dx;
        int i = 0;
        for (; i + 1 < n; ++i, p += 3) {
            uint32_t v = Fetch<K>(t, srow, sx + i);
            std::memcpy(p, &v, 4);
        }
        // With n = 3 the loop has stored pixels 0 and 1. Three exact bytes for the last one keep
        // the write from touching the pixel beyond the run, which may be clipped away or past the
        // end of the buffer.
        if (i < n) Store<24>(drow, dx + i, Fetch<K>(t, srow, sx + i));
    } else if constexpr (O == Op::And && K == SrcKind::Idx1) {
        // The mask of a masked draw: where the entry leaves every stored bit, the
        // pixel stays; where it clears every bit, the pixel is cleared.
        constexpr uint32_t all = B == 32 ? 0xFFFFFFFFu : (1u << B) - 1;
        // Entries are cut to the pixel depth so that they can be compared with all. At 32 bits an
        // entry of 0xFFFFFF does not equal all, so such pixels still go through the AND and lose
        // their top byte.
        const uint32_t keep[2] = {t[0] & all, t[1] & all};
        const BYTE* m = srow;
        for (int i = 0; i < n;) {
            const int x = sx + i;
            // Eight pixels can be skipped when x starts a mask byte, eight remain, and the byte is
            // uniform with an entry that keeps everything. With sx = 5, pixels 5, 6 and 7 go
            // singly and the first skip can happen at x = 8.
            if ((x & 7) == 0 && i + 8 <= n && (m[x >> 3] == 0xFF ? keep[1] == all : m[x >> 3] == 0 && keep[0] == all)) {
                i += 8;
                continue;
            }
            const uint32_t k = keep[(m[x >> 3] >> (7 - (x & 7))) & 1];
            if (k != all) Store<B>(drow, dx + i, k == 0 ? 0 : Load<B>(drow, dx + i) & k);
            ++i;
        }
    } else {
        for (int i = 0; i < n; ++i) {
            uint32_t v = Fetch<K>(t, srow, sx + i);
            if constexpr (O != Op::Copy) {
                // A plain copy never loads the destination; the other operations need its current
                // value.
                const uint32_t d = Load<B>(drow, dx + i);
                v = O == Op::And ? (v & d) : O == Op::Or ? (v | d) : (v ^ d);
            }
            Store<B>(drow, dx + i, v);
        }
    }
}

// A source value in the destination's form; the same layout is read as it stands.
template <SrcKind K, int B>
KASUMINO_PIXEL_INLINE uint32_t SourceValue(const uint32_t* t, const BYTE* row, int x) {
    // Same ignores the table, and must: in that mode the table handed over by MaskedRowFor has not
    // been filled.
    if constexpr (K == SrcKind::Same)
        return Load<B>(row, x);
    else
        return Fetch<K>(t, row, x);
}

// A mask's SRCAND and an image's SRCPAINT in one pass: the mask's entry is ANDed
// in and the image's value ORed on, as the two blits leave them.
template <SrcKind K, int B>
void MaskedRow(const uint32_t* keep2, const uint32_t* t, const BYTE* mrow, const BYTE* srow, int sx, BYTE* drow, int dx,
               int n) {
    constexpr uint32_t all = B == 32 ? 0xFFFFFFFFu : (1u << B) - 1;
    // Entry 0 belongs to a clear mask bit and entry 1 to a set one, both cut to the pixel depth
    // for the comparisons below.
    const uint32_t keep[2] = {keep2[0] & all, keep2[1] & all};
    auto value = [&](int x) KASUMINO_PIXEL_LAMBDA { return SourceValue<K, B>(t, srow, x); };
    const bool opaqueCopies = keep[0] == 0;  // a clear mask bit: the image's value alone
    for (int i = 0; i < n;) {
        // The one position x indexes both the mask row and the image row, so the two must line up
        // pixel for pixel. MaskedBlt ensures this by demanding equal sizes.
        const int x = sx + i;
        // Eight opaque pixels at once where the mask byte is clear.
        if (opaqueCopies && (x & 7) == 0 && i + 8 <= n && mrow[x >> 3] == 0) {
            if constexpr (B == 24) {
                BYTE* p = drow + 3 * (dx + i);
                for (int j = 0; j < 7; ++j, p += 3) {
                    const uint32_t v = value(x + j);
                    std::memcpy(p, &v, 4);  // the fourth byte is the next pixel's, stored next
                }
                // Seven four-byte stores and one of three bytes cover the 24 bytes of the group
                // exactly, leaving the ninth pixel alone.
                Store<24>(drow, dx + i + 7, value(x + 7));
            } else {
                for (int j = 0; j < 8; ++j) Store<B>(drow, dx + i + j, value(x + j));
            }
            i += 8;
            continue;
        }
        const uint32_t k = keep[(mrow[x >> 3] >> (7 - (x & 7))) & 1];
        const uint32_t v = value(x);
        if (k == all) {
            // ORing zero changes nothing, so a kept pixel whose image value is black needs neither
            // load nor store.
            if ((v & all) != 0) Store<B>(drow, dx + i, Load<B>(drow, dx + i) | v);
        } else {
            // A mask colour that is neither all ones nor zero keeps part of the pixel. At 24 bits,
            // k = 0x00FF00, destination 0x112233 and v = 0x440000 give 0x002200 | 0x440000 =
            // 0x442200.
            Store<B>(drow, dx + i, (k == 0 ? 0 : Load<B>(drow, dx + i) & k) | v);
        }
        ++i;
    }
}

using MaskedFn = void (*)(const uint32_t*, const uint32_t*, const BYTE*, const BYTE*, int, BYTE*, int, int);

// Turns the depth known at run time into one compiled row function. Depths below 8 have none
// because their pixels share bytes; the null makes MaskedBlt return FALSE.
template <SrcKind K>
MaskedFn PickMasked(int bpp) {
    switch (bpp) {
        case 8: return MaskedRow<K, 8>;
        case 16: return MaskedRow<K, 16>;
        case 24: return MaskedRow<K, 24>;
        case 32: return MaskedRow<K, 32>;
        default: return nullptr;
    }
}

using RowFn = void (*)(const uint32_t*, const BYTE*, int, BYTE*, int, int);

// Last step of the choice that DirectRowFor starts and PickDst continues: source kind, depth, then
// operation. It is made once per blit.
template <SrcKind K, int B>
RowFn PickOp(Op o) {
    switch (o) {
        case Op::Copy: return DirectRow<K, B, Op::Copy>;
        case Op::And: return DirectRow<K, B, Op::And>;
        case Op::Or: return DirectRow<K, B, Op::Or>;
        case Op::Xor: return DirectRow<K, B, Op::Xor>;
    }
    // Reached only by a value outside the enumeration.
    return nullptr;
}

template <SrcKind K>
RowFn PickDst(int bpp, Op o) {
    switch (bpp) {
        case 8: return PickOp<K, 8>(o);
        case 16: return PickOp<K, 16>(o);
        case 24: return PickOp<K, 24>(o);
        case 32: return PickOp<K, 32>(o);
        default: return nullptr;
    }
}

// On false, o is left unset, so the result must be tested before o is used.
bool OpOf(BYTE code, Op& o) {
    switch (code) {
        case 0xCC: o = Op::Copy; return true;
        case 0x88: o = Op::And; return true;
        case 0xEE: o = Op::Or; return true;
        case 0x66: o = Op::Xor; return true;
        default: return false;
    }
}

// Stored value of one surface to the stored value of another, through the colour.
class Converter {
public:
    // The order of the tests matters. Equal formats come first so their values pass untouched, and
    // an indexed source comes before an indexed destination, so palette to palette uses the
    // 256-entry table and not the colour cache. A null source stands for black. The tables are
    // filled here, so a later palette change in either surface does not reach them.
    Converter(const Surface* src, const Surface* dst) : m_src(src), m_dst(dst) {
        if (!src) {
            m_mode = Black;
            m_black = dst->FromColor(0);
        } else if (src->SameFormat(*dst)) {
            m_mode = Same;
        } else if (src->Indexed()) {
            m_mode = Table;
            // All 256 entries are filled even for 1-bit and 4-bit sources, so Row can index with
            // any byte.
            for (int i = 0; i < 256; ++i) m_lut[i] = dst->FromColor(src->ToColor(static_cast<uint32_t>(i)));
        } else if (Standard888(*src) && Standard888(*dst)) {
            m_mode = Rgb;
        } else if (Standard888(*dst) && src->bpp == 16 && src->width3[0] <= 6 && src->width3[1] <= 6 && src->width3[2] <= 6) {
            // Each channel widened through a table.
            m_mode = Fields;
            // Red uses slots 0 to 63, green 64 to 127 and blue 128 to 191. The limit of 6 bits per
            // channel is what makes 64 slots enough.
            for (int c = 0; c < 3; ++c) {
                int w = src->width3[c];
                for (int v = 0; v < (1 << w); ++v) {
                    // With just this channel's bits set, ToColor yields its widened value, which
                    // is then moved to bit 16, 8 or 0 for red, green or blue.
                    COLORREF probe = src->ToColor(static_cast<uint32_t>(v) << src->shift[c]);
                    BYTE byte = static_cast<BYTE>(c == 0 ? GetRValue(probe) : c == 1 ? GetGValue(probe) : GetBValue(probe));
                    m_lut[c * 64 + v] = static_cast<uint32_t>(byte) << (16 - 8 * c);
                }
            }
            // Null for unusual layouts, in which case the per-channel tables above do the work.
            m_wide = WideTable(*src);
        } else if (dst->Indexed()) {
            m_mode = Cached;
            // Marks the slots as empty. A plain RGB colour has a zero top byte, so it cannot match
            // this key by accident.
            std::fill(std::begin(m_keys), std::end(m_keys), 0xFFFFFFFFu);
        } else {
            m_mode = Direct;
        }
    }
    bool Identity() const { return m_mode == Same; }
    // The direct masked row for this conversion, or NULL.
    MaskedFn MaskedRowFor(const uint32_t*& table) const {
        // The Idx kinds read m_lut and Wide16 replaces it below. For the Rgb kinds and Same the
        // pointer is passed along but never read.
        table = m_lut;
        switch (m_mode) {
            case Table:
                if (m_src->bpp == 1) return PickMasked<SrcKind::Idx1>(m_dst->bpp);
                if (m_src->bpp == 4) return PickMasked<SrcKind::Idx4>(m_dst->bpp);
                if (m_src->bpp == 8) return PickMasked<SrcKind::Idx8>(m_dst->bpp);
                return nullptr;
            case Fields:
                table = m_wide;
                return m_wide ? PickMasked<SrcKind::Wide16>(m_dst->bpp) : nullptr;
            case Rgb:
                return m_src->bpp == 24 ? PickMasked<SrcKind::Rgb24>(m_dst->bpp) : PickMasked<SrcKind::Rgb32>(m_dst->bpp);
            case Same:
                return PickMasked<SrcKind::Same>(m_dst->bpp);
            // Black, Cached and Direct have no row template, so the caller must do without.
            default:
                return nullptr;
        }
    }
    // Meaningful in Table mode, where entry i is source value i in the destination's form.
    const uint32_t* Lut() const { return m_lut; }
    // The direct row for this conversion and rop, or NULL for the general path.
    RowFn DirectRowFor(BYTE code, const uint32_t*& table) const {
        Op o;
        // Leaving here means table has not been set; the caller may use it only with a function
        // that is not null.
        if (!OpOf(code, o)) return nullptr;
        table = m_lut;
        switch (m_mode) {
            case Table:
                if (m_src->bpp == 1) return PickDst<SrcKind::Idx1>(m_dst->bpp, o);
                if (m_src->bpp == 4) return PickDst<SrcKind::Idx4>(m_dst->bpp, o);
                if (m_src->bpp == 8) return PickDst<SrcKind::Idx8>(m_dst->bpp, o);
                return nullptr;
            case Fields:
                table = m_wide;
                return m_wide ? PickDst<SrcKind::Wide16>(m_dst->bpp, o) : nullptr;
            case Rgb:
                return m_src->bpp == 24 ? PickDst<SrcKind::Rgb24>(m_dst->bpp, o) : PickDst<SrcKind::Rgb32>(m_dst->bpp, o);
            // Same also ends here: BitBlt copies or combines equal formats byte by byte itself,
            // and takes the general path for those below 8 bits.
            default:
                return nullptr;
        }
    }
    // Converts n values in place. It is not const because Cached mode fills its cache as it goes,
    // so one Converter must not run on two threads at once.
    void Row(uint32_t* v, int n) {
        switch (m_mode) {
            case Same:
                return;
            case Black:
                // What v held before does not matter, so BitBlt can skip the read when there is no
                // source.
                std::fill(v, v + n, m_black);
                return;
            case Table:
                for (int i = 0; i < n; ++i) v[i] = m_lut[v[i] & 0xFF];
                return;
            case Rgb:
                for (int i = 0; i < n; ++i) v[i] &= 0xFFFFFF;
                return;
            case Fields: {
                if (m_wide) {
                    for (int i = 0; i < n; ++i) v[i] = m_wide[v[i] & 0xFFFF];
                    return;
                }
                // Layouts without a whole-value table are split by shift and width. With widths of
                // 4 and shifts 8, 4 and 0, the value 0x0A53 reads slots 10, 64 + 5 and 128 + 3 and
                // ORs the three together.
                const int s0 = m_src->shift[0], s1 = m_src->shift[1], s2 = m_src->shift[2];
                const uint32_t m0 = (1u << m_src->width3[0]) - 1, m1 = (1u << m_src->width3[1]) - 1,
                               m2 = (1u << m_src->width3[2]) - 1;
                for (int i = 0; i < n; ++i) {
                    uint32_t x = v[i];
                    v[i] = m_lut[(x >> s0) & m0] | m_lut[64 + ((x >> s1) & m1)] | m_lut[128 + ((x >> s2) & m2)];
                }
                return;
            }
            case Cached:
                for (int i = 0; i < n; ++i) {
                    COLORREF c = m_src->ToColor(v[i]);
                    // Multiplicative hashing: the top 12 bits of the 32-bit product select one of
                    // the 4096 slots.
                    uint32_t k = (c * 2654435761u) >> 20;
                    // The full colour is compared, so two colours that share a slot evict each
                    // other but never receive each other's value. This spares repeated FromColor
                    // calls where few colours recur.
                    if (m_keys[k] != c) {
                        m_keys[k] = c;
                        m_values[k] = m_dst->FromColor(c);
                    }
                    v[i] = m_values[k];
                }
                return;
            case Direct:
                for (int i = 0; i < n; ++i) v[i] = m_dst->FromColor(m_src->ToColor(v[i]));
                return;
        }
    }

private:
    enum Mode { Same, Black, Table, Rgb, Fields, Cached, Direct };
    // Borrowed, not owned: both surfaces must outlive the converter.
    const Surface* m_src;
    const Surface* m_dst;
    Mode m_mode = Direct;
    uint32_t m_black = 0;
    const uint32_t* m_wide = nullptr;  // whole 16-bit values to 8-8-8, for the usual layouts
    // 256 entries in Table mode, three runs of 64 in Fields mode, and not initialised in the
    // others.
    uint32_t m_lut[256];
    // Set up in Cached mode alone; a value is read only after its key has matched. The two arrays
    // take 32 KB, which is worth knowing before placing a Converter on the stack.
    uint32_t m_keys[4096];
    uint32_t m_values[4096];
};

// Bits i and i + 2 of the code differ only in the source bit, and 0x33 picks the positions where
// that bit is 0. If each pair agrees, the source has no effect: 0xF0 gives 0x3C ^ 0xF0 = 0xCC, and
// masked with 0x33 that is 0.
bool NeedsSource(BYTE code) { return ((code >> 2) ^ code) & 0x33; }
// The same test with pairs four apart, for the pattern: 0x5A gives a low half of 0x5 ^ 0xA = 0xF
// and needs a brush, while 0x55 gives 0 and does not.
bool NeedsPattern(BYTE code) { return ((code >> 4) ^ code) & 0x0F; }

// The pattern value of the selected brush; FALSE for a hollow brush.
bool PatternValue(Dc* dc, const Surface* s, uint32_t& p) {
    // A missing brush counts as hollow. Callers then draw nothing and still report success, and p
    // keeps its old value.
    const Brush* b = dc->s.brush;
    if (!b || b->style == BS_NULL) return false;
    p = s->FromColor(b->colour);
    return true;
}

// Writes a row of source values at (x, y), combined with what is there by the
// operation (a plain copy reads nothing); scratch is as long as the row.
void WriteRopRow(Surface* dst, int x, int y, int n, BYTE code, uint32_t p, uint32_t* values, uint32_t* scratch) {
    if (code != 0xCC) {
        dst->ReadRow(x, y, n, scratch);
        // The result replaces values in place while scratch holds the destination, so the two must
        // be separate buffers.
        for (int i = 0; i < n; ++i) values[i] = Rop3(code, p, values[i], scratch[i]);
    }
    dst->WriteRow(x, y, n, values);
}

// Serves the operations that do not depend on a source. A context without a surface is a success
// with nothing drawn.
BOOL PatRect(Dc* dc, RECT rect, BYTE code) {
    Surface* s = Target(dc);
    if (!s) return TRUE;
    uint32_t p = 0;
    // The brush is asked for only when the code depends on it, so inverting works even with a
    // hollow brush selected.
    if (NeedsPattern(code) && !PatternValue(dc, s, p)) return TRUE;
    ForEachClip(dc, rect, [&](const RECT& r) {
        int n = r.right - r.left;
        std::vector<uint32_t> row(static_cast<size_t>(n));
        for (int y = r.top; y < r.bottom; ++y) {
            if (code == 0xF0) {
                std::fill(row.begin(), row.end(), p);
            } else {
                s->ReadRow(r.left, y, n, row.data());
                // The source is passed as 0, which has no influence: PatBlt, BitBlt and StretchBlt
                // test NeedsSource first, and InvertRect passes 0x55.
                for (auto& v : row) v = Rop3(code, p, 0, v);
            }
            s->WriteRow(r.left, y, n, row.data());
        }
    });
    return TRUE;
}

// Coordinates far beyond any surface are cut down so that sums cannot overflow.
int Tame(int v) { return std::max(-(1 << 28), std::min(1 << 28, v)); }

// Turns a negative extent into the same area measured from its other edge: x = 10 with cx = -4
// covers 6 up to, not including, 10. Taming comes first, so the negation and the sums stay within
// 2^29 in size.
RECT Normal(int x, int y, int cx, int cy) {
    x = Tame(x);
    y = Tame(y);
    cx = Tame(cx);
    cy = Tame(cy);
    if (cx < 0) {
        x += cx;
        cx = -cx;
    }
    if (cy < 0) {
        y += cy;
        cy = -cy;
    }
    return RECT{x, y, x + cx, y + cy};
}

// Only what lies inside the source is copied; FALSE when nothing is left.
bool CutToSource(const Surface& src, int& x, int& y, int& cx, int& cy, int& xSrc, int& ySrc) {
    if (xSrc < 0) {
        // The destination moves by as much as the source, which keeps xSrc - x constant: x = 10,
        // cx = 8, xSrc = -3 becomes x = 13, cx = 5, xSrc = 0.
        x -= xSrc;
        cx += xSrc;
        xSrc = 0;
    }
    if (ySrc < 0) {
        y -= ySrc;
        cy += ySrc;
        ySrc = 0;
    }
    // Cuts the far side; the extent turns zero or negative when the start already lies beyond the
    // source, which the return value reports.
    cx = std::min(cx, src.width - xSrc);
    cy = std::min(cy, src.height - ySrc);
    return cx > 0 && cy > 0;
}

}  // namespace

namespace gdi {
// Off, BitBlt uses its general loop, MaskedBlt refuses, and a new PixelAccess sets up nothing. A
// blit reads the flag once near its start, so a change does not affect one under way.
void SetDirectPaths(bool on) { g_direct = on; }
// Relaxed order is enough because the flag guards no other data.
bool DirectPaths() { return g_direct.load(std::memory_order_relaxed); }
}  // namespace gdi

// FALSE means that no pixel was touched, so the caller can still draw mask and image in two
// separate blits. TRUE covers both a finished draw and one with nothing left after cutting.
BOOL gdi::MaskedBlt(HDC hd, int x, int y, int cx, int cy, HDC hs, HBITMAP hmask, int xSrc, int ySrc) {
    Dc* d = GetDc(hd);
    Dc* sd = GetDc(hs);
    Surface* dst = Target(d);
    Surface* src = Target(sd);
    auto* mask = Get<Surface>(hmask, Kind::Bitmap);
    const uint32_t* table = nullptr;
    MaskedFn rowFn = nullptr;
    std::unique_ptr<Converter> conv, maskConv;
    // Equal sizes let CutToSource, which looks at the source alone, bound the mask rows too.
    // Neither input may be the destination, because rows are read while they are written.
    if (g_direct.load(std::memory_order_relaxed) && dst && src && mask && mask->bpp == 1 && src != dst &&
        mask != dst && mask->width == src->width && mask->height == src->height && cx > 0 && cy > 0) {
        conv = std::make_unique<Converter>(src, dst);
        rowFn = conv->MaskedRowFor(table);
    }
    if (!rowFn) return FALSE;
    // Lut needs Table mode, which an indexed one-bit mask gets here: a row function exists only
    // for destinations of 8 bits or more, so the formats cannot be the same.
    maskConv = std::make_unique<Converter>(mask, dst);
    x = Tame(x);
    y = Tame(y);
    cx = Tame(cx);
    cy = Tame(cy);
    xSrc = Tame(xSrc);
    ySrc = Tame(ySrc);
    if (!CutToSource(*src, x, y, cx, cy, xSrc, ySrc)) return TRUE;
    // Taken after the cut. Adding these offsets to a destination position gives its source
    // position, for whichever piece the clip hands over.
    const int dx = xSrc - x, dy = ySrc - y;
    const uint32_t* keep = maskConv->Lut();
    ForEachClip(d, RECT{x, y, x + cx, y + cy}, [&](const RECT& r) {
        for (int yy = r.top; yy < r.bottom; ++yy)
            rowFn(keep, table, mask->Row(yy + dy), src->Row(yy + dy), r.left + dx, dst->Row(yy), r.left,
                  r.right - r.left);
    });
    return TRUE;
}

gdi::PixelAccess::PixelAccess(HDC h) : m_dc(h) {
    Dc* dc = GetDc(h);
    Surface* s = Target(dc);
    // s is tested before dc is dereferenced. Each early return leaves the members below unassigned
    // by this constructor.
    if (!g_direct.load(std::memory_order_relaxed) || !s || s->bpp != 24 || dc->boundsOn) return;
    // The access is described by a single rectangle, so an empty clip or one of several pieces
    // cannot be represented.
    if (dc->s.clipped && dc->s.clip.size() != 1) return;
    RECT r{0, 0, s->width, s->height};
    if (dc->s.clipped) {
        const RECT& c = dc->s.clip.front();
        r = RECT{std::max(r.left, c.left), std::max(r.top, c.top), std::min(r.right, c.right),
                 std::min(r.bottom, c.bottom)};
    }
    if (r.right <= r.left || r.bottom <= r.top) return;
    m_left = r.left;
    m_top = r.top;
    m_right = r.right;
    m_bottom = r.bottom;
    // This is row 0 of the surface, not row m_top: positions stay in surface coordinates even when
    // the clip starts lower.
    m_first = s->Row(0);
    // Signed distance from row y to row y + 1, so row y begins at m_first + y * m_step. In a
    // bottom-up surface row 0 is the highest in memory, hence the minus.
    m_step = s->topDown ? s->stride : -static_cast<ptrdiff_t>(s->stride);
}

BOOL PatBlt(HDC h, int x, int y, int cx, int cy, DWORD rop) {
    Dc* dc = GetDc(h);
    if (!dc) return FALSE;
    // Bits 16 to 23 of the raster operation hold the truth table: PATCOPY, 0x00F00021, gives 0xF0.
    BYTE code = static_cast<BYTE>(rop >> 16);
    // There is no source here to supply, so such a code fails instead of reading one as black.
    if (NeedsSource(code)) return FALSE;
    return PatRect(dc, Normal(x, y, cx, cy), code);
}

BOOL BitBlt(HDC hd, int x, int y, int cx, int cy, HDC hs, int xSrc, int ySrc, DWORD rop) {
    Dc* d = GetDc(hd);
    if (!d) return FALSE;
    BYTE code = static_cast<BYTE>(rop >> 16);
    // Decided before hs is looked at, so the source context may be null for these codes. Negative
    // extents are accepted on this route, whereas with a source they draw nothing.
    if (!NeedsSource(code)) return PatRect(d, Normal(x, y, cx, cy), code);
    Dc* sd = GetDc(hs);
    if (!sd) return FALSE;
    Surface* dst = Target(d);
    if (!dst) return TRUE;
    if (cx <= 0 || cy <= 0) return TRUE;
    x = Tame(x);
    y = Tame(y);
    cx = Tame(cx);
    cy = Tame(cy);
    xSrc = Tame(xSrc);
    ySrc = Tame(ySrc);
    Surface* src = Target(sd);
    // Without a source surface the rectangle stays whole, and the converter supplies black for it.
    if (src && !CutToSource(*src, x, y, cx, cy, xSrc, ySrc)) return TRUE;
    uint32_t p = 0;
    if (NeedsPattern(code) && !PatternValue(d, dst, p)) return TRUE;
    auto conv = std::make_unique<Converter>(src, dst);
    int dx = xSrc - x, dy = ySrc - y;
    const bool direct = g_direct.load(std::memory_order_relaxed);
    // Copy, AND, OR and XOR treat each bit alone, so equal formats can be combined as bytes
    // without regard to pixels. Below 8 bits a pixel is not a whole number of bytes, so positions
    // could not be turned into addresses.
    bool fastBytes = src && conv->Identity() && dst->bpp >= 8 && (code == 0xCC || code == 0x88 || code == 0xEE || code == 0x66);
    const uint32_t* table = nullptr;
    RowFn rowFn = direct && src && !fastBytes ? conv->DirectRowFor(code, table) : nullptr;
    // One surface onto itself is left to the loop at the end, since memcpy does not allow overlap.
    if (direct && fastBytes && code == 0xCC && src != dst) {
        // Whole rows in memory order; one copy where the rows lie back to back.
        ForEachClip(d, RECT{x, y, x + cx, y + cy}, [&](const RECT& r) {
            const int bpp = dst->bpp / 8;
            const size_t bytes = static_cast<size_t>(r.right - r.left) * bpp;
            const int rows = r.bottom - r.top;
            const int first = dst->topDown ? r.top : r.bottom - 1;  // lowest in memory
            // The source row that belongs to the first destination row, which in a source of the
            // other orientation is not its lowest in memory.
            const BYTE* sp = src->Row(first + dy) + static_cast<size_t>(r.left + dx) * bpp;
            BYTE* dp = dst->Row(first) + static_cast<size_t>(r.left) * bpp;
            // Padding or a narrower piece rules out the single copy. At 24 bits, 4 pixels fill a
            // stride of 12 exactly, while 5 pixels take 15 bytes of a stride of 16 and go row by
            // row.
            if (src->topDown == dst->topDown && static_cast<size_t>(src->stride) == bytes &&
                static_cast<size_t>(dst->stride) == bytes) {
                std::memcpy(dp, sp, bytes * static_cast<size_t>(rows));
                return;
            }
            const ptrdiff_t dStep = dst->stride;
            // The destination pointer climbs through memory, so a source stored the other way up
            // has to be walked backwards.
            const ptrdiff_t sStep = src->topDown == dst->topDown ? src->stride : -static_cast<ptrdiff_t>(src->stride);
            for (int k = 0; k < rows; ++k, sp += sStep, dp += dStep) std::memcpy(dp, sp, bytes);
        });
        return TRUE;
    }
    if (rowFn) {
        // Two surfaces (a conversion is never within one): the rows in the
        // destination's memory order, which the prefetcher follows best.
        ForEachClip(d, RECT{x, y, x + cx, y + cy}, [&](const RECT& r) {
            const int rows = r.bottom - r.top;
            for (int k = 0; k < rows; ++k) {
                const int yy = dst->topDown ? r.top + k : r.bottom - 1 - k;
                rowFn(table, src->Row(yy + dy), r.left + dx, dst->Row(yy), r.left, r.right - r.left);
            }
        });
        return TRUE;
    }
    ForEachClip(d, RECT{x, y, x + cx, y + cy}, [&](const RECT& r) {
        int n = r.right - r.left;
        std::vector<uint32_t> sv(static_cast<size_t>(n)), dv(static_cast<size_t>(n));
        std::vector<BYTE> tmp;
        // A copy within one surface walks its rows away from the overlap.
        bool bottomFirst = src == dst && dy < 0;
        for (int k = 0; k < r.bottom - r.top; ++k) {
            // Moving a picture down by 2 has dy = -2: row 2 is written from row 0 and later needed
            // for row 4, so row 4 must be done first.
            int yy = bottomFirst ? r.bottom - 1 - k : r.top + k;
            if (fastBytes) {
                int bpp = dst->bpp / 8;
                const BYTE* sp = src->Row(yy + dy) + static_cast<size_t>(r.left + dx) * bpp;
                BYTE* dp = dst->Row(yy) + static_cast<size_t>(r.left) * bpp;
                size_t bytes = static_cast<size_t>(n) * bpp;
                if (code == 0xCC) {
                    // memmove, because a sideways copy within one row overlaps itself.
                    std::memmove(dp, sp, bytes);
                } else {
                    if (src == dst) {
                        // Combining a row with itself shifted would read bytes the loop has
                        // already changed, so the source bytes are set aside first.
                        tmp.assign(sp, sp + bytes);
                        sp = tmp.data();
                    }
                    if (code == 0x88)
                        for (size_t i = 0; i < bytes; ++i) dp[i] &= sp[i];
                    else if (code == 0xEE)
                        for (size_t i = 0; i < bytes; ++i) dp[i] |= sp[i];
                    else
                        for (size_t i = 0; i < bytes; ++i) dp[i] ^= sp[i];
                }
                continue;
            }
            // The whole row is read before any of it is written, so a sideways overlap within one
            // surface does no harm here.
            if (src)
                src->ReadRow(r.left + dx, yy + dy, n, sv.data());
            conv->Row(sv.data(), n);
            WriteRopRow(dst, r.left, yy, n, code, p, sv.data(), dv.data());
        }
    });
    return TRUE;
}

namespace {

// Source cells under each destination cell: weights in units of 1/dstExtent of a
// source pixel, summing to srcExtent.
struct Tap {
    // Position in the source surface, already clamped to it, so it can be read without a check.
    int index;
    int64_t weight;
};
// One list per destination cell, used alike for columns and rows. With average off a list has a
// single entry of weight 1; with it on, the weights of a list add up to srcN.
std::vector<std::vector<Tap>> Taps(int dstN, int srcN, int srcOrigin, int srcLimit, bool flip, bool average) {
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(dstN));
    for (int i = 0; i < dstN; ++i) {
        // Mirroring swaps which part of the source a cell looks at; the cells themselves keep
        // their order.
        int ii = flip ? dstN - 1 - i : i;
        auto clampIndex = [&](int64_t j) {
            // A source rectangle that reaches past the surface repeats the edge pixel, unlike
            // BitBlt, which cuts the area down.
            int64_t v = srcOrigin + j;
            return static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(srcLimit - 1, v)));
        };
        if (!average) {
            // Takes the source pixel under the cell's centre: shrinking 4 to 2 gives 1 * 4 / 4 = 1
            // and 3 * 4 / 4 = 3.
            int64_t j = ((2 * static_cast<int64_t>(ii) + 1) * srcN) / (2 * static_cast<int64_t>(dstN));
            taps[i].push_back(Tap{clampIndex(j), 1});
            continue;
        }
        // Scaling by dstN keeps the overlaps in whole numbers. For 3 source pixels onto 2 cells,
        // cell 0 spans 0 to 3 and gets pixel 0 with weight 2 and pixel 1 with weight 1; cell 1
        // gets pixel 1 with 1 and pixel 2 with 2.
        int64_t a = static_cast<int64_t>(ii) * srcN, b = a + srcN;  // in units of 1/dstN
        for (int64_t j = a / dstN; j * dstN < b; ++j) {
            int64_t lo = std::max(a, j * dstN), hi = std::min(b, (j + 1) * dstN);
            if (hi > lo) taps[i].push_back(Tap{clampIndex(j), hi - lo});
        }
    }
    return taps;
}

}  // namespace

BOOL StretchBlt(HDC hd, int x, int y, int cx, int cy, HDC hs, int xSrc, int ySrc, int cxSrc, int cySrc, DWORD rop) {
    // Equal sizes need no sampling. Negative extents stay here even when equal, because BitBlt
    // would draw nothing for them.
    if (cx == cxSrc && cy == cySrc && cx > 0 && cy > 0) return BitBlt(hd, x, y, cx, cy, hs, xSrc, ySrc, rop);
    Dc* d = GetDc(hd);
    if (!d) return FALSE;
    BYTE code = static_cast<BYTE>(rop >> 16);
    if (!NeedsSource(code)) return PatRect(d, Normal(x, y, cx, cy), code);
    Dc* sd = GetDc(hs);
    if (!sd) return FALSE;
    Surface* dst = Target(d);
    Surface* src = Target(sd);
    if (!dst) return TRUE;
    // Besides having nothing to draw, a zero source extent would make total zero and the averaging
    // divide by it.
    if (cx == 0 || cy == 0 || cxSrc == 0 || cySrc == 0) return TRUE;
    // Extents of opposite signs mirror the picture.
    bool flipX = false, flipY = false;
    // The flag is toggled, not set, so negative extents on both sides cancel and the picture is
    // not mirrored. Taming must come before this, since negating the smallest int overflows.
    auto normal = [](int& pos, int& extent, bool& flip) {
        if (extent >= 0) return;
        pos += extent;
        extent = -extent;
        flip = !flip;
    };
    x = Tame(x);
    y = Tame(y);
    xSrc = Tame(xSrc);
    ySrc = Tame(ySrc);
    cx = Tame(cx);
    cy = Tame(cy);
    cxSrc = Tame(cxSrc);
    cySrc = Tame(cySrc);
    normal(x, cx, flipX);
    normal(y, cy, flipY);
    normal(xSrc, cxSrc, flipX);
    normal(ySrc, cySrc, flipY);
    uint32_t p = 0;
    if (NeedsPattern(code) && !PatternValue(d, dst, p)) return TRUE;
    // A destination cell never needs more than the whole source.
    if (static_cast<int64_t>(cx) > (1 << 16) || static_cast<int64_t>(cy) > (1 << 16) || cxSrc > (1 << 16) ||
        cySrc > (1 << 16))
        return FALSE;
    // HALFTONE averages the covered source pixels; any other mode takes one pixel per cell.
    bool average = d->s.stretch == HALFTONE;
    // A missing source acts as one black pixel, with every index clamped to 0.
    int sw = src ? src->width : 1, sh = src ? src->height : 1;
    auto tx = Taps(cx, cxSrc, xSrc, sw, flipX, average);
    auto ty = Taps(cy, cySrc, ySrc, sh, flipY, average);
    // The sum of the column and row weight products for one cell, and so the divisor that turns
    // the sums back into a colour.
    int64_t total = average ? static_cast<int64_t>(cxSrc) * cySrc : 1;
    ForEachClip(d, RECT{x, y, x + cx, y + cy}, [&](const RECT& r) {
        int n = r.right - r.left;
        int first = r.left - x;
        // Source columns this piece reads.
        int lo = sw, hi = -1;
        // Limits the reading to the columns in use. Each cell has at least one tap, so a piece of
        // one or more columns leaves hi at or above lo.
        for (int i = first; i < first + n; ++i)
            for (const Tap& t : tx[i]) {
                lo = std::min(lo, t.index);
                hi = std::max(hi, t.index);
            }
        int span = hi - lo + 1;
        std::vector<uint32_t> raw(static_cast<size_t>(span));
        std::vector<COLORREF> colours(static_cast<size_t>(span));
        std::vector<int64_t> acc(static_cast<size_t>(n) * 3);
        std::vector<uint32_t> out(static_cast<size_t>(n)), dv(static_cast<size_t>(n));
        for (int yy = r.top; yy < r.bottom; ++yy) {
            std::fill(acc.begin(), acc.end(), 0);
            // The sums start from zero for each destination row and gather the source rows under
            // it; averaging a strong reduction therefore reads many rows per line.
            for (const Tap& ry : ty[yy - y]) {
                if (src) {
                    src->ReadRow(lo, ry.index, span, raw.data());
                    for (int k = 0; k < span; ++k) colours[k] = src->ToColor(raw[k]);
                } else {
                    std::fill(colours.begin(), colours.end(), 0);
                }
                for (int i = 0; i < n; ++i) {
                    for (const Tap& rx : tx[first + i]) {
                        COLORREF c = colours[rx.index - lo];
                        // 64 bits are needed: with extents up to 65536 the weights can add up to
                        // 2^32 before the channel value is multiplied in.
                        int64_t w = rx.weight * ry.weight;
                        acc[3 * i] += GetRValue(c) * w;
                        acc[3 * i + 1] += GetGValue(c) * w;
                        acc[3 * i + 2] += GetBValue(c) * w;
                    }
                }
            }
            for (int i = 0; i < n; ++i) {
                // Adding half the divisor rounds to nearest. With total 3, reds of 0 and 90 at
                // weights 2 and 1 sum to 90, and (90 + 1) / 3 gives 30.
                COLORREF c = RGB((acc[3 * i] + total / 2) / total, (acc[3 * i + 1] + total / 2) / total,
                                 (acc[3 * i + 2] + total / 2) / total);
                out[i] = dst->FromColor(c);
            }
            // The raster operation is applied after scaling, to the finished destination values.
            WriteRopRow(dst, r.left, yy, n, code, p, out.data(), dv.data());
        }
    });
    return TRUE;
}

int FillRect(HDC h, const RECT* rect, HBRUSH brush) {
    Dc* dc = GetDc(h);
    auto* b = Get<Brush>(brush, Kind::Brush);
    Surface* s = Target(dc);
    if (!dc || !rect || !b) return 0;
    // A hollow brush or a missing surface draws nothing and still counts as success; 0 is kept for
    // invalid arguments.
    if (s && b->style != BS_NULL) FillRectValue(dc, *rect, s->FromColor(b->colour), R2_COPYPEN);
    return 1;
}

int FrameRect(HDC h, const RECT* rect, HBRUSH brush) {
    Dc* dc = GetDc(h);
    auto* b = Get<Brush>(brush, Kind::Brush);
    Surface* s = Target(dc);
    if (!dc || !rect || !b) return 0;
    if (!s || b->style == BS_NULL || rect->right <= rect->left || rect->bottom <= rect->top) return 1;
    uint32_t v = s->FromColor(b->colour);
    const RECT& r = *rect;
    // The top and bottom lines include the corners, so the side lines start one row in and stop
    // one row short. In a frame one row high the bottom repeats the top, which is harmless for a
    // plain copy.
    FillRectValue(dc, RECT{r.left, r.top, r.right, r.top + 1}, v, R2_COPYPEN);
    FillRectValue(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, v, R2_COPYPEN);
    FillRectValue(dc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, v, R2_COPYPEN);
    FillRectValue(dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, v, R2_COPYPEN);
    return 1;
}

BOOL InvertRect(HDC h, const RECT* rect) {
    Dc* dc = GetDc(h);
    if (!dc || !rect) return FALSE;
    // 0x55 is ~d, so the selected brush plays no part and a second call with the same rectangle
    // restores the pixels.
    return PatRect(dc, *rect, 0x55);
}

// Every other pixel of the frame inverted, so a second call takes it away.
BOOL DrawFocusRect(HDC h, const RECT* rect) {
    Dc* dc = GetDc(h);
    Surface* s = Target(dc);
    if (!dc || !rect) return FALSE;
    if (!s) return TRUE;
    const RECT& r = *rect;
    // The dots follow the parity of x + y in surface coordinates, not the distance from the
    // corner. A second call with the same rectangle therefore meets the same pixels, which taking
    // the frame away depends on.
    auto dot = [&](int x, int y) {
        if (((x + y) & 1) == 0 && PixelVisible(dc, x, y)) {
            s->Put(x, y, ~s->Get(x, y));
            NoteBounds(dc, RECT{x, y, x + 1, y + 1});
        }
    };
    for (int x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        // In a frame one row high, top and bottom are the same row, and inverting it twice would
        // leave nothing to see. The test on the right edge guards a frame one column wide in the
        // same way.
        if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
    }
    // The corners were done with the rows above; visiting them again would undo their dots.
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        if (r.right - 1 > r.left) dot(r.right - 1, y);
    }
    return TRUE;
}

COLORREF GetPixel(HDC h, int x, int y) {
    Dc* dc = GetDc(h);
    // Pixels outside the surface or hidden by the clip give CLR_INVALID. The surface is then used
    // without a test, so PixelVisible has to be false for a context that has none.
    if (!dc || !PixelVisible(dc, x, y)) return CLR_INVALID;
    Surface* s = Target(dc);
    return s->ToColor(s->Get(x, y));
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF colour) {
    Dc* dc = GetDc(h);
    if (!dc || !PixelVisible(dc, x, y)) return CLR_INVALID;
    Surface* s = Target(dc);
    uint32_t v = s->FromColor(colour);
    s->Put(x, y, v);
    NoteBounds(dc, RECT{x, y, x + 1, y + 1});
    // Returns the colour as the surface can hold it, which may differ from the one asked for at
    // low depths.
    return s->ToColor(v);
}

BOOL SetPixelV(HDC h, int x, int y, COLORREF colour) { return SetPixel(h, x, y, colour) != CLR_INVALID; }

COLORREF GetNearestColor(HDC h, COLORREF colour) {
    Dc* dc = GetDc(h);
    if (!dc) return CLR_INVALID;
    Surface* s = Target(dc);
    // The trip to the stored form and back does the rounding. Without a surface the colour comes
    // back as given, less its top byte.
    return s ? s->ToColor(s->FromColor(colour & 0xFFFFFF)) : (colour & 0xFFFFFF);
}
