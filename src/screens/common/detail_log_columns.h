// The columns of the practical training's log "実戦明細.csv": the file name,
// the headings of its twelve items and its header line. The practical
// training writes the log; the print screens' template reads it.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <string_view>

namespace screens {

inline QString detailLogFileName() { return QStringLiteral("実戦明細.csv"); }

// The headings of the log's twelve items, in order.
inline constexpr std::array<std::string_view, 12> kDetailLogHeadings = {
    "日付", "賭金", "交換札", "配札", "自分最終札", "期待最終札", "自結", "期結", "自配当", "期配当", "自分期待値", "期待期待値"};

// The header line, without its line end: each heading in double quotes,
// separated by commas.
QByteArray detailLogHeader();

}  // namespace screens
