// A run without a window that a desktop launcher started: the messages that
// end the launcher's startup notice, and a failing run that tells of its
// failure without a terminal, and never waits where nothing can be shown.

#include <QTest>

#include <string>
#include <vector>

#include "Process.h"
#include "TempGameFolder.h"
#include "ui/StartupNotice.h"

class TestStartupNotice : public QObject {
    Q_OBJECT

private slots:
    void removeMessage_data();
    void removeMessage();
    void piecesOfTwentyBytes_data();
    void piecesOfTwentyBytes();
    void startedByLauncher();
    void aFailingRunWithoutADisplayEnds();
};

void TestStartupNotice::removeMessage_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("plain") << QByteArray("gnome-shell-1234-tallo_TIME42") << QByteArray("remove: ID=\"gnome-shell-1234-tallo_TIME42\"");
    QTest::newRow("a quote and a backslash") << QByteArray("a\"b\\c") << QByteArray("remove: ID=\"a\\\"b\\\\c\"");
    QTest::newRow("a blank") << QByteArray("a b") << QByteArray("remove: ID=\"a b\"");
}

void TestStartupNotice::removeMessage()
{
    QFETCH(QByteArray, id);
    QFETCH(QByteArray, message);
    QCOMPARE(QByteArray::fromStdString(StartupRemoveMessage(id.toStdString())), message);
}

// The message and its closing nul, in pieces of 20 bytes, the last shorter.
void TestStartupNotice::piecesOfTwentyBytes_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<int>("last");
    QTest::newRow("shorter than a piece") << 5 << 1 << 6;
    QTest::newRow("nul in a piece of its own") << 20 << 2 << 1;
    QTest::newRow("nul closing a whole piece") << 19 << 1 << 20;
    QTest::newRow("several") << 45 << 3 << 6;
}

void TestStartupNotice::piecesOfTwentyBytes()
{
    QFETCH(int, length);
    QFETCH(int, pieces);
    QFETCH(int, last);
    std::string message;
    for (int i = 0; i < length; ++i)
        message.push_back(static_cast<char>('a' + i % 26));
    const std::vector<std::string> made = StartupMessagePieces(message);
    QCOMPARE(static_cast<int>(made.size()), pieces);
    std::string joined;
    for (std::size_t i = 0; i < made.size(); ++i) {
        QVERIFY(made[i].size() <= 20);
        if (i + 1 < made.size())
            QCOMPARE(made[i].size(), std::size_t(20));
        joined += made[i];
    }
    QCOMPARE(static_cast<int>(made.back().size()), last);
    QCOMPARE(joined, message + std::string(1, '\0'));
}

void TestStartupNotice::startedByLauncher()
{
    qunsetenv("DESKTOP_STARTUP_ID");
    qunsetenv("XDG_ACTIVATION_TOKEN");
    QVERIFY(!TakeLaunchNotice().launched);
    qputenv("DESKTOP_STARTUP_ID", "tallo-1");
    QVERIFY(TakeLaunchNotice().launched);
    QCOMPARE(TakeLaunchNotice().startupId, std::string("tallo-1"));
    qunsetenv("DESKTOP_STARTUP_ID");
    qputenv("XDG_ACTIVATION_TOKEN", "token");
    QVERIFY(TakeLaunchNotice().launched);
    QCOMPARE(TakeLaunchNotice().startupId, std::string());
    qunsetenv("XDG_ACTIVATION_TOKEN");
}

// Without a display there is no box to show: the run says why on standard
// error and ends at once, as without a launcher.
void TestStartupNotice::aFailingRunWithoutADisplayEnds()
{
    const TempGameFolder empty;
    ProcessOptions options;
    options.withoutDisplay = true;
    options.timeoutMilliseconds = 30000;
    options.environment = {{"DESKTOP_STARTUP_ID", "tallo-test-1"}, {"CUPS_SERVER", "/nonexistent/tallo-no-cups.sock"}};
    const ProcessResult run = RunProcess(TALLO_BINARY, {"--print", empty.root()}, options);
    QVERIFY(!run.timedOut);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.find("tallo: ") == 0, run.err.c_str());
}

QTEST_MAIN(TestStartupNotice)
#include "test_StartupNotice.moc"
