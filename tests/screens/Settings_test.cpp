/*
 * Checks how the settings view model reads, keeps and saves its values, and how the password
 * records in its file behave. Most tests write raw text or save one view model, then construct
 * another, because construction is what reads the file. The file is positional, one value to a
 * line: downloads path, unit, delete-logs flag, an empty line, theme, advanced flag, robot
 * version, admin password, logging frequency. The log is checked as well, since a missing or
 * unreadable frequency is reported there. The closing tests use PasswordHash alone and need no
 * services.
 */
#include "ScreensFixtures.h"
#include "core/Toast.h"
#include "screens/PasswordHash.h"
#include "screens/SettingsViewModel.h"

#include <QDir>
#include <QSignalSpy>

using namespace ScreensTest;

namespace {

class SettingsTest : public ServicesFixture<> {
protected:
    // One test puts a folder where the settings file belongs, and a folder left there would make
    // later saves fail. removeRecursively works on a directory and does nothing when there is
    // none.
    void TearDown() override { QDir(SettingsFile::Path()).removeRecursively(); }

    // The parent folder is made first because QFile::open does not create folders. WriteOnly
    // truncates, so a second call replaces the earlier content. A failed ASSERT leaves only this
    // helper, not the calling test.
    static void writeSettings(const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(SettingsFile::Path()).absolutePath());
        QFile file(SettingsFile::Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // split keeps empty parts, so the empty fourth line counts, and a newline at the end of the
    // file would show up as one more, empty, line. The check is an EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    static QStringList fileLines()
    {
        QFile file(SettingsFile::Path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    }
};

TEST_F(SettingsTest, FirstStartGivesTheDefaultsLogsTheMissingFrequencyAndWritesNothing)
{
    SettingsViewModel settings;

    EXPECT_EQ(settings.DownloadsPath(), files->downloads);
    EXPECT_EQ(settings.DepthUnit(), "m");
    EXPECT_EQ(settings.SelectedUnit(), "m");
    EXPECT_FALSE(settings.DeleteLogsAuto());
    EXPECT_FALSE(settings.AdvancedConfig());
    EXPECT_EQ(settings.SelectedTheme(), "Default");
    EXPECT_EQ(settings.Last_Connnected_Robot_Version(), 93);
    EXPECT_EQ(settings.SoftwareVersionAvailable(), "123");
    // Null, not merely empty: no current version has been set yet.
    EXPECT_TRUE(settings.SoftwareVersionCurrent().isNull());
    EXPECT_FALSE(settings.UpdateAvailabel());
    EXPECT_EQ(settings.LoggingFrequency, 5);
    EXPECT_TRUE(settings.CheckAdminPassword(QStringLiteral(WEXA_INITIAL_ADMIN_PASSWORD)));
    EXPECT_FALSE(settings.CheckAdminPassword("wrong"));
    // Constructing and reading must not create the file; it appears only with SaveSettings().
    EXPECT_FALSE(QFile::exists(SettingsFile::Path()));

    const QStringList log = LogLines();
    // Guards the two index accesses below, which would be out of range on a shorter log.
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log[0], "The settings hold no logging frequency.");
    EXPECT_TRUE(log[1].startsWith("   at ")) << "a call trace: " << log[1].toStdString();
}

TEST_F(SettingsTest, TheInitialPasswordIsASaltedRecordOfTheBuildSetting)
{
    const QString initial = SettingsViewModel::InitialAdminPassword();
    EXPECT_TRUE(PasswordHash::IsRecord(initial)) << initial.toStdString();
    EXPECT_TRUE(PasswordHash::Matches(initial, QStringLiteral(WEXA_INITIAL_ADMIN_PASSWORD)));
    EXPECT_FALSE(PasswordHash::Matches(initial, QStringLiteral(WEXA_INITIAL_ADMIN_PASSWORD "x")));
    // Two hashes of one password differ by their salt, so this equality holds only if the initial
    // record is made once and then reused by each view model.
    EXPECT_EQ(SettingsViewModel().AdminPassword(), initial);
}

TEST_F(SettingsTest, SavingTheDefaultsWritesNineLinesWithTheInitialPasswordHashed)
{
    SettingsViewModel settings;
    ASSERT_TRUE(settings.SaveSettings());

    const QStringList lines = fileLines();
    ASSERT_EQ(lines.size(), 9);
    // The order is the file format: a value moved to another line would be read back as a
    // different setting. Flags are written as the words "True" and "False".
    EXPECT_EQ(lines.mid(0, 7), QStringList({ files->downloads, "m", "False", "", "Default", "False", "93" }));
    EXPECT_TRUE(PasswordHash::IsRecord(lines[7])) << lines[7].toStdString();
    EXPECT_TRUE(PasswordHash::Matches(lines[7], QStringLiteral(WEXA_INITIAL_ADMIN_PASSWORD)));
    EXPECT_EQ(lines[8], "5");

    QFile file(SettingsFile::Path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_FALSE(content.endsWith('\n'));
    EXPECT_FALSE(content.contains(WEXA_INITIAL_ADMIN_PASSWORD));
}

TEST_F(SettingsTest, ChangedValuesSurviveASaveAndAReadBack)
{
    {
        // Every value set here differs from its default (87 against 93, 20 against 5), and the
        // view model is gone before the second one is made, so what is read back can only come
        // from the file.
        SettingsViewModel settings;
        settings.setDownloadsPath("/data/robot logs");
        settings.setSelectedUnit("ft");
        settings.setDeleteLogsAuto(true);
        settings.setAdvancedConfig(true);
        settings.setSelectedTheme("High Contrast");
        settings.setLast_Connnected_Robot_Version(87);
        settings.LoggingFrequency = 20;
        ASSERT_TRUE(settings.SaveSettings());
    }
    // Taken after the first view model has logged its missing frequency, so that the comparison at
    // the end shows only what the second one adds.
    const QStringList logBefore = LogLines();
    SettingsViewModel reread;

    EXPECT_EQ(reread.DownloadsPath(), "/data/robot logs");
    EXPECT_EQ(reread.DepthUnit(), "ft");
    EXPECT_EQ(reread.SelectedUnit(), "ft");
    EXPECT_TRUE(reread.DeleteLogsAuto());
    EXPECT_TRUE(reread.AdvancedConfig());
    EXPECT_EQ(reread.SelectedTheme(), "High Contrast");
    EXPECT_EQ(reread.Last_Connnected_Robot_Version(), 87);
    EXPECT_EQ(reread.LoggingFrequency, 20);
    EXPECT_TRUE(reread.CheckAdminPassword(QStringLiteral(WEXA_INITIAL_ADMIN_PASSWORD)));
    EXPECT_EQ(LogLines(), logBefore) << "a file with a frequency logs nothing";
}

TEST_F(SettingsTest, APlainPasswordFromAnOlderFileStillWorksAndIsHashedAtTheNextSave)
{
    // The eighth line holds the password as plain text instead of a record.
    writeSettings("/dl\nm\nFalse\n\nDefault\nFalse\n93\nold secret\n5");
    SettingsViewModel settings;
    EXPECT_TRUE(settings.CheckAdminPassword("old secret"));
    EXPECT_FALSE(settings.CheckAdminPassword("old secre"));

    ASSERT_TRUE(settings.SaveSettings());
    const QString stored = fileLines().at(7);
    EXPECT_TRUE(PasswordHash::IsRecord(stored));
    // Saving also replaces the plain password in memory, so the view model and the file hold the
    // same record.
    EXPECT_EQ(settings.AdminPassword(), stored);

    SettingsViewModel reread;
    EXPECT_TRUE(reread.CheckAdminPassword("old secret"));
    EXPECT_FALSE(reread.CheckAdminPassword("Old secret"));
    ASSERT_TRUE(reread.SaveSettings());
    EXPECT_EQ(fileLines().at(7), stored) << "a stored hash is kept, not hashed again";
}

// The sentinel is no password record, yet saving must not hash it as it does other plain text, or
// the next read would no longer recognise it.
TEST_F(SettingsTest, TheNoPasswordSentinelIsKeptAsItIs)
{
    writeSettings("/dl\nm\nFalse\n\nDefault\nTrue\n93\nQJ\n5");
    SettingsViewModel settings;
    EXPECT_EQ(settings.AdminPassword(), SettingsViewModel::NoPasswordSentinel);
    ASSERT_TRUE(settings.SaveSettings());
    EXPECT_EQ(fileLines().at(7), "QJ");
}

TEST_F(SettingsTest, ReadsLeniently)
{
    struct Case {
        const char *name;
        QByteArray file;
        bool deleteLogsAuto;
        bool advancedConfig;
        int robotVersion;
        int loggingFrequency;
        QString theme;
    };
    // Each case shows one tolerance. A lone carriage return ends a line just as a newline does, so
    // "Dark\rTrue\r93" gives three values. Words that are not true or false count as false, and
    // "ninety" falls back to 93. A file of three lines leaves the rest at the defaults, hence the
    // theme "Default". A negative frequency such as " -2 " is trimmed and kept.
    const Case cases[] = {
        { "words in capitals", "/dl\nm\nTRUE\n\nDark\nFALSE\n93\npw\n5", true, false, 93, 5, "Dark" },
        { "words with spaces", "/dl\nm\n  true \n\nDark\n\tTrue\n93\npw\n5", true, true, 93, 5, "Dark" },
        { "signed numbers with spaces", "/dl\nm\nFalse\n\nDark\nFalse\n +90 \npw\n -2 ", false, false, 90, -2,
            "Dark" },
        { "carriage returns", "/dl\r\nm\r\nTrue\r\n\r\nDark\rTrue\r93\r\npw\r\n7\r\n", true, true, 93, 7,
            "Dark" },
        { "lines after the ninth", "/dl\nm\nTrue\n\nDark\nFalse\n93\npw\n8\nextra\n9", true, false, 93, 8,
            "Dark" },
        { "values that do not read", "/dl\nm\nyes\n\nDark\n1\nninety\npw\n5", false, false, 93, 5, "Dark" },
        { "a short file", "/dl\nm\nTrue", true, false, 93, 5, "Default" },
        { "a byte-order mark", "\xEF\xBB\xBF/dl\nm\nTrue\n\nDark\nFalse\n93\npw\n5", true, false, 93, 5,
            "Dark" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings(c.file);
        SettingsViewModel settings;
        EXPECT_EQ(settings.DownloadsPath(), "/dl");
        EXPECT_EQ(settings.DeleteLogsAuto(), c.deleteLogsAuto);
        EXPECT_EQ(settings.AdvancedConfig(), c.advancedConfig);
        EXPECT_EQ(settings.Last_Connnected_Robot_Version(), c.robotVersion);
        EXPECT_EQ(settings.LoggingFrequency, c.loggingFrequency);
        EXPECT_EQ(settings.SelectedTheme(), c.theme);
    }
}

TEST_F(SettingsTest, AnEightLineFileLogsTheFallbackAndIsSavedWithNineLines)
{
    writeSettings("/dl\ncm\nFalse\n\nDark\nFalse\n80\npw");
    SettingsViewModel settings;
    EXPECT_EQ(settings.LoggingFrequency, 5);
    EXPECT_EQ(LogLines().at(0), "The settings hold no logging frequency.");

    // Clears the log of the first half, so that index 0 below is the message about "five".
    RemoveUserFiles();
    writeSettings("/dl\ncm\nFalse\n\nDark\nFalse\n80\npw\nfive");
    SettingsViewModel badFrequency;
    EXPECT_EQ(badFrequency.LoggingFrequency, 5);
    EXPECT_EQ(LogLines().at(0), "The logging frequency in the settings is not a whole number.");
    ASSERT_TRUE(badFrequency.SaveSettings());
    EXPECT_EQ(fileLines().size(), 9);
    // The fallback is what gets saved, so the unreadable "five" is gone from the file.
    EXPECT_EQ(fileLines().at(8), "5");
}

TEST_F(SettingsTest, AFailedSaveIsLoggedAndShownAndKeepsTheValues)
{
    SettingsViewModel settings;
    settings.setSelectedTheme("Dark");
    // A folder where the file should be: nothing can replace it.
    ASSERT_TRUE(QDir().mkpath(SettingsFile::Path()));

    EXPECT_FALSE(settings.SaveSettings());
    EXPECT_EQ(settings.SelectedTheme(), "Dark");
    EXPECT_TRUE(LogLines().filter("Settings not saved: ").size() == 1) << LogLines().join('|').toStdString();
    // The recorded toast is the colour, a colon and the text, so this also pins the failure
    // colour.
    EXPECT_EQ(dialogs->toasts(), QStringList({ Toast::FailColor + ": Settings could not be saved" }));
}

TEST_F(SettingsTest, TheUnitSelectionAlsoSetsTheDepthUnitAndAnnouncesOnlyItself)
{
    SettingsViewModel settings;
    QSignalSpy changes(&settings, &BaseViewModel::PropertyChanged);
    settings.setSelectedUnit("inch");
    EXPECT_EQ(settings.DepthUnit(), "inch");
    ASSERT_EQ(changes.size(), 1);
    // The second signal argument is the property name. The depth unit changes without a signal of
    // its own, so a listener has to take it from the change of SelectedUnit.
    EXPECT_EQ(changes[0][1].toString(), "SelectedUnit");
}

// Callers may alter the list they receive; the next read must still offer the full choice.
TEST_F(SettingsTest, TheChoiceListsAreFreshAtEachRead)
{
    SettingsViewModel settings;
    QStringList units = settings.AvailableUnits();
    units.clear();
    EXPECT_EQ(settings.AvailableUnits(), QStringList({ "m", "ft", "inch", "cm" }));
    QStringList themes = settings.AvailableThemes();
    themes[0] = "Changed";
    EXPECT_EQ(settings.AvailableThemes(), QStringList({ "Default", "Dark", "High Contrast" }));
}

TEST_F(SettingsTest, AnUpdateIsAvailableOnlyWhenBothVersionsAreTheSameText)
{
    SettingsViewModel settings;
    settings.setSoftwareVersionCurrent("122");
    EXPECT_FALSE(settings.UpdateAvailabel());
    settings.setSoftwareVersionCurrent("123");
    EXPECT_TRUE(settings.UpdateAvailabel());
}

TEST(PasswordHash, RecordsAreSaltedAndOnlyTheRightPasswordMatches)
{
    const QString first = PasswordHash::Create("secret");
    const QString second = PasswordHash::Create("secret");
    EXPECT_NE(first, second);
    // The iteration count is stored in the record itself, right after the scheme name.
    EXPECT_TRUE(first.startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(PasswordHash::Iterations)));
    EXPECT_TRUE(PasswordHash::Matches(first, "secret"));
    EXPECT_TRUE(PasswordHash::Matches(second, "secret"));
    EXPECT_FALSE(PasswordHash::Matches(first, "Secret"));
    EXPECT_FALSE(PasswordHash::Matches(first, ""));
    EXPECT_TRUE(PasswordHash::Matches(PasswordHash::Create(""), ""));
}

TEST(PasswordHash, MalformedRecordsMatchNothing)
{
    const QString good = PasswordHash::Create("secret");
    const QStringList fields = good.split('$');
    // A record has four fields separated by "$". The cases break them in turn: nothing after the
    // scheme, a count of zero, a count too large for 32 bits, an unreadable third field, a
    // replaced fourth field, and a fifth field too many.
    const QString malformed[] = {
        "pbkdf2-sha256$",
        "pbkdf2-sha256$0$" + fields[2] + "$" + fields[3],
        "pbkdf2-sha256$99999999999$" + fields[2] + "$" + fields[3],
        "pbkdf2-sha256$1000$!!$" + fields[3],
        "pbkdf2-sha256$1000$" + fields[2] + "$c2hvcnQ=",
        good + "$extra",
    };
    for (const QString &record : malformed) {
        // The prefix alone makes a text a record. A damaged one is therefore not taken for a plain
        // password, which would let its own text match, as the last check rules out.
        EXPECT_TRUE(PasswordHash::IsRecord(record)) << record.toStdString();
        EXPECT_FALSE(PasswordHash::Matches(record, "secret")) << record.toStdString();
        EXPECT_FALSE(PasswordHash::Matches(record, record)) << record.toStdString();
    }
}

} // namespace
