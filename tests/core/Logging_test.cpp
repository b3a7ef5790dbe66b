/*
 * Exercises the log through its real file: tests write with WriteToLogs, then read the bytes back
 * and compare the stamp, tab, text and line ending. The fixture deletes the file before each test,
 * so line counts start from zero. These tests share one path and also remove or replace its
 * folder, so they must not run at the same time as each other.
 */
#include "core/Logging.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

class LoggingTest : public testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(Logging::LogFilePath());
        before = QDateTime::currentDateTime();
    }

    static QByteArray logBytes()
    {
        // A file that is missing or cannot be opened reads as empty, so the checks on the content
        // then fail.
        QFile file(Logging::LogFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The time stamp of an entry written between SetUp and now, with its tab.
    QStringList possibleStamps() const
    {
        // Formatting the text "x" and chopping two characters removes the "x" and the added line
        // feed, leaving the stamp and its tab.
        QStringList stamps;
        // Starting at the whole second keeps a later second from being missed: from 00.900 to
        // 01.100, steps from 00.900 would stop before second 01, while steps from 00.000 include
        // it.
        for (QDateTime time = before.addMSecs(-before.time().msec()); time <= QDateTime::currentDateTime();
             time = time.addSecs(1))
            stamps << Logging::FormatEntry(time, "x").chopped(2);
        return stamps;
    }

    QDateTime before;
};

} // namespace

TEST_F(LoggingTest, EachCallAppendsOneTimeStampedEntry)
{
    Logging::WriteToLogs("first");
    Logging::WriteToLogs("second");
    const QStringList lines = QString::fromUtf8(logBytes()).split('\n');
    // Two entries that each end in a line feed split into three parts, the last one empty.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2], "");
    const QStringList stamps = possibleStamps();
    for (const auto &[line, text] : { std::pair { lines[0], "first" }, std::pair { lines[1], "second" } }) {
        const QString stamp = line.section('\t', 0, 0);
        EXPECT_TRUE(stamps.contains(stamp + '\t')) << line.toStdString();
        EXPECT_EQ(line.section('\t', 1), text);
    }
}

TEST_F(LoggingTest, TimeStampIsTheFullDateAndLongTime)
{
    // This date is a Tuesday in March, hence day 2 and month 3 below. Names come from the system
    // locale, so the test does not depend on its language.
    const QDateTime time(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QString entry = Logging::FormatEntry(time, "text");
    const QString stamp = entry.section('\t', 0, 0);
    const QLocale locale = QLocale::system();
    EXPECT_TRUE(stamp.contains(locale.dayName(2, QLocale::LongFormat))) << stamp.toStdString();
    EXPECT_TRUE(stamp.contains(locale.monthName(3, QLocale::LongFormat))) << stamp.toStdString();
    EXPECT_TRUE(stamp.contains("2024")) << stamp.toStdString();
    // Only minutes and seconds are matched, with any non-digit between them, because the hour may
    // appear as 14 or 2 depending on the locale.
    EXPECT_TRUE(stamp.contains(QRegularExpression("07\\D09"))) << stamp.toStdString();
    EXPECT_FALSE(stamp.contains(time.timeZoneAbbreviation())) << stamp.toStdString();
    EXPECT_EQ(entry, stamp + "\ttext\n");
}

TEST_F(LoggingTest, LineFeedIsAddedOnlyWhenTheTextDoesNotEndWithOne)
{
    const struct {
        const char *text;
        const char *written;
    } cases[] = {
        { "", "\n" },
        { "done\n", "done\n" },
        { "done\r\n", "done\r\n" },
        { "first\nsecond", "first\nsecond\n" },
        { "\n\nstarted", "\n\nstarted\n" },
        { "Tiefe \u2265 20 m", "Tiefe \u2265 20 m\n" },
    };
    // The file is removed for each case, so the first tab always belongs to the entry under test.
    // Everything after that tab must equal the expected bytes, including "\r\n", which already
    // ends in a line feed and gets no second one.
    for (const auto &c : cases) {
        QFile::remove(Logging::LogFilePath());
        Logging::WriteToLogs(QString::fromUtf8(c.text));
        const QByteArray bytes = logBytes();
        const qsizetype tab = bytes.indexOf('\t');
        ASSERT_GT(tab, 0) << c.text;
        EXPECT_FALSE(bytes.first(tab).contains('\n')) << c.text;
        EXPECT_EQ(bytes.sliced(tab + 1), QByteArray(c.written)) << c.text;
    }
}

TEST_F(LoggingTest, MissingFolderAndFileAreCreated)
{
    const QString folder = QFileInfo(Logging::LogFilePath()).absolutePath();
    // Removes the folder with everything in it, so the next write has to create both the folder
    // and the file.
    QDir(folder).removeRecursively();
    Logging::WriteToLogs("created");
    EXPECT_TRUE(logBytes().endsWith("\tcreated\n"));
}

TEST_F(LoggingTest, AppendsFromSeveralThreadsNeverInterleave)
{
    constexpr int threads = 8;
    constexpr int entries = 200;
    // Long entries make it more likely that a write split between threads would show.
    const QString padding(300, 'x');
    std::vector<std::thread> writers;
    writers.reserve(threads);
    // t is captured by value because the loop goes on changing it; padding can be a reference
    // because the threads are joined before it goes out of scope.
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([t, &padding] {
            for (int e = 0; e < entries; ++e)
                Logging::WriteToLogs(QStringLiteral("thread %1 entry %2 %3").arg(t).arg(e).arg(padding));
        });
    for (std::thread &writer : writers)
        writer.join();

    // The anchors and the exact run of 300 characters reject a line that was cut short or mixed
    // with another.
    const QRegularExpression entry("^[^\t\n]+\tthread (\\d+) entry (\\d+) x{300}$");
    QStringList lines = QString::fromUtf8(logBytes()).split('\n');
    ASSERT_EQ(lines.takeLast(), "");
    ASSERT_EQ(lines.size(), threads * entries);
    QSet<QString> seen;
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = entry.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.left(80).toStdString();
        seen.insert(match.captured(1) + '/' + match.captured(2));
    }
    // The line count alone would accept a duplicate in place of a lost entry; 8 times 200 distinct
    // pairs proves that all 1600 arrived.
    EXPECT_EQ(seen.size(), threads * entries);
}

TEST_F(LoggingTest, FailingAppendNeverReachesTheCaller)
{
    const QString path = Logging::LogFilePath();
    const QString folder = QFileInfo(path).absolutePath();
    // The log path is a folder; then the log's folder is a file. Neither can take an entry, even
    // for root.
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_NO_THROW(Logging::WriteToLogs("lost"));
    EXPECT_TRUE(QFileInfo(path).isDir());
    ASSERT_TRUE(QDir(folder).removeRecursively());

    // An ordinary file now occupies the folder's path, so the folder cannot be created.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_NO_THROW(Logging::WriteToLogs("lost"));
    EXPECT_TRUE(QFileInfo(folder).isFile());
    ASSERT_TRUE(QFile::remove(folder));

    // With the obstacle gone, the next entry must be written, which shows that earlier failures do
    // not disable logging.
    Logging::WriteToLogs("kept");
    EXPECT_TRUE(logBytes().endsWith("\tkept\n"));
}
