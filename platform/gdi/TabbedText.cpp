// The size of a text whose tabs are expanded to tab stops.
#include "platform/gdi/Gdi.h"

#include <cstdlib>

namespace {

// The next stop after x: the given positions in turn, then (and without any)
// every `every` pixels.
int NextStop(int x, int count, const INT* stops, int every) {
    for (int i = 0; i < count; ++i) {
        int s = std::abs(stops[i]);
        if (s > x) return s;
    }
    if (every <= 0) return x;
    return (x / every + 1) * every;
}

}  // namespace

DWORD GetTabbedTextExtentA(HDC dc, LPCSTR text, int length, int tabCount, const INT* tabStops) {
    TEXTMETRIC tm{};
    if (!dc || !text || length < 0 || !GetTextMetricsA(dc, &tm)) return 0;
    // One stop value is the distance between stops; none means eight average characters.
    int every = 8 * tm.tmAveCharWidth;
    int listed = 0;
    if (tabStops && tabCount == 1) every = std::abs(tabStops[0]);
    else if (tabStops && tabCount > 1) listed = tabCount;
    int x = 0;
    int start = 0;
    // A tab byte is never the second byte of a two-byte character.
    for (int i = 0; i <= length; ++i) {
        if (i < length && text[i] != '\t') continue;
        SIZE part{0, 0};
        if (i > start) GetTextExtentPoint32A(dc, text + start, i - start, &part);
        x += part.cx;
        if (i < length) x = NextStop(x, listed, tabStops, every);
        start = i + 1;
    }
    return static_cast<DWORD>(MAKELONG(x, tm.tmHeight));
}
