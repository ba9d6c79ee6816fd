/*
 * Appends and replacements send their bytes through one shared writer, which setFileWriter swaps;
 * publishing writes nothing and only renames a finished file.
 */
#include "kit/textfile.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>

namespace kit {
namespace {

FileWriter& installedWriter() {
    static FileWriter writer;
    return writer;
}

bool writeAll(QFileDevice& file, const QByteArray& bytes) {
    const FileWriter& writer = installedWriter();
    // A short count and -1 both differ from the size, so either means failure.
    return (writer ? writer(file, bytes) : file.write(bytes)) == bytes.size();
}

}  // namespace

FileWriter setFileWriter(FileWriter writer) {
    std::swap(installedWriter(), writer);
    return writer;
}

bool appendLine(const QString& path, const QByteArray& line) {
    QFile file(path);
    // Unbuffered: what write() reports is what reached the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return false;
    // Taken before the write: if 7 bytes of a line reach a 100-byte file, it is cut back to 100.
    const qint64 oldSize = file.size();
    if (writeAll(file, line + "\r\n")) return true;
    // The next line must not be glued onto a fragment of this one.
    file.resize(oldSize);
    return false;
}

bool replaceFile(const QString& path, const QByteArray& content) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!writeAll(file, content)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool publishNewFile(QTemporaryFile& temp, const QString& path) {
    if (!temp.rename(path)) return false;
    // The object follows the file to its new name and would otherwise delete it when destroyed.
    temp.setAutoRemove(false);
    QFile::setPermissions(path, kDataFilePermissions);
    return true;
}

}  // namespace kit
