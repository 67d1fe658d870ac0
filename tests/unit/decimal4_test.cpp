/*
 * Checks a fixed-point number kept as a 64-bit count of ten-thousandths. Conversions, sums,
 * products and quotients are compared through that count, so no floating-point tolerance hides an
 * error of one unit. Rounding goes to the nearest unit with halves to even, except in WholePart,
 * which rounds down. Results out of range throw DecimalOverflow and do not wrap.
 */
#include "common/decimal4.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {
// Takes the raw count, not the value: D(25000) is 2.5 and D(1) is 0.0001.
Decimal4 D(int64_t count) { return Decimal4::FromCount(count); }

// 0.00005 is half a unit and goes to the even 0, while 0.00015 is one and a half and goes to 2.
// The last case needs 63 bits of precision, more than a double holds.
TEST(Decimal4, FromRealRoundsToTheNearestUnitHalvesToEven) {
    struct Case {
        long double real;
        int64_t count;
    } cases[] = {
        {4166.66666L, 41666667},
        {146.52L, 1465200},
        {0.00005L, 0},
        {0.00015L, 2},
        {-0.00005L, 0},
        {-0.00015L, -2},
        {2.5L, 25000},
        {-1.23456L, -12346},
        {0.0L, 0},
        {922337203685477.5807L, std::numeric_limits<int64_t>::max()},
    };
    for (const Case& c : cases) EXPECT_EQ(Decimal4::FromReal(c.real).Count(), c.count) << static_cast<double>(c.real);
}

// Leading blanks are skipped and a text without a number gives 0. Only a number too large throws.
TEST(Decimal4, TextGivesTheExactDecimal) {
    EXPECT_EQ(Decimal4::FromText("146.52").Count(), 1465200);
    EXPECT_EQ(Decimal4::FromText("  146.5200").Count(), 1465200);
    EXPECT_EQ(Decimal4::FromText("4166.6665").Count(), 41666665);
    EXPECT_EQ(Decimal4::FromText("abc").Count(), 0);
    EXPECT_THROW(Decimal4::FromText("1E300"), DecimalOverflow);
}

TEST(Decimal4, WholeNumbersAndRealsBothWays) {
    EXPECT_EQ(Decimal4::FromWhole(-10700).Count(), -107000000);
    // The largest whole number that fits: times 10000 it stays just below the 64-bit limit, and
    // one more passes it.
    EXPECT_EQ(Decimal4::FromWhole(922337203685477).Count(), 9223372036854770000);
    EXPECT_THROW(Decimal4::FromWhole(922337203685478), DecimalOverflow);
    EXPECT_DOUBLE_EQ(D(1465200).ToReal(), 146.52);
    struct Case {
        int64_t count;
        int whole;
    } cases[] = {{25000, 2}, {35000, 4}, {-25000, -2}, {-35000, -4}, {24999, 2}, {5001, 1}, {-5000, 0}};
    // Halves go to the even neighbour here too: 2.5 gives 2 and 3.5 gives 4.
    for (const Case& c : cases) EXPECT_EQ(D(c.count).ToWhole(), c.whole) << c.count;
    EXPECT_THROW(Decimal4::FromWhole(40000).ToWhole16(), DecimalOverflow);
    EXPECT_EQ(Decimal4::FromWhole(-32768).ToWhole16(), -32768);
}

// Rounds towards minus infinity, so -0.5 gives -1 where ToWhole gives 0. The two cannot be swapped
// for negative values.
TEST(Decimal4, WholePartRoundsDown) {
    EXPECT_EQ(D(25000).WholePart(), 2);
    EXPECT_EQ(D(-25000).WholePart(), -3);
    EXPECT_EQ(D(-5000).WholePart(), -1);
    EXPECT_EQ(D(-20000).WholePart(), -2);
    EXPECT_EQ(D(9999).WholePart(), 0);
}

TEST(Decimal4, SumsAndDifferencesAreExactAndOverflowIsCaught) {
    EXPECT_EQ((D(1465200) + D(1)).Count(), 1465201);
    EXPECT_EQ((D(1) - D(1465200)).Count(), -1465199);
    const Decimal4 max = D(std::numeric_limits<int64_t>::max());
    const Decimal4 min = D(std::numeric_limits<int64_t>::min());
    EXPECT_THROW(max + D(1), DecimalOverflow);
    EXPECT_THROW(min - D(1), DecimalOverflow);
    // The lowest count has no positive counterpart in 64 bits, so both negation and Abs must
    // throw.
    EXPECT_THROW(-min, DecimalOverflow);
    EXPECT_THROW(min.Abs(), DecimalOverflow);
    EXPECT_EQ(D(-5).Abs().Count(), 5);
    EXPECT_EQ((-D(5)).Count(), -5);
    Decimal4 kept = max;
    EXPECT_THROW(kept += D(1), DecimalOverflow);
    EXPECT_EQ(kept, max);  // the failed assignment leaves the old value
}

// The counts are multiplied and the product divided by 10000: 3 * 5000 = 15000 gives 1.5, rounded
// to 2. The product may pass 64 bits on the way, as 9e17 * 100 = 9e19 does, as long as the
// quotient fits.
TEST(Decimal4, ProductsRoundHalvesToEven) {
    EXPECT_EQ((D(41666665) * Decimal4::FromWhole(3)).Count(), 124999995);
    EXPECT_EQ((D(1) * D(5000)).Count(), 0);  // 0.00005 -> 0
    EXPECT_EQ((D(3) * D(5000)).Count(), 2);  // 0.00015 -> 0.0002
    EXPECT_EQ((D(-3) * D(5000)).Count(), -2);
    EXPECT_EQ((D(-1) * D(5000)).Count(), 0);
    EXPECT_EQ((D(1465200) * Decimal4::FromWhole(1000)).Count(), 1465200000);
    // Large counts multiply exactly before the division.
    EXPECT_EQ((D(900000000000000000) * D(100)).Count(), 9000000000000000);
    EXPECT_THROW(Decimal4::FromWhole(4000000000) * Decimal4::FromWhole(4000000000), DecimalOverflow);
}

// Two thirds is 6666.67 units and rounds up to 6667. Division by zero throws the same exception as
// a result that is too large.
TEST(Decimal4, DivisionIsRoundedBackAndByZeroOverflows) {
    EXPECT_EQ((Decimal4::FromWhole(1) / Decimal4::FromWhole(3)).Count(), 3333);
    EXPECT_EQ((Decimal4::FromWhole(2) / Decimal4::FromWhole(3)).Count(), 6667);
    EXPECT_THROW(Decimal4::FromWhole(1) / Decimal4(), DecimalOverflow);
}

TEST(Decimal4, ComparisonsAreExact) {
    EXPECT_LT(D(1465199), D(1465200));
    EXPECT_EQ(Decimal4::FromText("146.52"), Decimal4::FromReal(146.52L));
    EXPECT_GT(D(0), D(-1));
}
}  // namespace
