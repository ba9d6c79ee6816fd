#include "kit/textfile.h"

#include <QFile>
#include <QSaveFile>

namespace kit {

bool appendLine(const QString& path, const QByteArray& line) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const QByteArray whole = line + "\r\n";
    const bool ok = file.write(whole) == whole.size() && file.flush();
    file.close();
    return ok;
}

bool replaceFile(const QString& path, const QByteArray& content) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace kit
