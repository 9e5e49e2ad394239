/*
 * Runs a program through the shell in a test's folder and hands back its exit status and error
 * output. runProgram quotes the paths and arguments with shellQuote, sends both output streams to
 * files in that folder and reads the error file back into a RunResult.
 */
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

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
    // A single quote cannot stand inside single quotes, so it closes the string, adds an escaped
    // quote and opens it again: a'b becomes 'a'\''b'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

/// Runs `prefix` (environment settings or a wrapper, taken as shell words) then `argv`, in `folder`.
inline RunResult runProgram(const TempFolder& folder, const std::string& prefix,
                            const std::vector<std::string>& argv) {
    std::string command = "cd " + shellQuote(folder.path()) + " && " + prefix;
    for (const auto& arg : argv) command += " " + shellQuote(arg);
    const std::string errFile = folder.file("stderr.txt");
    command += " >" + shellQuote(folder.file("stdout.txt")) + " 2>" + shellQuote(errFile) + " </dev/null";
    RunResult result;
    const int raw = std::system(command.c_str());
    // Gives -1 when no shell could be started or a signal ended it.
    result.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errFile);
    std::stringstream text;
    text << in.rdbuf();
    result.err = text.str();
    return result;
}

}  // namespace zolktest
