/*
 * Makes a uniquely named folder for a test and deletes it at the end, leaving the file contents to
 * the TestFiles helpers.
 */
#include "tests/support/TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;

namespace zolktest {

TempFolder::TempFolder(const std::string& area) {
    const char* tmp = std::getenv("TMPDIR");
    const fs::path base = tmp != nullptr && *tmp != '\0' ? fs::path(tmp) : fs::path("/tmp");
    std::string pattern = (base / ("zolk-" + area + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so afterwards the pattern holds the real folder name.
    if (mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "TempFolder: cannot make %s: %s\n", pattern.c_str(), std::strerror(errno));
        std::abort();
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error code overload reports failures without throwing, which a destructor must not do.
    fs::remove_all(path_, ignored);
}

std::string TempFolder::write(const std::string& name, const std::string& bytes) const {
    const std::string full = file(name);
    writeText(full, bytes);
    return full;
}

std::string TempFolder::read(const std::string& name) const { return readText(file(name)); }

}  // namespace zolktest
