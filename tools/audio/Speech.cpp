#include "tools/audio/Speech.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cmath>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace soundgen {
namespace {

const int kFirstSpeed = 130;
const int kSlowest = 85;
const int kFastest = 190;

}  // namespace

bool RunCapture(const std::vector<std::string>& argv, std::vector<uint8_t>& out) {
    out.clear();
    if (argv.empty()) return false;
    int fds[2];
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
    const int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (started != 0) {
        close(fds[0]);
        return false;
    }
    uint8_t buf[65536];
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

bool Speak(const std::string& espeak, const std::string& text, int speed, Pcm& out) {
    // "--" ends the options, so no text can be taken for one.
    std::vector<uint8_t> wav;
    if (!RunCapture({espeak, "-v", "ja", "-s", std::to_string(speed), "-p", "40", "--stdout", "--", text}, wav))
        return false;
    return ReadWav(wav, out) && !out.samples.empty();
}

void TrimSilence(Pcm& pcm, double leadSeconds, double tailSeconds) {
    const int16_t quiet = 96;
    size_t first = 0, last = pcm.samples.size();
    while (first < last && std::abs(pcm.samples[first]) < quiet) ++first;
    while (last > first && std::abs(pcm.samples[last - 1]) < quiet) --last;
    if (first == last) return;
    const size_t lead = static_cast<size_t>(leadSeconds * pcm.rate);
    const size_t tail = static_cast<size_t>(tailSeconds * pcm.rate);
    std::vector<int16_t> out(lead, 0);
    out.insert(out.end(), pcm.samples.begin() + first, pcm.samples.begin() + last);
    // Let the last sound die out over a few milliseconds rather than stop.
    const size_t fade = std::min<size_t>(out.size() - lead, pcm.rate / 200);
    for (size_t i = 0; i < fade; ++i) {
        int16_t& s = out[out.size() - 1 - i];
        s = static_cast<int16_t>(s * static_cast<int>(i) / static_cast<int>(fade));
    }
    out.insert(out.end(), tail, 0);
    pcm.samples.swap(out);
}

bool SpeakFor(const std::string& espeak, const std::string& text, double targetSeconds, Pcm& out) {
    const double lead = 0.1, tail = 0.2;
    if (!Speak(espeak, text, kFirstSpeed, out)) return false;
    TrimSilence(out, lead, tail);
    const double spoken = Seconds(out) - lead - tail;
    const double want = targetSeconds - lead - tail;
    if (spoken <= 0 || std::fabs(spoken - want) < 0.15) return true;
    int speed = static_cast<int>(std::lround(kFirstSpeed * spoken / want));
    speed = std::max(kSlowest, std::min(kFastest, speed));
    if (speed == kFirstSpeed) return true;
    if (!Speak(espeak, text, speed, out)) return false;
    TrimSilence(out, lead, tail);
    return true;
}

}  // namespace soundgen
