// Fixed-point decimal: a signed 64-bit count of 1/10 000. Frequencies and
// tones live in it so that sums and differences stay exact.
#pragma once
#include <compare>
#include <cstdint>
#include <stdexcept>
#include <string_view>

// Run-time error 6: a result outside the range. Thrown by the operations and
// caught at the one failed statement (EditorCore::Try).
struct DecimalOverflow : std::overflow_error {
    DecimalOverflow() : std::overflow_error("overflow") {}
};

class Decimal4 {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Decimal4() = default;

    static constexpr Decimal4 FromCount(int64_t count) { return Decimal4(count); }
    // Exact; overflow when the whole number has no room.
    static Decimal4 FromWhole(int64_t whole);
    // r x 10 000 rounded to the nearest count, halves to even.
    static Decimal4 FromReal(long double r);
    // The number a text begins with (TextValue), converted as a real.
    static Decimal4 FromText(std::string_view text);

    constexpr int64_t Count() const { return count_; }
    double ToReal() const;
    long double ToLongReal() const;
    // Nearest whole number, halves to even; overflow outside int.
    int ToWhole() const;
    // The same for a 16-bit whole-number variable.
    int ToWhole16() const;
    // The value rounded down to a whole number.
    int64_t WholePart() const;

    Decimal4 Abs() const;
    Decimal4 operator-() const;
    Decimal4 operator+(Decimal4 other) const;
    Decimal4 operator-(Decimal4 other) const;
    // Counts multiplied exactly, divided by 10 000, halves to even.
    Decimal4 operator*(Decimal4 other) const;
    // Done in reals and rounded back; by zero is an overflow.
    Decimal4 operator/(Decimal4 other) const;
    Decimal4& operator+=(Decimal4 other) { return *this = *this + other; }
    Decimal4& operator-=(Decimal4 other) { return *this = *this - other; }
    Decimal4& operator*=(Decimal4 other) { return *this = *this * other; }
    Decimal4& operator/=(Decimal4 other) { return *this = *this / other; }

    constexpr auto operator<=>(const Decimal4&) const = default;
    constexpr bool operator==(const Decimal4&) const = default;

private:
    constexpr explicit Decimal4(int64_t count) : count_(count) {}
    int64_t count_ = 0;
};

// A real rounded to the nearest whole number, halves to even; overflow
// outside [lo, hi].
int64_t RoundHalfEven(long double r, int64_t lo, int64_t hi);
