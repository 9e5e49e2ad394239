#pragma once

#include <png.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "TempFolder.h"

namespace zolktest {

/// Exit status and error output of a program run through the shell.
struct RunResult {
    int status = -1;
    std::string err;
    std::vector<std::string> errLines() const {
        std::vector<std::string> lines;
        std::istringstream in(err);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.push_back(line);
        return lines;
    }
};

inline std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

/// Runs `prefix` (environment settings or a wrapper, taken as shell words) then `argv`, in `folder`.
inline RunResult runProgram(const TempFolder& folder, const std::string& prefix, const std::vector<std::string>& argv) {
    std::string command = "cd " + shellQuote(folder.path()) + " && " + prefix;
    for (const auto& arg : argv) command += " " + shellQuote(arg);
    const std::string errFile = folder.file("stderr.txt");
    command += " >" + shellQuote(folder.file("stdout.txt")) + " 2>" + shellQuote(errFile) + " </dev/null";
    RunResult result;
    const int raw = std::system(command.c_str());
    result.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errFile);
    std::stringstream text;
    text << in.rdbuf();
    result.err = text.str();
    return result;
}

/// An RGBA picture read from a PNG file (empty when it cannot be read).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    /// RGBA at window point (x, y), origin bottom left.
    std::array<int, 4> at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

inline Picture readPng(const std::string& path) {
    Picture picture;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return picture;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba = std::move(pixels);
    return picture;
}

}  // namespace zolktest
