#pragma once
// Basic building blocks shared by the engine and the device layer: the ordered string list the
// components keep their entries in, and the local time stamps of the log files.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <deque>

// An ordered list of strings (text or byte strings alike), with the operations the components rely
// on. Add and Insert are virtual so that a list may refuse entries (the command list drops empty
// ones); every other operation is plain.
class TVornStringList {
public:
    TVornStringList() = default;
    TVornStringList(const TVornStringList&) = default;
    TVornStringList& operator=(const TVornStringList&) = default;
    TVornStringList(TVornStringList&&) = default;
    TVornStringList& operator=(TVornStringList&&) = default;
    virtual ~TVornStringList() = default;

    // Appends S and returns its index. (S by value: a temporary moves in without a copy.)
    virtual int Add(std::string S);
    // Puts S before the entry at Index (0 <= Index <= Count()).
    virtual void Insert(int Index, std::string S);
    // Removes the entry at Index (0 <= Index < Count()).
    void Delete(int Index);
    void Clear() { fItems.clear(); }
    int Count() const { return static_cast<int>(fItems.size()); }
    bool Empty() const { return fItems.empty(); }
    // Index of the first entry equal to S, -1 when there is none.
    int IndexOf(std::string_view S) const;

    // Entry access; an index outside 0..Count()-1 fails.
    const std::string& operator[](int Index) const;
    std::string& operator[](int Index);
    const std::string& Strings(int Index) const { return (*this)[Index]; }

    // Every entry followed by LineBreak (CR LF unless changed), the last one included.
    std::string Text() const;
    // Replaces the entries with the lines of AText (CR LF, lone CR and lone LF all end a line; a
    // final line break adds no empty entry). Goes through Add, so a refusing list keeps refusing.
    void SetText(std::string_view AText);
    const std::string& LineBreak() const { return fLineBreak; }
    void SetLineBreak(std::string v) { fLineBreak = std::move(v); }

    std::deque<std::string>::const_iterator begin() const { return fItems.begin(); }
    std::deque<std::string>::const_iterator end() const { return fItems.end(); }

protected:
    void CheckIndex(int Index, int Limit) const;
    // A deque: a list of a hundred thousand labels grows without moving its entries around.
    std::deque<std::string> fItems;

private:
    std::string fLineBreak = "\r\n";
};

// Formats a local time with the letters of the log and banner formats: "dd" day, "mm" month, "yy"
// two-digit year, "yyyy" four-digit year, "hh" hours (24 h), "nn" minutes, "ss" seconds, "zzz"
// milliseconds; every other character is copied. Example: "dd/mm hh:nn:ss:zzz".
std::string FormatarDataHora(std::string_view Formato,
                             std::chrono::system_clock::time_point Quando = std::chrono::system_clock::now());
