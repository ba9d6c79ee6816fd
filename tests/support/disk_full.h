// A disk that fills up, for the data-file tests: the kit's file functions
// get the first `budget` bytes through, then fail, until this goes away.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <algorithm>
#include <memory>

#include "kit/textfile.h"

class DiskFullAfter {
public:
    explicit DiskFullAfter(qint64 budget) {
        auto left = std::make_shared<qint64>(budget);
        previous_ = kit::setFileWriter([left](QFileDevice& file, const QByteArray& bytes) -> qint64 {
            const qint64 n = std::min<qint64>(*left, bytes.size());
            if (n > 0) file.write(bytes.constData(), n);
            *left -= n;
            return n < bytes.size() ? -1 : n;
        });
    }
    ~DiskFullAfter() { kit::setFileWriter(previous_); }
    DiskFullAfter(const DiskFullAfter&) = delete;
    DiskFullAfter& operator=(const DiskFullAfter&) = delete;

private:
    kit::FileWriter previous_;
};
