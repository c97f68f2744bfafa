/*
 * Turns text or timed labels into 16-bit speech samples and tidies the result. Speak writes the
 * text to a temporary folder, runs the synthesiser program through RunCapture and reads back a
 * sound file and a trace, from which TraceLabels and LabelPhonemes take the labels and phonemes.
 * ParseLabels and FormatLabels convert labels between text and timed spans, so a caller can change
 * the spans and hand them to SpeakLabels, which calls the HTS engine in this process. TrimSilence
 * and ScaleToPeak change the samples in place.
 */
#include "tools/audio/Speech.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <HTS_engine.h>

extern char** environ;

namespace soundgen {

// Output read before a failure stays in out, so check the result before using it.
bool RunCapture(const std::vector<std::string>& argv, std::vector<uint8_t>& out) {
    out.clear();
    if (argv.empty()) return false;
    int fds[2];
    // Close-on-exec keeps both pipe ends out of other children started meanwhile; a stray copy of
    // the write end would hold back the end of file that the read loop waits for. The dup2 below
    // gives this child descriptor 1 without that flag.
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    // posix_spawnp searches PATH and returns an error number instead of setting errno. args points
    // into the strings of argv, which outlive the call.
    const int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end, or read would never see the end of the stream.
    close(fds[1]);
    if (started != 0) {
        close(fds[0]);
        return false;
    }
    uint8_t buf[65536];
    // Drain the pipe before waiting: a child blocked on a full pipe could not exit, and waitpid
    // would hang.
    for (;;) {
        const ssize_t got = read(fds[0], buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        out.insert(out.end(), buf, buf + got);
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {

// A folder of its own for each utterance, removed afterwards.
struct TempFolder {
    std::string path;
    TempFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kasumino-voice-XXXXXX";
        // mkdtemp replaces the six X in place, so pattern then holds the real name. On failure
        // path stays empty, which Speak tests.
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        if (path.empty()) return;
        // rmdir removes only an empty folder, so this list must name each file Speak puts there.
        // Unlinking one that was never written does no harm.
        for (const char* name : {"/text.txt", "/speech.wav", "/trace.txt"}) unlink((path + name).c_str());
        rmdir(path.c_str());
    }
};

}  // namespace

bool Speak(const Synthesiser& synth, const std::string& text, double rate, Utterance& out) {
    // Declared first, so that its destructor clears the folder on each return below.
    TempFolder dir;
    if (dir.path.empty()) return false;
    const std::string textFile = dir.path + "/text.txt", wavFile = dir.path + "/speech.wav",
                      traceFile = dir.path + "/trace.txt";
    if (!WriteFileReplacing(textFile, std::vector<uint8_t>(text.begin(), text.end()))) return false;
    char speed[32];
    std::snprintf(speed, sizeof speed, "%.3f", rate);
    std::vector<uint8_t> ignored, wav, trace;
    if (!RunCapture({synth.program, "-x", synth.dictionary, "-m", synth.voice, "-r", speed, "-ow", wavFile, "-ot",
                     traceFile, textFile},
                    ignored))
        return false;
    if (!ReadFileBytes(wavFile, wav) || !ReadFileBytes(traceFile, trace)) return false;
    out.labels = TraceLabels(std::string(trace.begin(), trace.end()));
    out.phonemes = LabelPhonemes(out.labels);
    return ReadWav(wav, out.pcm) && !out.pcm.samples.empty();
}

// Collects the lines after the heading up to a blank line, the next "[" heading or the end of the
// trace. Without the heading the result is empty.
std::string TraceLabels(const std::string& trace) {
    const std::string heading = "[Output label]";
    const size_t at = trace.find(heading);
    if (at == std::string::npos) return std::string();
    std::string out;
    // line is the position of the newline before the label to be read, so the label starts at line
    // + 1.
    size_t line = trace.find('\n', at);
    while (line != std::string::npos && line + 1 < trace.size()) {
        const size_t next = trace.find('\n', line + 1);
        const std::string text = trace.substr(line + 1, next == std::string::npos ? std::string::npos : next - line - 1);
        if (text.empty() || text[0] == '[') break;
        out += text + "\n";
        line = next;
    }
    return out;
}

std::vector<TimedLabel> ParseLabels(const std::string& labels) {
    std::vector<TimedLabel> out;
    size_t from = 0;
    while (from < labels.size()) {
        size_t end = labels.find('\n', from);
        if (end == std::string::npos) end = labels.size();
        const std::string line = labels.substr(from, end - from);
        from = end + 1;
        long long a = 0, b = 0;
        int used = 0;
        // %n stores how many characters came before the label and is not counted in the result of
        // sscanf. In "0 50000 a^b-c+d" it gives 8, so the label starts at index 8; a line with two
        // numbers and no label is skipped.
        if (std::sscanf(line.c_str(), "%lld %lld %n", &a, &b, &used) >= 2 && used > 0 &&
            static_cast<size_t>(used) < line.size())
            out.push_back({a, b, line.substr(used)});
    }
    return out;
}

std::vector<std::string> LabelPhonemes(const std::string& labels) {
    std::vector<std::string> out;
    for (const TimedLabel& l : ParseLabels(labels)) {
        // "a^b-CENTRE+d=e/..."
        const size_t minus = l.label.find('-'), plus = l.label.find('+', minus == std::string::npos ? 0 : minus);
        if (minus == std::string::npos || plus == std::string::npos) continue;
        // In "a^k-I+n=o/..." the minus is at 3 and the plus at 5, which leaves the one character
        // "I", lowered to "i" below.
        std::string phoneme = l.label.substr(minus + 1, plus - minus - 1);
        // "N" (ん) is the one phoneme whose capital is its own.
        if (phoneme != "N")
            for (char& c : phoneme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out.push_back(phoneme);
    }
    // Labels of several utterances one after the other: the silences between them are
    // pauses, one for each gap.
    std::vector<std::string> joined;
    // Traced: sil a sil sil k sil becomes a pau k pau, and the last pau is dropped after the loop.
    for (const std::string& p : out) {
        if (p == "sil" || p == "pau") {
            if (!joined.empty() && joined.back() != "pau") joined.push_back("pau");
        } else {
            joined.push_back(p);
        }
    }
    if (!joined.empty() && joined.back() == "pau") joined.pop_back();
    return joined;
}

// Writes the line form that ParseLabels reads, each line closed by a newline.
std::string FormatLabels(const std::vector<TimedLabel>& labels) {
    std::string out;
    for (const TimedLabel& l : labels) out += std::to_string(l.start) + " " + std::to_string(l.end) + " " + l.label + "\n";
    return out;
}

bool SpeakLabels(const std::string& voice, const std::vector<TimedLabel>& labels, Pcm& out) {
    if (labels.empty()) return false;
    std::vector<std::string> lines;
    // The engine takes an array of char pointers, so lines must stay alive and unchanged until the
    // synthesis is done.
    for (const TimedLabel& l : labels) lines.push_back(std::to_string(l.start) + " " + std::to_string(l.end) + " " + l.label);
    std::vector<char*> pointers;
    for (std::string& l : lines) pointers.push_back(l.data());
    std::string path = voice;
    char* voices[1] = {path.data()};
    HTS_Engine engine;
    HTS_Engine_initialize(&engine);
    bool ok = HTS_Engine_load(&engine, voices, 1) == TRUE;
    if (ok) {
        // Makes the engine take durations from the start and end times in the labels instead of
        // its own model.
        HTS_Engine_set_phoneme_alignment_flag(&engine, TRUE);
        ok = HTS_Engine_synthesize_from_strings(&engine, pointers.data(), pointers.size()) == TRUE;
    }
    if (ok) {
        out.rate = static_cast<int>(HTS_Engine_get_sampling_frequency(&engine));
        const size_t n = HTS_Engine_get_nsamples(&engine);
        out.samples.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const double v = HTS_Engine_get_generated_speech(&engine, i);
            // Rounded and clamped first, because a value outside the 16-bit range would not
            // survive the cast.
            out.samples[i] = static_cast<int16_t>(std::max(-32768.0, std::min(32767.0, std::round(v))));
        }
        // Refresh frees the generated speech, so it has to follow the copy above; clear then frees
        // the voice, also after a failed load.
        HTS_Engine_refresh(&engine);
    }
    HTS_Engine_clear(&engine);
    return ok && !out.samples.empty();
}

void TrimSilence(Pcm& pcm, double leadSeconds, double tailSeconds) {
    const int16_t quiet = 96;
    size_t first = 0, last = pcm.samples.size();
    while (first < last && std::abs(pcm.samples[first]) < quiet) ++first;
    while (last > first && std::abs(pcm.samples[last - 1]) < quiet) --last;
    // Nothing reached the threshold: the samples stay as they are, without the margins.
    if (first == last) return;
    const size_t lead = static_cast<size_t>(leadSeconds * pcm.rate);
    const size_t tail = static_cast<size_t>(tailSeconds * pcm.rate);
    std::vector<int16_t> out(lead, 0);
    out.insert(out.end(), pcm.samples.begin() + first, pcm.samples.begin() + last);
    // Let the last sound die out over a few milliseconds rather than stop.
    const size_t fade = std::min<size_t>(out.size() - lead, pcm.rate / 200);
    // Runs backwards from the last sample, which becomes 0. At 48000 Hz the fade is 240 samples,
    // and the one at i = 120 is halved.
    for (size_t i = 0; i < fade; ++i) {
        int16_t& s = out[out.size() - 1 - i];
        s = static_cast<int16_t>(s * static_cast<int>(i) / static_cast<int>(fade));
    }
    out.insert(out.end(), tail, 0);
    pcm.samples.swap(out);
}

void ScaleToPeak(Pcm& pcm, double peakDb) {
    int top = 0;
    // Widened to int because the magnitude of -32768 does not fit in 16 bits.
    for (int16_t v : pcm.samples) top = std::max(top, std::abs(static_cast<int>(v)));
    if (top == 0) return;
    // A peakDb of 2 aims at 32767 * 0.794, about 26028; a loudest sample of 13014 then gives a
    // gain of 2.
    const double gain = 32767.0 * std::pow(10.0, -peakDb / 20.0) / top;
    for (int16_t& v : pcm.samples) {
        const long scaled = std::lround(v * gain);
        v = static_cast<int16_t>(std::max(-32768L, std::min(32767L, scaled)));
    }
}

}  // namespace soundgen
