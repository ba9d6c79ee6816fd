#include <QProcess>
#include <gtest/gtest.h>

#include "support/hang_guard.h"

namespace {

struct ExitCase {
    const char* mode;
    const char* expectedOutput;
};

class SoundExit : public ::testing::TestWithParam<ExitCase> {};

// The real player plays three sounds (two effects, one channel), then the
// application ends; the whole run must end normally, and its effects must
// have belonged to the application and gone when it quit.
TEST_P(SoundExit, TheRealPlayerEndsWithTheApplication) {
    const ExitCase c = GetParam();
    QProcess run;
    run.start(QStringLiteral(VELMORA_SOUND_EXIT_HELPER),
              {QString::fromLatin1(c.mode), QStringLiteral(VELMORA_TEST_ASSETS)});
    ASSERT_TRUE(run.waitForStarted(testing_support::kHangLimitMs));
    const bool finished = run.waitForFinished(testing_support::kHangLimitMs);
    if (!finished) {
        run.kill();
        run.waitForFinished(testing_support::kHangLimitMs);
    }
    const QByteArray out = run.readAllStandardOutput();
    const QByteArray err = run.readAllStandardError();
    ASSERT_TRUE(finished) << "hung at its end\n" << out.constData() << err.constData();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << err.constData();
    EXPECT_EQ(run.exitCode(), 0) << err.constData();
    EXPECT_EQ(out.toStdString(), c.expectedOutput) << err.constData();
}

INSTANTIATE_TEST_SUITE_P(Endings, SoundExit,
                         ::testing::Values(ExitCase{"quit", "effects=2\nafter-quit=0\n"},
                                           ExitCase{"scope", "effects=2\n"}),
                         [](const auto& info) { return std::string(info.param.mode); });

}  // namespace
