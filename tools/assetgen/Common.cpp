#include "Common.h"

#include <cstdio>
#include <system_error>

namespace assetgen {

bool makeParents(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot create %s: %s\n", path.parent_path().c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

bool writePng(cairo_surface_t* surface, const std::filesystem::path& path) {
    if (!makeParents(path)) return false;
    cairo_surface_flush(surface);
    cairo_status_t st = cairo_surface_write_to_png(surface, path.c_str());
    if (st != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "assetgen: cannot write %s: %s\n", path.c_str(), cairo_status_to_string(st));
        return false;
    }
    return true;
}

}  // namespace assetgen
