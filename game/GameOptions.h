// The four options of the caption band: the voice, the reading card's reveal,
// the music and harai-te. One owner reads them from the options key, answers
// for them on any thread, and writes each one back when it is toggled.
#pragma once

#include <atomic>

#include "platform/base/windef.h"

enum GameOption {
    OPTION_SPEEK,    // "bSpeek": the reader's voice
    OPTION_GRAPHIC,  // "bGraphic": the verse revealed on the reading card
    OPTION_MUSIC,    // "bMusic"
    OPTION_HARAI,    // "bHarai": harai-te
    kOptionCount
};

class CGameOptions {
public:
    // Every option is on until Load finds it stored otherwise.
    void Load();
    BOOL Get(GameOption option) const;
    void Set(GameOption option, BOOL on);
    // Flips the option and writes it back; the new value. A failed write keeps
    // the value for this run.
    BOOL Toggle(GameOption option);
    // Writes the option's value under the options key; FALSE when that failed.
    BOOL Save(GameOption option) const;
    // The option's registry value name.
    static const char* ValueName(GameOption option);

private:
    std::atomic<BOOL> m_values[kOptionCount] = {{1}, {1}, {1}, {1}};
};
