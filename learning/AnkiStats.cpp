/*
 * Loads and saves the table of answer statistics, and picks from it which poems a test asks and
 * which three options a question offers. Bytes from disk are decoded and checked before they
 * replace the caller's table. Each judged answer then changes one record, and the changed rates
 * steer the next question order. Nothing is remembered here between calls, but the random choices
 * draw on crt::rand(), so the caller's seed decides them.
 */
#include "learning/AnkiStats.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "game/CardDeck.h"
#include "game/PoemTable.h"
#include "platform/crt/Crt.h"
#include "platform/files/NativePath.h"
#include "util/FileUtil.h"

namespace {

enum FileRead { READ_MISSING, READ_NOT_REGULAR, READ_SHORT, READ_WHOLE };

// The open does not block on a FIFO, and only a regular file is read.
FileRead ReadScoreBytes(const CString& path, unsigned char (&bytes)[kScoreFileBytes]) {
    std::string native;
    if (!files::ToNativePath(path.GetString(), native)) return READ_NOT_REGULAR;
    struct stat st{};
    // The stat comes before the open so that an absent path is told apart from one that exists but
    // cannot be used; just the first may later be written to.
    if (::stat(native.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? READ_MISSING : READ_NOT_REGULAR;
    int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return READ_NOT_REGULAR;
    FileRead result = READ_NOT_REGULAR;
    // Checked again on the descriptor, because the path may name something else by the time it is
    // opened.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        size_t got = 0;
        // A read may return fewer bytes than asked for, so it repeats until the buffer is full;
        // bytes past it are ignored.
        while (got < sizeof bytes) {
            ssize_t n = ::read(fd, bytes + got, sizeof bytes - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        result = got == sizeof bytes ? READ_WHOLE : READ_SHORT;
    }
    ::close(fd);
    return result;
}

}  // namespace

StatsLoad LoadStatsFile(const CString& path, StatTable& table) {
    unsigned char bytes[kScoreFileBytes];
    FileRead read = path.IsEmpty() ? READ_NOT_REGULAR : ReadScoreBytes(path, bytes);
    if (read == READ_WHOLE) {
        // Decoding into a local table keeps values that fail StatsValid out of the caller's table.
        StatTable loaded;
        DecodeStats(bytes, loaded);
        if (StatsValid(loaded)) {
            table = loaded;
            return STATS_LOADED;
        }
    }
    ResetStats(table);
    return read == READ_MISSING ? STATS_MISSING : STATS_INVALID;
}

BOOL SaveStatsFile(const CString& path, const StatTable& table) {
    unsigned char bytes[kScoreFileBytes];
    EncodeStats(table, bytes);
    return WriteWholeFile(path, bytes, kScoreFileBytes);
}

void UpdateStat(StatRecord& r, BOOL right) {
    // Integer division rounds down: 65 halves to 32, and 99 with a right answer stays 99, so a
    // rate that has dropped below 100 does not get back to it.
    if (right)
        r.rate = r.count != 0 ? (r.rate + 100) / 2 : 100;
    else
        r.rate = r.rate / 2;
    if (r.count < INT32_MAX) ++r.count;
}

int CompareStatRate(const StatRecord& a, const StatRecord& b) { return (a.rate > b.rate) - (a.rate < b.rate); }

void BuildQuestionOrder(int kind, int count, int from, const StatTable& table, int* questions) {
    count = std::clamp(count, 1, kStatPoems);
    if (kind == 0) {
        for (int i = 0; i < count; ++i) questions[i] = from + i;
        return;
    }
    if (kind < 0 || kind >= kStatTests) kind = 1;
    StatRecord copy[kStatPoems];
    std::copy(table.rec[kind], table.rec[kind] + kStatPoems, copy);
    // Shuffling before the sort gives poems of equal rate a random order; without it the same ones
    // could be picked each time.
    for (int n = 0; n < 1000; ++n) {
        int i = crt::rand() % kStatPoems;
        int j = crt::rand() % kStatPoems;
        std::swap(copy[i], copy[j]);
    }
    std::sort(copy, copy + kStatPoems,
              [](const StatRecord& a, const StatRecord& b) { return CompareStatRate(a, b) < 0; });
    // With count 20, the ten weakest are certain and ten more come from sorted places 10 to 99.
    const int half = count / 2;
    for (int i = 0; i < half; ++i) questions[i] = copy[i].poem;
    // The rest drawn from the records past the weakest.
    const int restCount = kStatPoems - half;
    int rest[kStatPoems];
    for (int i = 0; i < restCount; ++i) rest[i] = half + i;
    CCardDeck::ShuffleRange(rest, 0, restCount);
    for (int i = half; i < count; ++i) questions[i] = copy[rest[i - half]].poem;
    CCardDeck::ShuffleRange(questions, 0, count);
}

uint32_t ChoiceKey(int poem) {
    if (poem < 1 || poem > POEM_COUNT) return 0;
    unsigned char b[4] = {};
    const char* kana = PoemTable[poem].lowerKana;
    for (int i = 0; i < 4 && kana[i]; ++i) b[i] = static_cast<unsigned char>(kana[i]);
    // The second kana's bytes go on top and so weigh most: bytes 1, 2, 3, 4 give 0x03040102.
    return (uint32_t{b[2]} << 24) | (uint32_t{b[3]} << 16) | (uint32_t{b[0]} << 8) | uint32_t{b[1]};
}

void ChooseOptions(int poem, int (&options)[3]) {
    const uint32_t k0 = ChoiceKey(poem);
    auto distance = [k0](int p) {
        uint32_t k = ChoiceKey(p);
        return k > k0 ? k - k0 : k0 - k;
    };
    // There is room for every poem but one, so poem must lie in 1..POEM_COUNT.
    int others[POEM_COUNT - 1];
    int n = 0;
    for (int p = 1; p <= POEM_COUNT; ++p)
        if (p != poem) others[n++] = p;
    // In number order already: a stable sort orders ties by poem.
    std::stable_sort(others, others + n, [&](int a, int b) { return distance(a) < distance(b); });
    options[0] = poem;
    options[1] = others[0];
    options[2] = others[1];
    for (int s = 0; s < 100; ++s) {
        int i = crt::rand() % 3;
        int j = crt::rand() % 3;
        std::swap(options[i], options[j]);
    }
}
