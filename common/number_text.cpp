/*
 * Converts numbers, dates and times to text and text back to numbers. TextValue hands the text to
 * ValueReader, which collects digits and exponent and leaves the rounding to one strtod call;
 * WholeValue rounds that result to 16 bits. In the other direction the NumberText overloads put a
 * sign place, blank or minus, before the digits and write no zero before a decimal point.
 */
#include "common/number_text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
std::string SignedDigits(bool negative, unsigned long long magnitude) {
    std::string text(1, negative ? '-' : ' ');
    text += std::to_string(magnitude);
    return text;
}

// Negated as unsigned, because the lowest long long has no positive counterpart and negating it
// directly would overflow.
unsigned long long Magnitude(long long n) {
    return n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
}

bool IsIgnored(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The cast matters: toupper is undefined for negative values, which a plain char above 127 can
// have.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Reads the number at the start of text; blanks are skipped between its
// characters, except inside &-numbers.
class ValueReader {
public:
    // Keeps only a view, so the characters must outlive the reader.
    explicit ValueReader(std::string_view text) : text_(text) {}

    // Gathers all digits as one whole number and counts the places behind the point in pointShift.
    // "-12.50E1" gives mantissa "1250", shift -2 and exponent 1, so "1250e-1" is converted to 125
    // and the sign applied last.
    double Read() {
        if (Next() == '&') return Ampersand();
        bool negative = false;
        if (Next() == '+' || Next() == '-') {
            negative = Next() == '-';
            Take();
        }
        std::string mantissa;  // the digits without the point
        long long pointShift = 0;
        bool point = false;
        for (;;) {
            const char c = Next();
            if (c >= '0' && c <= '9') {
                Take();
                // In "0.05" both zeros are dropped, but the one behind the point still moves the
                // shift: "5" with -2.
                if (mantissa.empty() && c == '0') {  // leading zeros carry no digit
                    if (point) --pointShift;
                    continue;
                }
                mantissa += c;
                if (point) --pointShift;
            } else if (c == '.' && !point) {
                Take();
                point = true;
            } else {
                break;
            }
        }
        long long exponent = 0;
        const char e = Next();
        if (e == 'E' || e == 'D') {
            const size_t mark = pos_;
            Take();
            bool expNegative = false;
            bool any = false;
            if (Next() == '+' || Next() == '-') {
                expNegative = Next() == '-';
                Take();
                any = true;
            }
            while (Next() >= '0' && Next() <= '9') {
                // Further digits are consumed but no longer added once the exponent reaches
                // 100000, so it cannot overflow.
                if (exponent < 100000) exponent = exponent * 10 + (Next() - '0');
                Take();
                any = true;
            }
            if (!any) pos_ = mark;
            if (expNegative) exponent = -exponent;
        }
        if (mantissa.empty()) return 0.0;
        // One correctly rounded conversion of all the digits, so that
        // "146.52" gives the real nearest to 146.52.
        const std::string canonical = mantissa + "e" + std::to_string(exponent + pointShift);
        // The string holds no decimal point, so the locale's choice of point has no influence.
        const double v = std::strtod(canonical.c_str(), nullptr);
        return negative ? -v : v;
    }

private:
    // Moves past blanks even when only looking. At the end it returns a zero character, which no
    // loop accepts, so each of them stops there.
    char Next() {
        while (pos_ < text_.size() && IsIgnored(text_[pos_])) ++pos_;
        return pos_ < text_.size() ? Upper(text_[pos_]) : '\0';
    }
    char Raw() const { return pos_ < text_.size() ? Upper(text_[pos_]) : '\0'; }
    void Take() { ++pos_; }

    // Base 16 after &H, base 8 after &O or a bare &: "&H1F" gives 1 x 16 + 15 = 31, "&17" gives
    // 15. The first character that is no digit of the base ends the number, so "&18" gives 1.
    double Ampersand() {
        Take();
        int base = 8;
        if (Raw() == 'H') {
            base = 16;
            ++pos_;
        } else if (Raw() == 'O') {
            ++pos_;
        }
        double v = 0;
        for (;;) {
            const char c = Raw();
            int d = -1;
            if (c >= '0' && c <= '9') d = c - '0';
            if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            if (d < 0 || d >= base) break;
            v = v * base + d;
            ++pos_;
        }
        return v;
    }

    std::string_view text_;
    size_t pos_ = 0;
};
}  // namespace

std::string NumberText(int n) { return NumberText(static_cast<long long>(n)); }
std::string NumberText(long n) { return NumberText(static_cast<long long>(n)); }
std::string NumberText(long long n) { return SignedDigits(n < 0, Magnitude(n)); }

// Splits the count at 10 000: 1465200 gives 146 and 5200, shown as " 146.52"; -5000 has no whole
// part and becomes "-.5".
std::string NumberText(Decimal4 d) {
    const long long count = d.Count();
    if (count == 0) return " 0";
    const unsigned long long mag = Magnitude(count);
    const unsigned long long whole = mag / Decimal4::Scale;
    const unsigned long long frac = mag % Decimal4::Scale;
    std::string text = count < 0 ? "-" : " ";
    if (whole > 0) text += std::to_string(whole);
    if (frac != 0) {
        char buf[8];
        // Four places keep the inner zeros: count 10005 leaves 5, which must read "0005" to give "
        // 1.0005".
        std::snprintf(buf, sizeof buf, "%04llu", frac);
        std::string digits = buf;
        while (digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    return text;
}

std::string NumberText(float f) {
    if (f == 0.0f || !std::isfinite(f)) return " 0";
    const std::string sign = f < 0 ? "-" : " ";
    // Seven significant digits, rounded from the exact value of the float.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6e", std::fabs(static_cast<double>(f)));
    std::string digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p) {
        if (*p != '.') digits += *p;
    }
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    const int before = exponent >= 0 ? exponent + 1 : 0;
    const int after = static_cast<int>(digits.size()) - (exponent + 1);
    // Plain notation needs at most 7 places on each side of the point. 0.001234 has 6 behind it
    // and becomes " .001234"; 1.5e10 has 11 before it and becomes " 1.5E+10".
    if (before <= 7 && after <= 7) {
        std::string whole, fraction;
        if (exponent >= 0) {
            whole = digits.substr(0, std::min<size_t>(digits.size(), exponent + 1));
            // Puts back zeros stripped above: 1200 arrives as "12" with exponent 3 and is filled
            // up to four digits.
            whole.resize(exponent + 1, '0');
            if (digits.size() > static_cast<size_t>(exponent + 1)) fraction = digits.substr(exponent + 1);
        } else {
            fraction = std::string(-exponent - 1, '0') + digits;
        }
        return sign + whole + (fraction.empty() ? "" : "." + fraction);
    }
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    std::string text = sign + digits[0];
    if (digits.size() > 1) {
        text += '.';
        text.append(digits, 1);
    }
    return text + exp;
}

std::string HexText(long long n) {
    unsigned long long v = static_cast<unsigned long long>(n);
    // Negative numbers show as 16 bits where they fit, else as 32: -1 gives FFFF, -40000 gives
    // FFFF63C0.
    if (n < 0) v &= n >= -32768 ? 0xFFFFULL : 0xFFFFFFFFULL;
    char buf[24];
    std::snprintf(buf, sizeof buf, "%llX", v);
    return buf;
}

double TextValue(std::string_view text) {
    size_t start = 0;
    while (start < text.size() && IsIgnored(text[start])) ++start;
    // Leading blanks go first and do not count towards the 128 characters that are read.
    return ValueReader(text.substr(start, 128)).Read();
}

// A half goes to the even neighbour: "2.5" gives 2, "3.5" gives 4. "40000" is outside the range
// and overflows.
int WholeValue(std::string_view text) { return static_cast<int>(RoundHalfEven(TextValue(text), -32768, 32767)); }

std::string DateText(const std::tm& t) {
    char buf[40];
    // tm_mon counts from 0 and tm_year from 1900, so 0, 5 and 99 give "01-05-1999".
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", (t.tm_mon + 1) % 100, t.tm_mday % 100, (t.tm_year + 1900) % 10000);
    return buf;
}

std::string TimeText(const std::tm& t) {
    char buf[40];
    // A leap second shows as 59: the whole seconds of the clock never reach 60.
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.tm_hour % 100, t.tm_min % 100, t.tm_sec > 59 ? 59 : t.tm_sec);
    return buf;
}
