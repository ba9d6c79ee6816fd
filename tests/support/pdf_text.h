// Reads back a PDF written by the program with poppler's tools.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "support/hang_guard.h"

namespace testing_support {

inline QString runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!waitForFinished(p) || p.exitCode() != 0) return QStringLiteral("<%1 failed>").arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The page count pdfinfo reports; -1 when it cannot read the file.
inline int pdfPageCount(const QString& path) {
    const QString info = runTool(QStringLiteral("pdfinfo"), {path});
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of pages first to last, laid out as on the page, exactly as a
// reader searching or copying the PDF gets it.
inline QString pdfText(const QString& path, int first = 0, int last = 0) {
    QStringList args = {QStringLiteral("-layout")};
    if (first > 0) args << QStringLiteral("-f") << QString::number(first);
    if (last > 0) args << QStringLiteral("-l") << QString::number(last);
    args << path << QStringLiteral("-");
    return runTool(QStringLiteral("pdftotext"), args);
}

// The page number printed at a page's foot, "- n -".
inline bool hasPageNumber(const QString& text, int page) {
    return text.contains(QRegularExpression(QStringLiteral("-\\s*%1\\s*-").arg(page)));
}

}  // namespace testing_support
