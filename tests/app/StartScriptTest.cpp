// scripts/start (what scripts/run runs once it has built the program) on a
// machine without sound devices: the built program starts on its virtual cards,
// says so and where their recordings go, and "/C" closes it at its time.
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTime>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(StartScript, WithoutASoundDeviceTheProgramRunsOnTheVirtualCardsAndSaysWhereTheyRecord)
{
    const QString source = QDir::cleanPath(QStringLiteral(TAVELLO_TEST_DATA "/../.."));
    const QString program = source + QStringLiteral("/build/tavellopro");
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!QFileInfo::exists(program) || !self.startsWith(QFileInfo(source + "/build").canonicalFilePath() + "/"))
        GTEST_SKIP() << "the program is not built in the source tree's build folder";
    if (std::filesystem::exists("/dev/snd"))
        GTEST_SKIP() << "this machine has sound devices";
    // Far enough ahead that a loaded machine has started the program by then
    // (a close time already past is ignored, and the program would run on).
    const QTime soon = QTime::currentTime().addSecs(10);
    const QTime closeAt(soon.hour(), soon.minute(), soon.second());
    if (closeAt < QTime(0, 0, 20))
        GTEST_SKIP() << "too close to midnight for a time of day";

    TempDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("TAVELLO_AUDIO"));
    env.remove(QStringLiteral("TAVELLO_AUDIO_RECORD"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(home.path().string())); // no sound server
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(home.file("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(home.file("data")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess run;
    run.setProcessEnvironment(env);
    run.start(source + QStringLiteral("/scripts/start"), {QStringLiteral("/C"), closeAt.toString(QStringLiteral("HH:mm:ss"))});
    ASSERT_TRUE(run.waitForStarted(10000));
    const bool finished = run.waitForFinished(60000);
    if (!finished) {
        run.kill();
        run.waitForFinished(5000);
    }
    const std::string err = run.readAllStandardError().toStdString();
    ASSERT_TRUE(finished) << err;
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << err;
    EXPECT_EQ(run.exitCode(), 0) << err;
    EXPECT_GE(QTime::currentTime().msecsSinceStartOfDay(), closeAt.msecsSinceStartOfDay()) << "not before its time";

    const std::string recordings = home.file("data") + "/tavellopro/recordings";
    EXPECT_NE(err.find("No sound device found: starting tavellopro on its virtual sound cards."), std::string::npos)
        << err;
    EXPECT_NE(err.find(recordings + "/card1.wav"), std::string::npos) << err;
    EXPECT_EQ(err.find("No Sound Card found"), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::exists(recordings + "/card1.wav")) << err;
}

} // namespace
