/*
 * Skips leading whitespace, reads one optional sign and then decimal digits, and saturates at the
 * long long limits instead of overflowing.
 */
#include "Object/LeadingInteger.h"

#include <limits>

long long bxParseLeadingInteger(const wxString& text)
{
    auto it = text.begin();
    while (it != text.end() && (*it == ' ' || *it == '\t' || *it == '\n' || *it == '\r' || *it == '\v' || *it == '\f'))
        ++it;
    bool negative = false;
    if (it != text.end() && (*it == '+' || *it == '-'))
    {
        negative = *it == '-';
        ++it;
    }
    // Accumulate towards the sign so that the most negative value is reachable.
    constexpr long long kMin = std::numeric_limits<long long>::min();
    constexpr long long kMax = std::numeric_limits<long long>::max();
    long long result = 0;
    for (; it != text.end() && *it >= '0' && *it <= '9'; ++it)
    {
        const int digit = static_cast<int>(*it - '0');
        if (negative)
        {
            // The check comes before the step that would leave the range. With result
            // -922337203685477580, digit 8 still fits and lands exactly on kMin, while digit 9
            // returns kMin.
            if (result < (kMin + digit) / 10)
                return kMin;
            result = result * 10 - digit;
        }
        else
        {
            if (result > (kMax - digit) / 10)
                return kMax;
            result = result * 10 + digit;
        }
    }
    return result;
}
