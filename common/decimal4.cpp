/*
 * Does fixed-point arithmetic on a 64-bit count of 1 / Scale units. Sums, products and negation
 * are worked out in 128 bits and narrowed by Checked, while real numbers and quotients enter
 * through RoundHalfEven. A result that does not fit throws DecimalOverflow instead of wrapping.
 */
#include "common/decimal4.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "common/number_text.h"

namespace {
__extension__ typedef __int128 i128;
constexpr int64_t Max = std::numeric_limits<int64_t>::max();
constexpr int64_t Min = std::numeric_limits<int64_t>::min();

int64_t Checked(i128 v) {
    if (v > Max || v < Min) throw DecimalOverflow();
    return static_cast<int64_t>(v);
}

// num / den rounded to the nearest integer, halves to even (den > 0).
i128 DivideHalfEven(i128 num, i128 den) {
    i128 q = num / den;
    i128 r = num % den;
    // Integer division cuts toward zero, so -5 / 2 gives -2 remainder -1. This turns it into -3
    // remainder 1, an exact half, and the odd -3 then goes up to -2, just as 5 / 2 goes to 2.
    if (r < 0) {  // make the remainder non-negative: q is then the floor
        r += den;
        --q;
    }
    const i128 twice = 2 * r;
    if (twice > den || (twice == den && (q & 1) != 0)) ++q;
    return q;
}
}  // namespace

int64_t RoundHalfEven(long double r, int64_t lo, int64_t hi) {
    if (!std::isfinite(r)) throw DecimalOverflow();
    // nearbyintl follows the current rounding mode, so the mode is set for this one call and the
    // caller's is put back.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long double n = std::nearbyintl(r);
    std::fesetround(saved);
    // The range is tested before the cast, because converting a real number that does not fit an
    // integer is undefined.
    if (n < static_cast<long double>(lo) || n > static_cast<long double>(hi)) throw DecimalOverflow();
    return static_cast<int64_t>(n);
}

Decimal4 Decimal4::FromWhole(int64_t whole) { return Decimal4(Checked(static_cast<i128>(whole) * Scale)); }

Decimal4 Decimal4::FromReal(long double r) {
    // The count's whole range is exact in long double's 64-bit mantissa.
    return Decimal4(RoundHalfEven(r * static_cast<long double>(Scale), Min, Max));
}

Decimal4 Decimal4::FromText(std::string_view text) { return FromReal(TextValue(text)); }

double Decimal4::ToReal() const { return static_cast<double>(ToLongReal()); }

long double Decimal4::ToLongReal() const { return static_cast<long double>(count_) / static_cast<long double>(Scale); }

int Decimal4::ToWhole() const {
    const i128 n = DivideHalfEven(count_, Scale);
    if (n > std::numeric_limits<int>::max() || n < std::numeric_limits<int>::min()) throw DecimalOverflow();
    return static_cast<int>(n);
}

int Decimal4::ToWhole16() const {
    const int n = ToWhole();
    if (n > 32767 || n < -32768) throw DecimalOverflow();
    return n;
}

// Rounds down, not toward zero: -2.5 gives -3.
int64_t Decimal4::WholePart() const {
    int64_t q = count_ / Scale;
    if (count_ % Scale < 0) --q;
    return q;
}

Decimal4 Decimal4::Abs() const { return count_ < 0 ? -*this : *this; }

// Widened first, because the lowest 64-bit count has no positive counterpart; negating it, also
// through Abs, throws.
Decimal4 Decimal4::operator-() const { return Decimal4(Checked(-static_cast<i128>(count_))); }

Decimal4 Decimal4::operator+(Decimal4 other) const {
    return Decimal4(Checked(static_cast<i128>(count_) + other.count_));
}

Decimal4 Decimal4::operator-(Decimal4 other) const {
    return Decimal4(Checked(static_cast<i128>(count_) - other.count_));
}

Decimal4 Decimal4::operator*(Decimal4 other) const {
    // The exact product of two 64-bit counts fits in 128 bits.
    return Decimal4(Checked(DivideHalfEven(static_cast<i128>(count_) * other.count_, Scale)));
}

Decimal4 Decimal4::operator/(Decimal4 other) const {
    if (other.count_ == 0) throw DecimalOverflow();
    // Scale cancels out in the quotient of two counts, and FromReal multiplies it back in.
    return FromReal(static_cast<long double>(count_) / static_cast<long double>(other.count_));
}
