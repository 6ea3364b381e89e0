/*
 * Reads a sign and digits by hand, stopping at the first other character: "12a" gives 12, "-"
 * gives 0.
 */
#include "windows/editor/NumericField.h"

#include <limits>

qint64 NumericField::value(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        negative = text.at(i++) == u'-';
    // Accumulated towards the sign's side, so the lowest value fits as well.
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        const int digit = text.at(i).unicode() - u'0';
        if (negative) {
            // Tested before multiplying, because signed overflow is undefined. At
            // -922337203685477580 a digit 8 still fits and gives the minimum exactly; a digit 9
            // makes the bound -922337203685477579, so the limit is returned.
            if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
                return std::numeric_limits<qint64>::min();
            value = value * 10 - digit;
        } else {
            if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
                return std::numeric_limits<qint64>::max();
            value = value * 10 + digit;
        }
    }
    return value;
}
