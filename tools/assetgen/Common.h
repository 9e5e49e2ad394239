#pragma once

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

constexpr double kPi = 3.14159265358979323846;

/// Small fixed-seed generator: the same numbers on every build and every standard library.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// Uniform in [0, 1).
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    /// Uniform in [-1, 1).
    double signedUnit() { return uniform() * 2.0 - 1.0; }

private:
    uint64_t state_;
};

/// Fonts the drawings and the bitmap font use.
struct Fonts {
    std::string bold;   // labels, the bitmap font
    std::string heavy;  // the logo and button captions
};

/// Creates the parent folders of `path`; false (with a message on stderr) when that fails.
bool makeParents(const std::filesystem::path& path);

/// Writes `bytes` as the whole file at `path`, making its folders; false with a message on stderr.
bool writeFile(const std::filesystem::path& path, const std::string& bytes);

/// Writes a cairo surface as an RGBA PNG; false with a message on stderr on failure. `whiteColour` writes
/// every pixel's colour as white (alpha alone carries the picture), so filtering never pulls in a dark rim.
bool writePng(cairo_surface_t* surface, const std::filesystem::path& path, bool whiteColour = false);

/// One picture of the table: its path under the asset folder and its size.
struct PictureFile {
    std::string path;
    int width;
    int height;
};

/// Every picture the game names, with its size.
const std::vector<PictureFile>& pictureTable();

/// Draws every picture of the table and the spark under `assetDir`. False when any file fails.
bool makePictures(const std::filesystem::path& assetDir, const Fonts& fonts);

/// Writes the bitmap font (.fnt and its page) under `assetDir`/fonts.
bool makeFont(const std::filesystem::path& assetDir, const Fonts& fonts);

/// Writes the spark particle description.
bool makeParticles(const std::filesystem::path& assetDir);

/// Synthesises and encodes every sound.
bool makeSounds(const std::filesystem::path& assetDir);

/// Lays every picture of the table out on one sheet, for looking at them together.
bool makeContactSheet(const std::filesystem::path& assetDir, const std::filesystem::path& out,
                      const Fonts& fonts);

/// Lays the menu and the play scene at game over out from the pictures, as a 720 x 1280 window shows them.
bool makeScenePreview(const std::filesystem::path& assetDir, const std::filesystem::path& out);

}  // namespace assetgen
