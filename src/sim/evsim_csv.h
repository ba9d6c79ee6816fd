// A results file written line by line, never held whole in memory.
//
// Recreate: the lines go to a temporary file beside the target, which takes
// the target's place only when every line was written. Append: the lines go
// to the end of the file (created when missing); if any write fails, the file
// is cut back to the size it had before. Either way a failed save leaves the
// old file as it was.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace vp {

class CsvFileWriter {
public:
    enum class Mode { Recreate, Append };

    CsvFileWriter() = default;
    ~CsvFileWriter();  // a save not committed is undone
    CsvFileWriter(const CsvFileWriter&) = delete;
    CsvFileWriter& operator=(const CsvFileWriter&) = delete;

    bool open(const std::filesystem::path& target, Mode mode);
    // The line and CR LF.
    bool writeLine(std::string_view line);
    // Puts the lines in place; false (and the old file kept) on any failure.
    bool commit();

private:
    void undo();
    void undoClosed();

    std::FILE* file_ = nullptr;
    std::filesystem::path target_, temporary_;
    Mode mode_ = Mode::Recreate;
    std::uintmax_t oldSize_ = 0;
    bool existed_ = false;
    bool failed_ = false;
};

}  // namespace vp
