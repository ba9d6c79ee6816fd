// Data files: appended lines are whole and flushed at once; a recreated file
// is written whole and only then replaces the old one.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <functional>

class QTemporaryFile;

namespace kit {

// Appends one line (the bytes given, "\r\n" added) and flushes it. False when
// the file cannot be opened or written; a line written only in part (a full
// disk) is cut off again, so the file is left exactly as it was.
bool appendLine(const QString& path, const QByteArray& line);
// Writes the whole content to a new file and puts it in place of the old one.
// False, with the old file untouched, when the new one cannot be made whole.
bool replaceFile(const QString& path, const QByteArray& content);

// How the two functions above put bytes into an open file: the number of
// bytes written, or -1. Tests install one that fails part-way, as a full disk
// does.
using FileWriter = std::function<qint64(QFileDevice& file, const QByteArray& bytes)>;
// Installs a writer (an empty one restores the plain write); returns the
// previous one.
FileWriter setFileWriter(FileWriter writer);

// A file the program makes under a temporary name (readable by all, like
// any other data file) once it is given its own name.
constexpr QFileDevice::Permissions kDataFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                          QFileDevice::ReadGroup | QFileDevice::ReadOther;

// Gives a finished temporary file the name path, never replacing a file of
// that name (one that appeared meanwhile included): the file is kept and made
// readable like any other data file. False, the temporary file left as it
// was, when the rename fails.
bool publishNewFile(QTemporaryFile& temp, const QString& path);

}  // namespace kit
