// The game as a player meets it: the real host `zolk` as a whole process against the bare program
// (bare_window: the same window, JVM and mixer, then only clear and swap). Both run under SDL's
// offscreen driver on llvmpipe, pinned to the same cores (ZOLK_BENCH_CPUS, default 2-5), one after
// the other in pairs; each figure is the median of the pairs' ratios. The swap probe preloaded into
// both tells when a frame was swapped and how much memory the process held then.
//
// - start-up: launch to the first drawn menu frame, against launch to the bare program's first frame;
// - peak resident memory at the first menu frame, against the bare program's plus the pictures once;
// - resident memory of `zolk --fixed-step` at 1,200 frames against at 120 frames;
// - the worst frame of a scripted menu -> play -> game over run against that run's median frame.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ScriptedRun.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

struct Probe {
    std::vector<long long> swapNs;  // monotonic time of each swap
    long rssKb = -1;
    long peakKb = -1;
    long long launchNs = 0;
    bool ok = false;
};

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::string envOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

// "2-5" or "3" or "1,4"
cpu_set_t cpuSet(const std::string& list) {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::stringstream in(list);
    std::string part;
    while (std::getline(in, part, ',')) {
        const auto dash = part.find('-');
        const int first = std::stoi(part.substr(0, dash));
        const int last = dash == std::string::npos ? first : std::stoi(part.substr(dash + 1));
        for (int cpu = first; cpu <= last; ++cpu) CPU_SET(cpu, &set);
    }
    return set;
}

struct Workspace {
    zolktest::TempFolder folder{"host-bench"};
    fs::path dir = folder.path();
};

Workspace& workspace() {
    static Workspace w;
    return w;
}

// Runs `argv` pinned, with the probe preloaded, and reads what the probe reports until the process ends.
Probe run(const std::vector<std::string>& argv, long exitAtSwap, bool finishFrames) {
    Probe probe;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return probe;
    const cpu_set_t cpus = cpuSet(envOr("ZOLK_BENCH_CPUS", "2-5"));
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("LD_PRELOAD=", 0) == 0 || entry.rfind("ZOLK_PROBE_", 0) == 0 ||
            entry.rfind("SDL_VIDEODRIVER=", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back("LD_PRELOAD=" ZOLK_SWAP_PROBE);
    env.push_back("ZOLK_PROBE_FD=3");
    env.push_back("ZOLK_PROBE_EXIT_AT=" + std::to_string(exitAtSwap));
    env.push_back(std::string("ZOLK_PROBE_FINISH=") + (finishFrames ? "1" : "0"));
    env.push_back("SDL_VIDEODRIVER=offscreen");
    env.push_back("SDL_AUDIODRIVER=dummy");
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    probe.launchNs = monotonicNs();
    const pid_t pid = fork();
    if (pid == 0) {
        sched_setaffinity(0, sizeof cpus, &cpus);
        // The probe's descriptor, left open across exec.
        if (fds[1] == 3)
            fcntl(3, F_SETFD, 0);
        else
            dup2(fds[1], 3);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::istringstream lines(text);
    std::string word;
    while (lines >> word) {
        if (word == "swap") {
            long n = 0;
            long long t = 0;
            lines >> n >> t;
            probe.swapNs.push_back(t);
        } else if (word == "memory") {
            lines >> probe.rssKb >> probe.peakKb;
        }
    }
    probe.ok = pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
               static_cast<long>(probe.swapNs.size()) == exitAtSwap && probe.rssKb > 0;
    return probe;
}

std::vector<std::string> zolkArgs(const std::vector<std::string>& more) {
    const fs::path data = workspace().dir / "data";
    std::vector<std::string> argv = {ZOLK_PROGRAM,   "--hidden",   "--size",     "720x1280",
                                     "--fixed-step", "--data-dir", data.string()};
    argv.insert(argv.end(), more.begin(), more.end());
    return argv;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

int pairs(int fallback) {
    return std::max(1, std::atoi(envOr("ZOLK_BENCH_PAIRS", std::to_string(fallback).c_str()).c_str()));
}

// Width x height x 4 of every PNG under `root` (its IHDR), in bytes: the decoded pictures, once.
double decodedPictureBytes(const fs::path& root) {
    double total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".png") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        unsigned char head[24] = {};
        if (!in.read(reinterpret_cast<char*>(head), sizeof head)) continue;
        const auto be = [&](int at) {
            return (double(head[at]) * 16777216.0) + head[at + 1] * 65536.0 + head[at + 2] * 256.0 +
                   head[at + 3];
        };
        total += be(16) * be(20) * 4.0;
    }
    return total;
}

// Launch to the first frame, and peak memory then, of the game against the bare program.
void BM_FirstMenuFrameAgainstBare(benchmark::State& state) {
    std::vector<double> timeRatios, memoryRatios, gameMs, bareMs, gameKb, bareKb;
    const double picturesKb = decodedPictureBytes(fs::path(ZOLK_ASSETS) / "textures") / 1024.0 +
                              decodedPictureBytes(fs::path(ZOLK_ASSETS) / "fonts") / 1024.0;
    for (auto _ : state) {
        for (int i = 0; i < pairs(11); ++i) {
            // The pair's order alternates, so a drift of the machine weighs on both sides alike.
            Probe game, bare;
            const auto runGame = [&] { game = run(zolkArgs({"--frames", "2"}), 1, true); };
            const auto runBare = [&] { bare = run({ZOLK_BARE_PROGRAM, "--frames", "2"}, 1, true); };
            if (i % 2 == 0)
                runGame(), runBare();
            else
                runBare(), runGame();
            if (!game.ok || !bare.ok) {
                state.SkipWithError(!game.ok ? "zolk did not reach its first frame"
                                             : "bare_window did not draw");
                return;
            }
            const double g = (game.swapNs[0] - game.launchNs) / 1e6,
                         b = (bare.swapNs[0] - bare.launchNs) / 1e6;
            gameMs.push_back(g);
            bareMs.push_back(b);
            timeRatios.push_back(g / b);
            gameKb.push_back(double(game.peakKb));
            bareKb.push_back(double(bare.peakKb));
            memoryRatios.push_back(game.peakKb / (bare.peakKb + picturesKb));
        }
    }
    state.counters["startup_ratio"] = median(timeRatios);
    state.counters["startup_ms"] = median(gameMs);
    state.counters["bare_ms"] = median(bareMs);
    state.counters["memory_ratio"] = median(memoryRatios);
    state.counters["peak_kb"] = median(gameKb);
    state.counters["bare_peak_kb"] = median(bareKb);
    state.counters["pictures_kb"] = picturesKb;
}
BENCHMARK(BM_FirstMenuFrameAgainstBare)->Iterations(1)->Unit(benchmark::kMillisecond);

// Memory of a fixed-step run without a display: 1,200 frames against 120.
void BM_OffscreenMemoryAt1200AgainstAt120Frames(benchmark::State& state) {
    std::vector<double> ratios, at120, at1200;
    for (auto _ : state) {
        for (int i = 0; i < std::max(1, pairs(3) / 3); ++i) {
            const Probe shortRun = run(zolkArgs({"--frames", "121"}), 120, false);
            const Probe longRun = run(zolkArgs({"--frames", "1201"}), 1200, false);
            if (!shortRun.ok || !longRun.ok) {
                state.SkipWithError("zolk did not reach the frame");
                return;
            }
            at120.push_back(double(shortRun.rssKb));
            at1200.push_back(double(longRun.rssKb));
            ratios.push_back(double(longRun.rssKb) / double(shortRun.rssKb));
        }
    }
    state.counters["growth_ratio"] = median(ratios);
    state.counters["rss_kb_120"] = median(at120);
    state.counters["rss_kb_1200"] = median(at1200);
}
BENCHMARK(BM_OffscreenMemoryAt1200AgainstAt120Frames)->Iterations(1)->Unit(benchmark::kMillisecond);

// Menu, fade, a run ended by lifting the finger, the game-over panel: the screenshot tests' run.
const char* const kRunScript = zolktest::kScriptedRun;
constexpr long kRunFrames = 460;

// The worst frame of that run against its median frame. Frames follow each other at once (fixed step),
// so a frame's time is the time from the swap before it to its own swap, its drawing finished.
void BM_WorstFrameOfScriptedRun(benchmark::State& state) {
    const fs::path script = workspace().dir / "run.txt";
    std::ofstream(script) << kRunScript;
    std::vector<double> ratios, worstMs, medianMs, worstFrame;
    for (auto _ : state) {
        for (int i = 0; i < std::max(1, pairs(5) / 2); ++i) {
            const Probe probe =
                run(zolkArgs({"--script", script.string(), "--frames", std::to_string(kRunFrames + 1)}),
                    kRunFrames, true);
            if (!probe.ok) {
                state.SkipWithError("zolk did not finish the scripted run");
                return;
            }
            std::vector<double> frames;  // frames 2 onwards; the first is the start-up
            for (std::size_t f = 1; f < probe.swapNs.size(); ++f)
                frames.push_back((probe.swapNs[f] - probe.swapNs[f - 1]) / 1e6);
            const auto worst = std::max_element(frames.begin(), frames.end());
            const double mid = median(frames);
            ratios.push_back(*worst / mid);
            worstMs.push_back(*worst);
            medianMs.push_back(mid);
            worstFrame.push_back(double(worst - frames.begin()) + 2);
        }
    }
    state.counters["worst_ratio"] = median(ratios);
    state.counters["worst_ms"] = median(worstMs);
    state.counters["median_ms"] = median(medianMs);
    // The frame number of the worst frame in the run of median ratio.
    const auto mid = std::find(ratios.begin(), ratios.end(), median(ratios));
    state.counters["worst_frame"] =
        mid != ratios.end() ? worstFrame[std::size_t(mid - ratios.begin())] : worstFrame[0];
}
BENCHMARK(BM_WorstFrameOfScriptedRun)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
