/*
 * Reads a printf format from left to right and lists the types of the arguments it takes, without
 * formatting anything. Formats with equal signatures accept the same arguments even when their
 * word order differs: "%d %s" and "%2$s %1$d" both give "is". The types are collected by argument
 * position first and joined into the signature at the end, so a refused format leaves the caller's
 * signature unchanged or incomplete.
 */
#include "extensions/qv_localized/qv_format.h"

#include <cctype>
#include <cstring>
#include <map>

namespace qv {
namespace {

// Reads "<digits>$" at i; 0 when there is none.
int readPosition(const std::string& f, std::size_t& i) {
    std::size_t j = i;
    int value = 0;
    while (j < f.size() && std::isdigit(static_cast<unsigned char>(f[j]))) {
        value = value * 10 + (f[j] - '0');
        // Stopping here keeps value at 10009 or less, so it cannot overflow. The $ has not been
        // looked for yet, so a plain width above 1000, as in %2000d, is refused too.
        if (value > 1000) return -1;
        ++j;
    }
    // i has not moved, so the 5 of %5d is read again later as a width.
    if (j == i || j >= f.size() || f[j] != '$') return 0;
    i = j + 1;
    return value;
}

}  // namespace

bool printfSignature(const std::string& f, std::string& signature) {
    std::map<int, char> byPosition;
    int sequential = 0;
    bool positional = false;
    bool unpositioned = false;
    auto take = [&](int position, char type) {
        if (position > 0) {
            positional = true;
        } else {
            unpositioned = true;
            position = ++sequential;
        }
        // A position may be used again only with the same type: "%1$d %1$d" passes, "%1$d %1$s"
        // does not.
        auto [it, inserted] = byPosition.emplace(position, type);
        return inserted || it->second == type;
    };

    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%') continue;
        if (++i >= f.size()) return false;
        if (f[i] == '%') continue;
        int position = readPosition(f, i);
        if (position < 0) return false;
        while (i < f.size() && std::strchr("-+ #0'I", f[i])) ++i;
        // A '*' width or precision consumes an int argument of its own.
        for (int part = 0; part < 2; ++part) {
            // The first round reads the width, the second the precision after a dot, so %*.*f
            // records i, i and d.
            if (part == 1) {
                if (i >= f.size() || f[i] != '.') break;
                ++i;
            }
            if (i < f.size() && f[i] == '*') {
                ++i;
                int starPosition = readPosition(f, i);
                if (starPosition < 0 || !take(starPosition, 'i')) return false;
            } else {
                while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i]))) ++i;
            }
        }
        std::string length;
        while (i < f.size() && std::strchr("hlLqjzZt", f[i])) length += f[i++];
        if (i >= f.size()) return false;
        const char conversion = f[i];
        char type = 0;
        if (std::strchr("diouxXc", conversion)) {
            // Arguments narrower than int are promoted to int in a variable argument list, so h
            // and hh still take an int.
            if (length.empty() || length == "h" || length == "hh")
                type = 'i';
            else if (length == "l")
                type = conversion == 'c' ? 'i' : 'l';
            else if (length == "ll" || length == "q" || length == "j" || length == "L")
                type = 'L';
            else if (length == "z" || length == "Z" || length == "t")
                type = 'z';
            else
                return false;
        } else if (std::strchr("fFeEgGaA", conversion)) {
            if (length.empty() || length == "l")
                type = 'd';
            else if (length == "L")
                type = 'D';
            else
                return false;
        } else if (conversion == 's') {
            if (length.empty())
                type = 's';
            else if (length == "l")
                type = 'w';
            else
                return false;
        } else if (conversion == 'p' && length.empty()) {
            type = 'p';
        } else {
            return false;  // %n and anything printf does not know
        }
        if (!take(position, type)) return false;
    }
    if (positional && unpositioned) return false;
    signature.clear();
    int expected = 1;
    for (const auto& [position, type] : byPosition) {
        // The map yields positions in rising order, and they must run 1, 2, 3 without a gap:
        // "%2$s" alone fails because nothing tells the type of argument 1.
        if (position != expected++) return false;
        signature += type;
    }
    return true;
}

}  // namespace qv
