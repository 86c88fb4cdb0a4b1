/*
 * Checks the base helpers: half-to-even rounding with clamping, strict decimal parsing, an ordered
 * string list with CRLF text, and date-time formatting.
 */
#include "util/VornUtilBase.h"
#include "util/VornUtilMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <stdexcept>

// Exact halves go to the even integer (2.5→2, 3.5→4, -2.5→-2), while other values round normally.
// 1e30 clamps to the int64 maximum, NaN gives 0, and the int32 variant clamps ±3e9 to its limits.
TEST(Rounding, HalvesGoToTheEvenInteger) {
    const std::pair<double, int64_t> cases[] = {
        {2.5, 2},      {3.5, 4},   {0.5, 0},      {1.5, 2},
        {-2.5, -2},    {-3.5, -4}, {2.4999, 2},   {2.5001, 3},
        {79.9212, 80}, {-0.4, 0},  {118.11, 118}, {1e30, std::numeric_limits<int64_t>::max()},
    };
    for (auto [v, want] : cases)
        EXPECT_EQ(RoundHalfEven(v), want) << v;
    EXPECT_EQ(RoundHalfEven(std::nan("")), 0);
    EXPECT_EQ(RoundHalfEvenInt32(3e9), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(RoundHalfEvenInt32(-3e9), std::numeric_limits<int32_t>::min());
}

// The int32 maximum is accepted and one more is refused. Leading spaces, trailing letters and more
// than one sign are refused, and StrToIntDef returns its default instead.
TEST(Numbers, TryStrToIntAcceptsOnlyWholeDecimalIntegers) {
    EXPECT_EQ(TryStrToInt("42"), 42);
    EXPECT_EQ(TryStrToInt("-7"), -7);
    EXPECT_EQ(TryStrToInt("+7"), 7);
    EXPECT_EQ(TryStrToInt("2147483647"), 2147483647);
    EXPECT_FALSE(TryStrToInt("2147483648"));
    EXPECT_FALSE(TryStrToInt(""));
    EXPECT_FALSE(TryStrToInt(" 1"));
    EXPECT_FALSE(TryStrToInt("1a"));
    EXPECT_FALSE(TryStrToInt("+-1"));
    EXPECT_EQ(StrToIntDef("x", -1), -1);
}

// Insert at index Count appends (index 3 with three entries), and anything past that throws.
// SetText splits at CRLF, a lone CR or a lone LF, keeps the empty line between "\n\n", and adds no
// entry after the final CRLF, which gives 5 entries.
TEST(StringList, OrderedEntriesWithCrLfText) {
    TVornStringList l;
    EXPECT_EQ(l.Text(), "");
    EXPECT_EQ(l.Add("b"), 0);
    EXPECT_EQ(l.Add(""), 1);
    l.Insert(0, "a");
    l.Insert(3, "d");
    EXPECT_EQ(l.Count(), 4);
    EXPECT_EQ(l.Text(), "a\r\nb\r\n\r\nd\r\n");
    EXPECT_EQ(l.IndexOf("d"), 3);
    EXPECT_EQ(l.IndexOf("z"), -1);
    l.Delete(2);
    EXPECT_EQ(l[2], "d");
    EXPECT_THROW(l.Insert(5, "x"), std::runtime_error);
    EXPECT_THROW(l[3], std::runtime_error);
    EXPECT_THROW(l.Delete(-1), std::runtime_error);
    l.SetText("x\r\ny\rz\n\nw\r\n");
    ASSERT_EQ(l.Count(), 5);
    EXPECT_EQ(l[3], "");
    EXPECT_EQ(l[4], "w");
    l.Clear();
    EXPECT_EQ(l.Count(), 0);
}

TEST(DateTime, LogAndBannerFormats) {
    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 7;
    tm.tm_hour = 9;
    tm.tm_min = 5;
    tm.tm_sec = 3;
    tm.tm_isdst = -1;
    // tm_mon counts from zero, so 2 prints as 03. mktime reads the fields as local time with DST
    // decided by itself, and 42 ms is added for "zzz". In the format, "mm" is the month and "nn"
    // the minutes.
    const auto t = std::chrono::system_clock::from_time_t(std::mktime(&tm)) + std::chrono::milliseconds(42);
    EXPECT_EQ(FormatarDataHora("dd/mm hh:nn:ss:zzz", t), "07/03 09:05:03:042");
    EXPECT_EQ(FormatarDataHora("dd/mm/yy hh:nn:ss:zzz", t), "07/03/24 09:05:03:042");
    EXPECT_EQ(FormatarDataHora("dd/mm/yyyy", t), "07/03/2024");
}
