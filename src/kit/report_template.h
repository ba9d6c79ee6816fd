// A report's template: a text file of our own format naming a results file
// of the data folder, a title and the columns to show.
//
// Template format (UTF-8 text, one setting a line, "#" starts a comment):
//   title=<report title>
//   data=<file name of the results file, in the template's folder>
//   items=<number of items on every line of the file>
//   header=<a first line equal to this is the file's header, not data>
//   orientation=landscape | portrait
//   column=<heading>|<width in mm>|<item number, from 1>|text|number|time|<left|right|center>
#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace kit {

struct ReportColumn {
    enum class Kind { Text, Number, Time };
    QString heading;
    double widthMm = 20;
    int item = 1;  // 1-based item of the line
    Kind kind = Kind::Text;
    Qt::Alignment align = Qt::AlignLeft;
};

struct ReportTemplate {
    QString title;
    QString dataFile;
    QString headerLine;
    int items = 0;
    bool landscape = true;
    QList<ReportColumn> columns;

    // Nullopt with a message naming the faulty line when the text is not a
    // usable template.
    static std::optional<ReportTemplate> parse(const QString& text, QString* error);
};

}  // namespace kit
