/*
 * Builds each path from one program folder, the running application's own unless an override is
 * set.
 */
#include "kit/paths.h"

#include <QCoreApplication>
#include <QDir>

namespace kit::paths {
namespace {
QString& overrideDir() {
    static QString dir;
    return dir;
}
}  // namespace

QString programDir() {
    if (!overrideDir().isEmpty()) return overrideDir();
    return QCoreApplication::applicationDirPath();
}

// An empty dir lifts the override again.
void setProgramDir(const QString& dir) { overrideDir() = dir; }

QString assetsDir() { return QDir(programDir()).filePath(QStringLiteral("toranpu")); }

QString dataDir() {
    const QString dir = QDir(programDir()).filePath(QStringLiteral("FData"));
    // mkpath also succeeds for a folder that exists, so an empty result means a real failure,
    // which dataFile() passes on.
    if (!QDir().mkpath(dir)) return QString();
    return dir;
}

QString dataFile(const QString& fileName) {
    const QString dir = dataDir();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(fileName);
}

}  // namespace kit::paths
