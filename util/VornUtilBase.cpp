/*
 * A string list kept in a deque, with every index checked and a failure thrown as
 * std::runtime_error, and a formatter for local time stamps. Text and SetText are inverses over
 * fLineBreak: Text puts the break after every entry, and SetText splits on any break and re-adds
 * each line through the virtual Add. FormatarDataHora scans the format from left to right,
 * replacing each recognised token with a field of the local time.
 */
#include "util/VornUtilBase.h"

#include <ctime>
#include <stdexcept>
#include <utility>

int TVornStringList::Add(std::string S) {
    fItems.push_back(std::move(S));
    // After push_back the new entry is the last one, so Count() - 1 is its index.
    return Count() - 1;
}

void TVornStringList::Insert(int Index, std::string S) {
    // The limit is Count() rather than Count() - 1, so Index == Count() is allowed and appends at
    // the end.
    CheckIndex(Index, Count());
    fItems.insert(fItems.begin() + Index, std::move(S));
}

void TVornStringList::Delete(int Index) {
    // On an empty list the limit is -1, so every index fails.
    CheckIndex(Index, Count() - 1);
    fItems.erase(fItems.begin() + Index);
}

int TVornStringList::IndexOf(std::string_view S) const {
    for (int i = 0; i < Count(); ++i)
        if (fItems[i] == S) return i;
    return -1;
}

const std::string& TVornStringList::operator[](int Index) const {
    CheckIndex(Index, Count() - 1);
    return fItems[Index];
}

std::string& TVornStringList::operator[](int Index) {
    CheckIndex(Index, Count() - 1);
    return fItems[Index];
}

// Accepts 0..Limit inclusive. Callers pass Count() for an insertion point and Count() - 1 for an
// existing entry.
void TVornStringList::CheckIndex(int Index, int Limit) const {
    if (Index < 0 || Index > Limit)
        throw std::runtime_error("Índice fora dos limites da lista (" + std::to_string(Index) + ")");
}

std::string TVornStringList::Text() const {
    // A first pass sizes the result so that it is allocated once. For example, "ab" and "c" with
    // CR LF give 7 bytes: "ab\r\nc\r\n".
    size_t total = 0;
    for (const auto& s : fItems)
        total += s.size() + fLineBreak.size();
    std::string r;
    r.reserve(total);
    for (const auto& s : fItems) {
        r += s;
        r += fLineBreak;
    }
    return r;
}

void TVornStringList::SetText(std::string_view AText) {
    Clear();
    size_t start = 0;
    while (start < AText.size()) {
        size_t end = AText.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            Add(std::string(AText.substr(start)));
            break;
        }
        Add(std::string(AText.substr(start, end - start)));
        // CR LF is skipped as one break, and a lone CR or LF as one. "a\r\n\nb" gives "a", "",
        // "b". The loop stops when start reaches the end, so a trailing break adds no entry.
        start = end + ((AText[end] == '\r' && end + 1 < AText.size() && AText[end + 1] == '\n') ? 2 : 1);
    }
}

std::string FormatarDataHora(std::string_view Formato, std::chrono::system_clock::time_point Quando) {
    using namespace std::chrono;
    const std::time_t t = system_clock::to_time_t(Quando);
    std::tm tm{};
    localtime_r(&t, &tm);
    // Milliseconds of a time point before the epoch come out negative from %, so the next line
    // brings them into 0..999.
    auto ms = duration_cast<milliseconds>(Quando.time_since_epoch()).count() % 1000;
    if (ms < 0) ms += 1000;

    auto two = [](int v) {
        // v % 100 keeps the last two digits, which serves "yy". Single digits get a leading zero,
        // so day 7 gives "07".
        std::string s = std::to_string(v % 100);
        return s.size() < 2 ? "0" + s : s;
    };
    std::string r;
    size_t i = 0;
    // Tokens are tried in order, so "yyyy" wins over "yy". "mm" is always the month; minutes are
    // "nn".
    auto at = [&](std::string_view tok) { return Formato.substr(i, tok.size()) == tok; };
    while (i < Formato.size()) {
        if (at("yyyy")) {
            r += std::to_string(tm.tm_year + 1900);
            i += 4;
        } else if (at("yy")) {
            r += two(tm.tm_year + 1900);
            i += 2;
        } else if (at("dd")) {
            r += two(tm.tm_mday);
            i += 2;
        } else if (at("mm")) {
            r += two(tm.tm_mon + 1);
            i += 2;
        } else if (at("hh")) {
            r += two(tm.tm_hour);
            i += 2;
        } else if (at("nn")) {
            r += two(tm.tm_min);
            i += 2;
        } else if (at("ss")) {
            r += two(tm.tm_sec);
            i += 2;
        } else if (at("zzz")) {
            std::string z = std::to_string(ms);
            // Pads to three digits, so 7 ms gives "007".
            r += std::string(3 - z.size(), '0') + z;
            i += 3;
        } else {
            // Any other character is copied one at a time, so a lone "y" or "z" stays literal.
            r += Formato[i++];
        }
    }
    return r;
}
