/*
 * Splits a results line in one pass from left to right, choosing an item's form by its first
 * character: a quote starts text, "#" a time, and the rest must be a number. The helpers check an
 * unquoted item whole and return its text for display. One bad item refuses the whole line, so a
 * caller never gets a partial list.
 */
#include "kit/results_line.h"

namespace kit {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A bare number: optional minus, digits with an optional fraction (a
// leading zero optional), an optional exponent.
std::optional<QString> bareNumber(QByteArrayView s) {
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && s[i] == '-') ++i;
    const qsizetype intStart = i;
    while (i < n && isDigit(s[i])) ++i;
    const qsizetype intDigits = i - intStart;
    qsizetype fracDigits = 0;
    if (i < n && s[i] == '.') {
        ++i;
        const qsizetype f = i;
        while (i < n && isDigit(s[i])) ++i;
        fracDigits = i - f;
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, while "", "-" and "."
    // do not.
    if (intDigits + fracDigits == 0) return std::nullopt;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        const qsizetype e = i;
        while (i < n && isDigit(s[i])) ++i;
        if (i == e) return std::nullopt;
    }
    // Whatever is left over, even a blank as in "12 ", refuses the item.
    if (i != n) return std::nullopt;
    QString text = QString::fromLatin1(s.data(), s.size());
    // Inserting at intStart puts the zero after a minus: "-.5" becomes "-0.5".
    if (intDigits == 0) text.insert(intStart, QLatin1Char('0'));
    return text;
}

// #hh:mm:ss# on the 24-hour clock.
std::optional<QString> timeOfDay(QByteArrayView s) {
    // The size is tested first, so the fixed positions used from here on exist.
    if (s.size() != 10 || s[0] != '#' || s[9] != '#' || s[3] != ':' || s[6] != ':') return std::nullopt;
    for (int i : {1, 2, 4, 5, 7, 8})
        if (!isDigit(s[i])) return std::nullopt;
    const int h = (s[1] - '0') * 10 + (s[2] - '0');
    const int m = (s[4] - '0') * 10 + (s[5] - '0');
    const int sec = (s[7] - '0') * 10 + (s[8] - '0');
    if (h > 23 || m > 59 || sec > 59) return std::nullopt;
    return QString::fromLatin1(s.data() + 1, 8);
}

}  // namespace

std::optional<QList<CsvItem>> splitResultsLine(QByteArrayView line) {
    QList<CsvItem> items;
    qsizetype i = 0;
    const qsizetype n = line.size();
    if (n == 0) return std::nullopt;
    while (true) {
        CsvItem item;
        if (i < n && line[i] == '"') {
            // The next quote ends the text; there is no escape for a quote inside it, and commas
            // before it are kept.
            const qsizetype close = line.indexOf('"', i + 1);
            if (close < 0) return std::nullopt;
            const QByteArrayView inner = line.sliced(i + 1, close - i - 1);
            item.kind = ReportColumn::Kind::Text;
            item.text = QString::fromUtf8(inner.data(), inner.size());
            i = close + 1;
        } else {
            qsizetype end = line.indexOf(',', i);
            if (end < 0) end = n;
            const QByteArrayView raw = line.sliced(i, end - i);
            if (!raw.isEmpty() && raw[0] == '#') {
                auto t = timeOfDay(raw);
                if (!t) return std::nullopt;
                item.kind = ReportColumn::Kind::Time;
                item.text = *t;
            } else {
                auto num = bareNumber(raw);
                if (!num) return std::nullopt;
                item.kind = ReportColumn::Kind::Number;
                item.text = *num;
            }
            i = end;
        }
        items << item;
        if (i == n) break;
        // Reached with i past a closing quote or on a comma, so this refuses text after a quote,
        // as in "a"b.
        if (line[i] != ',') return std::nullopt;
        ++i;
        if (i == n) return std::nullopt;  // a trailing comma leaves an item out
    }
    return items;
}

}  // namespace kit
