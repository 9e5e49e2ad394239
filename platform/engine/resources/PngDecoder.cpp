#include "platform/engine/resources/PngDecoder.h"

#include <png.h>
#include <spng.h>

#include <csetjmp>
#include <cstring>

#include "platform/engine/base/Log.h"

namespace engine {

namespace {

// Far above any real chunk of a picture within kMaxPictureSide, so a hostile length is refused early.
constexpr std::size_t kMaxChunkBytes = 64u << 20;

bool fail(std::string* error, const std::string& reason) {
    if (error != nullptr) *error = escapeForLog(reason, 200);
    return false;
}

bool sizeInRange(unsigned width, unsigned height) {
    return width > 0 && height > 0 && width <= unsigned(kMaxPictureSide) &&
           height <= unsigned(kMaxPictureSide);
}

// ---- libpng, full API ----

struct LibpngRead {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
    std::string reason;
    DecodedImage image;
    std::vector<png_bytep> rows;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* read = static_cast<LibpngRead*>(png_get_io_ptr(png));
    if (count > read->size - read->at) png_error(png, "truncated data");
    std::memcpy(out, read->data + read->at, count);
    read->at += count;
}

void onLibpngError(png_structp png, png_const_charp message) {
    static_cast<LibpngRead*>(png_get_error_ptr(png))->reason = message;
    png_longjmp(png, 1);
}

void onLibpngWarning(png_structp, png_const_charp) {}

// Every object that outlives a longjmp lives in `read`, owned by the caller, so nothing here is left
// half-changed in a register when libpng jumps back.
bool readWithLibpng(png_structp png, png_infop info, LibpngRead& read) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &read, readFromMemory);
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    // A bad checksum on any chunk refuses the file, not only on the critical ones.
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!sizeInRange(width, height)) png_error(png, "picture size out of range");
    // No png_set_gamma or alpha mode: samples pass through as stored.
    png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t stride = std::size_t(width) * 4;
    if (png_get_rowbytes(png, info) != stride) png_error(png, "unexpected row layout");
    read.image.width = int(width);
    read.image.height = int(height);
    read.image.rgba.resize(stride * height);
    read.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) read.rows[y] = read.image.rgba.data() + stride * y;
    png_read_image(png, read.rows.data());
    png_read_end(png, nullptr);  // the chunks after the picture and IEND are checked too
    return true;
}

bool decodeWithLibpng(const unsigned char* data, std::size_t size, DecodedImage& out, std::string* error) {
    LibpngRead read;
    read.data = data;
    read.size = size;
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return fail(error, "not a PNG file");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, onLibpngError, onLibpngWarning);
    if (png == nullptr) return fail(error, "out of memory");
    png_infop info = png_create_info_struct(png);
    const bool ok = info != nullptr && readWithLibpng(png, info, read);
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    if (!ok) return fail(error, read.reason.empty() ? "out of memory" : read.reason);
    out = std::move(read.image);
    return true;
}

// ---- libspng ----

bool decodeWithLibspng(const unsigned char* data, std::size_t size, DecodedImage& out, std::string* error) {
    spng_ctx* ctx = spng_ctx_new(0);
    if (ctx == nullptr) return fail(error, "out of memory");
    struct Free {
        spng_ctx* ctx;
        ~Free() { spng_ctx_free(ctx); }
    } freeLater{ctx};
    spng_set_image_limits(ctx, kMaxPictureSide, kMaxPictureSide);
    spng_set_chunk_limits(ctx, kMaxChunkBytes, kMaxChunkBytes);
    spng_set_crc_action(ctx, SPNG_CRC_ERROR, SPNG_CRC_ERROR);
    if (int ret = spng_set_png_buffer(ctx, data, size)) return fail(error, spng_strerror(ret));
    spng_ihdr ihdr{};
    if (int ret = spng_get_ihdr(ctx, &ihdr)) return fail(error, spng_strerror(ret));
    if (!sizeInRange(ihdr.width, ihdr.height)) return fail(error, "picture size out of range");
    std::size_t bytes = 0;
    if (int ret = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &bytes))
        return fail(error, spng_strerror(ret));
    DecodedImage image;
    image.width = int(ihdr.width);
    image.height = int(ihdr.height);
    image.rgba.resize(bytes);
    // SPNG_DECODE_TRNS without SPNG_DECODE_GAMMA: transparency applied, samples as stored.
    if (int ret = spng_decode_image(ctx, image.rgba.data(), bytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
        return fail(error, spng_strerror(ret));
    // The decode stops at the picture's end; asking for a chunk reads the rest of the file up to IEND,
    // so a bad chunk or a missing end there is refused as libpng refuses it.
    uint32_t texts = 0;
    if (int ret = spng_get_text(ctx, nullptr, &texts); ret != 0 && ret != SPNG_ECHUNKAVAIL)
        return fail(error, spng_strerror(ret));
    out = std::move(image);
    return true;
}

}  // namespace

const char* pngDecoderName(PngDecoderBackend backend) {
    return backend == PngDecoderBackend::Libpng ? "libpng" : "libspng";
}

bool decodePngWith(PngDecoderBackend backend, const unsigned char* data, std::size_t size, DecodedImage& out,
                   std::string* error) {
    out = DecodedImage{};
    if (data == nullptr || size == 0) return fail(error, "no data");
    return backend == PngDecoderBackend::Libpng ? decodeWithLibpng(data, size, out, error)
                                                : decodeWithLibspng(data, size, out, error);
}

bool decodePng(const unsigned char* data, std::size_t size, DecodedImage& out, std::string* error) {
    return decodePngWith(kPngDecoderInUse, data, size, out, error);
}

bool writePng(const std::string& path, const DecodedImage& image, std::string* error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4)
        return fail(error, "bad picture");
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr)) {
        const std::string reason = png.message;
        png_image_free(&png);
        return fail(error, reason);
    }
    png_image_free(&png);
    return true;
}

}  // namespace engine
