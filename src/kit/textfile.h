// Data files: appended lines are whole and flushed at once; a recreated file
// is written whole and only then replaces the old one.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace kit {

// Appends one line (the bytes given, "\r\n" added) and flushes it. False when
// the file cannot be opened or written.
bool appendLine(const QString& path, const QByteArray& line);
// Writes the whole content to a new file and puts it in place of the old one.
bool replaceFile(const QString& path, const QByteArray& content);

// A file the program makes under a temporary name (readable by all, like
// any other data file) once it is given its own name.
constexpr QFileDevice::Permissions kDataFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                          QFileDevice::ReadGroup | QFileDevice::ReadOther;

}  // namespace kit
