/*
 * Turns the text of a report template into a ReportTemplate, or into nullopt with a message for
 * the user. A setting line is split at its first "=" and stored under its key; column lines go
 * through parseColumn, which takes a column whole or not at all. The first fault ends the parse.
 * Checks that need several settings wait until the lines are read, so settings may stand in any
 * order.
 */
#include "kit/report_template.h"

#include <QStringList>

namespace kit {

namespace {

std::optional<ReportColumn> parseColumn(const QString& value) {
    const QStringList parts = value.split(QLatin1Char('|'));
    // Empty parts count, so a heading may be empty, but a "|" inside one makes six parts and
    // refuses the column.
    if (parts.size() != 5) return std::nullopt;
    ReportColumn c;
    c.heading = parts[0].trimmed();
    bool ok = false;
    c.widthMm = parts[1].trimmed().toDouble(&ok);
    if (!ok || c.widthMm <= 0 || c.widthMm > 400) return std::nullopt;
    c.item = parts[2].trimmed().toInt(&ok);
    // Only the lower bound can be tested here; parse compares the number with items at its end.
    if (!ok || c.item < 1) return std::nullopt;
    const QString kind = parts[3].trimmed();
    if (kind == QLatin1String("text")) c.kind = ReportColumn::Kind::Text;
    else if (kind == QLatin1String("number")) c.kind = ReportColumn::Kind::Number;
    else if (kind == QLatin1String("time")) c.kind = ReportColumn::Kind::Time;
    else return std::nullopt;
    const QString align = parts[4].trimmed();
    if (align == QLatin1String("left")) c.align = Qt::AlignLeft;
    else if (align == QLatin1String("right")) c.align = Qt::AlignRight;
    else if (align == QLatin1String("center")) c.align = Qt::AlignHCenter;
    else return std::nullopt;
    return c;
}

}  // namespace

std::optional<ReportTemplate> ReportTemplate::parse(const QString& text, QString* error) {
    ReportTemplate t;
    const QStringList lines = text.split(QLatin1Char('\n'));
    auto fail = [&](int lineNo, const QString& why) {
        if (error) *error = QStringLiteral("%1行目: %2").arg(lineNo).arg(why);
        return std::nullopt;
    };
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        // A byte order mark is not white space to trimmed(), so left in place it would become part
        // of the first key and make it unknown.
        if (i == 0 && line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#'))) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Covers both a missing "=" (-1) and an empty name (0).
        if (eq <= 0) return fail(i + 1, QStringLiteral("「名前=値」の形ではありません。"));
        const QString key = line.left(eq).trimmed();
        // Later "=" signs belong to the value: "title=A=B" gives "A=B".
        const QString value = line.mid(eq + 1);
        if (key == QLatin1String("title")) {
            t.title = value.trimmed();
        } else if (key == QLatin1String("data")) {
            t.dataFile = value.trimmed();
        } else if (key == QLatin1String("header")) {
            t.headerLine = value.trimmed();
        } else if (key == QLatin1String("items")) {
            bool ok = false;
            t.items = value.trimmed().toInt(&ok);
            if (!ok || t.items < 1) return fail(i + 1, QStringLiteral("items は1以上の整数です。"));
        } else if (key == QLatin1String("orientation")) {
            const QString o = value.trimmed();
            if (o != QLatin1String("landscape") && o != QLatin1String("portrait"))
                return fail(i + 1, QStringLiteral("orientation は landscape か portrait です。"));
            t.landscape = o == QLatin1String("landscape");
        } else if (key == QLatin1String("column")) {
            auto c = parseColumn(value);
            if (!c) return fail(i + 1, QStringLiteral("列の指定が正しくありません。"));
            // Column lines add up in file order, while a repeated line of another key replaces the
            // earlier value.
            t.columns << *c;
        } else {
            return fail(i + 1, QStringLiteral("「%1」は使えない名前です。").arg(key));
        }
    }
    if (t.dataFile.isEmpty() || t.dataFile.contains(QLatin1Char('/')) || t.dataFile.contains(QLatin1Char('\\'))) {
        if (error) *error = QStringLiteral("data にデータファイルの名前がありません。");
        return std::nullopt;
    }
    // The loop refuses values below 1, so items is still 0 here only when no line set it.
    if (t.items < 1 || t.columns.isEmpty()) {
        if (error) *error = QStringLiteral("items と column の指定がありません。");
        return std::nullopt;
    }
    for (const ReportColumn& c : t.columns) {
        // With items=5, item 5 is the last one allowed and 6 is refused.
        if (c.item > t.items) {
            if (error) *error = QStringLiteral("列「%1」の項目番号が items を超えています。").arg(c.heading);
            return std::nullopt;
        }
    }
    return t;
}

}  // namespace kit
