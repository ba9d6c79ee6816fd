// The lines of a results file: items separated by commas, each a "quoted
// text", a bare number (a leading zero optional) or a time of day #hh:mm:ss#.
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

#include "kit/report_template.h"

namespace kit {

// One item of a results file line.
struct CsvItem {
    ReportColumn::Kind kind = ReportColumn::Kind::Text;
    QString text;  // as shown: quotes and number signs removed, "0" before a bare "."
};

// Splits one line (without its line end) into items; nullopt when the line
// is not a list of well-formed items.
std::optional<QList<CsvItem>> splitResultsLine(QByteArrayView line);

}  // namespace kit
