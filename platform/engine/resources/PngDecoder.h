#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

/// A picture decoded from PNG bytes: RGBA8, straight alpha, rows top to bottom.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

/// Pictures wider or taller than this are refused rather than allocated.
constexpr int kMaxPictureSide = 8192;

/// Decodes a PNG held in memory to the samples it stores, as RGBA8 with straight alpha: every colour
/// type (grey, grey + alpha, RGB, RGBA, palette) and bit depth, interlaced or not. Samples of 1, 2 and
/// 4 bits are scaled to 0..255 (bit replication: 1 becomes 255); 16-bit samples keep their high byte.
/// A tRNS chunk becomes alpha (0 where it matches, else 255); pictures without alpha get 255. No gamma
/// or colour-space chunk (gAMA, sRGB, iCCP, cHRM) changes a sample. False, with the reason in `error`
/// when given (control bytes escaped), for bytes that are not a whole valid PNG: a bad checksum,
/// truncated data, chunks out of order, a side of 0 or above kMaxPictureSide.
bool decodePng(const unsigned char* data, std::size_t size, DecodedImage& out, std::string* error = nullptr);

/// The two decoders measured for decodePng (bench/png_decode_bench.cpp); both give the result above.
enum class PngDecoderBackend { Libpng, Libspng };
/// The one decodePng uses: the faster of the two on the game's pictures.
constexpr PngDecoderBackend kPngDecoderInUse = PngDecoderBackend::Libpng;
/// decodePng with the given decoder.
bool decodePngWith(PngDecoderBackend backend, const unsigned char* data, std::size_t size, DecodedImage& out,
                   std::string* error = nullptr);
/// "libpng" or "libspng".
const char* pngDecoderName(PngDecoderBackend backend);

/// Writes `image` as an RGBA8 PNG file (tests and tools make fixtures with it). False when it cannot.
bool writePng(const std::string& path, const DecodedImage& image, std::string* error = nullptr);

}  // namespace engine
