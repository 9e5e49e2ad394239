// The two candidate PNG decoders of the texture cache, side by side: libpng's full API (expand, strip
// 16, grey to RGB, add alpha; no gamma) and libspng (RGBA8 with tRNS; no gamma). Two sets: the game's 58
// pictures (ZOLK_ASSET_DIR, else the build's own assets folder) and one 720 x 1440 RGBA picture.
//
// The process is pinned to one CPU and the runs are interleaved (round by round, each candidate on each
// set), so both sides of the ratio see the same machine. Before timing, each candidate's output is
// compared with the other's and with libpng's simplified API (the decoder used before) on the game's
// pictures: a candidate that differs is not correct and cannot be kept. The figures and the decoder kept
// are printed at the end.
#include <benchmark/benchmark.h>
#include <png.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/resources/PngDecoder.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;
using engine::PngDecoderBackend;

constexpr PngDecoderBackend kCandidates[] = {PngDecoderBackend::Libpng, PngDecoderBackend::Libspng};
constexpr int kRounds = 7;

struct PictureSet {
    std::string name;
    std::string label;  // in the benchmark's run names
    std::vector<Bytes> files;
    std::size_t pixels = 0;
};

Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Bytes encodeWithSimplifiedApi(const std::vector<unsigned char>& rgba, int width, int height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) std::abort();
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) std::abort();
    out.resize(size);
    return out;
}

// A picture that compresses like drawn art: smooth gradients, a few hard-edged shapes, some noise.
Bytes largePicture() {
    constexpr int kWidth = 720, kHeight = 1440;
    std::vector<unsigned char> rgba(std::size_t(kWidth) * kHeight * 4);
    unsigned seed = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            unsigned char* p = &rgba[(std::size_t(y) * kWidth + x) * 4];
            seed = seed * 1103515245u + 12345u;
            const int noise = int((seed >> 16) & 7);
            const bool inDisc = std::hypot(x - 360.0, y - 700.0) < 250.0;
            p[0] = static_cast<unsigned char>((x * 255 / kWidth + noise) & 255);
            p[1] = static_cast<unsigned char>((y * 255 / kHeight + noise) & 255);
            p[2] = inDisc ? 40 : static_cast<unsigned char>(128 + noise);
            p[3] = ((x / 90 + y / 90) % 2 == 0) ? 255 : 200;
        }
    return encodeWithSimplifiedApi(rgba, kWidth, kHeight);
}

// The game's pictures as the build draws them.
PictureSet gamePictures() {
    PictureSet set{"game's 58 pictures", "game58", {}, 0};
    const char* env = std::getenv("ZOLK_ASSET_DIR");
    const fs::path root = fs::path(env != nullptr && *env != '\0' ? env : ZOLK_BUILD_ASSETS) / "textures";
    std::vector<fs::path> paths;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".png") paths.push_back(it->path());
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) set.files.push_back(readBytes(path));
    if (set.files.size() != 58)
        std::fprintf(stderr, "png_decode_bench: %zu pictures under %s, not the game's 58\n", set.files.size(),
                     root.c_str());
    return set;
}

bool decodeWithSimplifiedApi(const Bytes& file, std::vector<unsigned char>& rgba) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return false;
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

std::vector<PictureSet>& sets() {
    static std::vector<PictureSet> all = [] {
        std::vector<PictureSet> s{gamePictures(),
                                  PictureSet{"720 x 1440 RGBA", "rgba720x1440", {largePicture()}, 0}};
        for (auto& set : s)
            for (const auto& file : set.files) {
                engine::DecodedImage image;
                if (engine::decodePng(file.data(), file.size(), image))
                    set.pixels += std::size_t(image.width) * image.height;
            }
        return s;
    }();
    return all;
}

// Pictures of every set where the candidate's output differs from the other candidate's or from the
// simplified API's; -1 when the candidate refused a picture.
int differences(PngDecoderBackend backend) {
    int differing = 0;
    for (const auto& set : sets())
        for (const auto& file : set.files) {
            engine::DecodedImage mine, other;
            if (!engine::decodePngWith(backend, file.data(), file.size(), mine)) return -1;
            const auto otherBackend =
                backend == PngDecoderBackend::Libpng ? PngDecoderBackend::Libspng : PngDecoderBackend::Libpng;
            std::vector<unsigned char> before;
            const bool same = engine::decodePngWith(otherBackend, file.data(), file.size(), other) &&
                              other.rgba == mine.rgba && decodeWithSimplifiedApi(file, before) &&
                              before == mine.rgba;
            if (!same) ++differing;
        }
    return differing;
}

void decodeSet(benchmark::State& state, PngDecoderBackend backend, const PictureSet& set) {
    for (auto _ : state)
        for (const auto& file : set.files) {
            engine::DecodedImage image;
            if (!engine::decodePngWith(backend, file.data(), file.size(), image))
                state.SkipWithError("decode failed");
            benchmark::DoNotOptimize(image.rgba.data());
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(set.pixels));
}

// Keeps every run's time per iteration (ms) by set and candidate, and prints as the console does.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0)
                times[run.run_name.function_name].push_back(run.real_accumulated_time * 1e3 /
                                                            double(run.iterations));
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::vector<double>> times;
};

std::string runName(PngDecoderBackend backend, std::size_t set) {
    return std::string(engine::pngDecoderName(backend)) + "/" + sets()[set].label;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // Pinned to the CPU it starts on, so a migration does not favour one side.
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    const int cpu = sched_getcpu();
    CPU_SET(cpu < 0 ? 0 : cpu, &cpus);
    const bool pinned = sched_setaffinity(0, sizeof cpus, &cpus) == 0;

    benchmark::Initialize(&argc, argv);
    if (sets().front().files.empty()) {
        std::fprintf(stderr, "png_decode_bench: no game pictures; build the assets or set ZOLK_ASSET_DIR\n");
        return 1;
    }
    std::map<PngDecoderBackend, int> wrong;
    for (const auto backend : kCandidates) wrong[backend] = differences(backend);

    for (int round = 0; round < kRounds; ++round)
        for (std::size_t s = 0; s < sets().size(); ++s)
            for (const auto backend : kCandidates)
                benchmark::RegisterBenchmark(
                    runName(backend, s).c_str(),
                    [backend, s](benchmark::State& state) { decodeSet(state, backend, sets()[s]); })
                    ->Unit(benchmark::kMillisecond)
                    ->MinTime(0.2);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nPNG decoding, median of %d interleaved rounds, %s:\n", kRounds,
                pinned ? ("pinned to CPU " + std::to_string(cpu)).c_str() : "NOT pinned");
    std::map<PngDecoderBackend, double> gameTime;
    for (std::size_t s = 0; s < sets().size(); ++s) {
        std::printf("  %-20s", sets()[s].name.c_str());
        for (const auto backend : kCandidates) {
            const double ms = median(reporter.times[runName(backend, s)]);
            if (s == 0) gameTime[backend] = ms;
            std::printf("  %-8s %8.3f ms", engine::pngDecoderName(backend), ms);
        }
        const double ratio = median(reporter.times[runName(PngDecoderBackend::Libspng, s)]) /
                             median(reporter.times[runName(PngDecoderBackend::Libpng, s)]);
        std::printf("  libspng/libpng %.2f\n", ratio);
    }
    for (const auto backend : kCandidates)
        std::printf("  %-8s output: %s\n", engine::pngDecoderName(backend),
                    wrong[backend] == 0 ? "equal to the other and to the decoder used before on every picture"
                    : wrong[backend] < 0 ? "refused a picture"
                                         : (std::to_string(wrong[backend]) + " pictures differ").c_str());
    // The kept decoder: the faster on the game's own pictures among those that are correct.
    bool found = false;
    PngDecoderBackend best = kCandidates[0];
    for (const auto backend : kCandidates)
        if (wrong[backend] == 0 && (!found || gameTime[backend] < gameTime[best])) {
            best = backend;
            found = true;
        }
    if (!found) {
        std::printf("Kept: none; no candidate gave the right samples\n");
        return 1;
    }
    std::printf("Kept: %s (fastest correct on the game's pictures); the engine uses %s%s\n",
                engine::pngDecoderName(best), engine::pngDecoderName(engine::kPngDecoderInUse),
                best == engine::kPngDecoderInUse ? "" : "  <- this run measured otherwise");
    return 0;
}
