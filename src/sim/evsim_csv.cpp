/*
 * Keeps a save reversible until commit succeeds. Opening records what is needed to go back,
 * writing remembers the first failure, and commit decides from it whether the lines stay. A
 * successful commit empties both paths, so the undo in the destructor then finds nothing to do.
 */
#include "sim/evsim_csv.h"

#include <system_error>

namespace vp {

CsvFileWriter::~CsvFileWriter() { undo(); }

bool CsvFileWriter::open(const std::filesystem::path& target, Mode mode) {
    // Comes first, since undoing an uncommitted save needs the old mode and paths that the next
    // lines overwrite.
    undo();
    target_ = target;
    mode_ = mode;
    failed_ = false;
    std::error_code ec;
    existed_ = std::filesystem::exists(target, ec);
    if (mode == Mode::Recreate) {
        temporary_ = target;
        temporary_ += ".tmp";
        file_ = std::fopen(temporary_.c_str(), "wb");
    } else {
        oldSize_ = existed_ ? std::filesystem::file_size(target, ec) : 0;
        if (ec) return false;
        file_ = std::fopen(target.c_str(), "ab");
    }
    return file_ != nullptr;
}

bool CsvFileWriter::writeLine(std::string_view line) {
    if (!file_ || failed_) return false;
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fwrite("\r\n", 1, 2, file_) != 2)
        failed_ = true;
    return !failed_;
}

bool CsvFileWriter::commit() {
    if (!file_) return false;
    if (std::fflush(file_) != 0) failed_ = true;
    // Buffered bytes may fail to be written as late as this, so success is judged only after
    // closing.
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_) {
        file_ = nullptr;
        undoClosed();
        return false;
    }
    if (mode_ == Mode::Recreate) {
        std::error_code ec;
        std::filesystem::rename(temporary_, target_, ec);
        if (ec) {
            std::filesystem::remove(temporary_, ec);
            return false;
        }
    }
    temporary_.clear();
    target_.clear();
    return true;
}

void CsvFileWriter::undo() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    undoClosed();
}

void CsvFileWriter::undoClosed() {
    std::error_code ec;
    if (mode_ == Mode::Recreate) {
        if (!temporary_.empty()) std::filesystem::remove(temporary_, ec);
    } else if (!target_.empty()) {
        // A 500-byte file that grew to 620 is cut back to 500; one that was absent before is
        // deleted.
        if (existed_)
            std::filesystem::resize_file(target_, oldSize_, ec);
        else
            std::filesystem::remove(target_, ec);
    }
    temporary_.clear();
    target_.clear();
}

}  // namespace vp
