/*
 * Checks that EnumName gives each enumerator its own identifier, that the last modelo is
 * etqEscLabel, and that out-of-range values give an empty string.
 */
#include "engine/VornETQTypes.h"

#include <gtest/gtest.h>

TEST(EnumNames, EveryValueHasItsOwnNameAndOutOfRangeIsEmpty) {
    EXPECT_EQ(EnumName(etqZPLII), "etqZPLII");
    EXPECT_EQ(EnumName(TVornETQModelo(EnumCount<TVornETQModelo>() - 1)), "etqEscLabel");
    EXPECT_EQ(EnumName(pce1250), "pce1250");
    EXPECT_EQ(EnumName(dtBlueTooth), "dtBlueTooth");
    EXPECT_EQ(EnumName(barCODE11), "barCODE11");
    EXPECT_EQ(EnumName(TVornETQModelo(6)), "");
    EXPECT_EQ(EnumName(TVornDeviceType(9)), "");
}
