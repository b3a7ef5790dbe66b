/*
 * Looks through the raw arguments for a help or version request, prints the answer to standard
 * output and returns an exit code. No code means that the application should go on starting. The
 * arguments are only read, so Qt can still take its own options from them afterwards.
 */
#include "screens/platform/CommandLine.h"

#include "core/Logging.h"
#include "screens/App.h"
#include "screens/SettingsFile.h"
#include "storage/DatabaseFile.h"

#include <QStandardPaths>
#include <QStringList>
#include <cstdio>

namespace CommandLine {
namespace {

QString helpText()
{
    // The raw string is printed with its line breaks and indents as they stand here. One arg()
    // call with four values fills %1 to %4 in a single pass, so a "%2" inside a path is not
    // replaced in turn. The values must stay in the order of the numbers.
    return QStringLiteral(R"(Usage: wexa-config [options]

The WEXA configuration utility: finds WEXA hull robots over Bluetooth, connects to one over its
serial link, reads and uploads its operating configuration, keeps named configurations, downloads,
saves and plots its sensor log, erases it, and updates its firmware.

Starting it:
  wexa-config     on a desktop with Bluetooth; it talks to BlueZ on the system D-Bus bus
                  (DBUS_SYSTEM_BUS_ADDRESS points it at another bus).
  scripts/run     from the source tree: installs what is missing, builds the application and
                  starts it in a simulated Bluetooth world, a mock BlueZ on a private D-Bus bus
                  whose robots are simulated WEXA robots; no adapter and no robot are needed.

What it reads and writes:
  %1
      the settings: read at start, written when the application ends (its window closed,
      SIGTERM or SIGINT) or when a robot reports a new logging frequency; only its owner may
      read it, as it holds the advanced-mode password's salted hash.
  %2
      the named operating configurations (SQLite); only its owner may read it.
  %3
      the application log, appended to.
  the downloads folder named in the settings (at first %4)
      each downloaded sensor log, as dd-MM-yyyy-HH-mm_Sensor_Data.csv.
  files picked in its dialogs
      sensor-data CSV files saved and reopened, firmware .bin files sent to the robot, copies
      of the application log.
The folder of the first three follows XDG_DATA_HOME.

Options:
  -h, --help      this text
  -v, --version   the version
Qt's own options, such as -platform offscreen, are taken as well.
)")
        .arg(SettingsFile::Path(), GlobalValues::DatabasePath(), Logging::LogFilePath(),
            QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
}

void print(const QString &text)
{
    // The converted bytes live until the end of this statement, long enough for fputs. No line end
    // is added, so each text brings its own.
    std::fputs(text.toLocal8Bit().constData(), stdout);
}

} // namespace

std::optional<int> Answer(int argc, char **argv)
{
    QStringList arguments;
    // Starts at 1 to skip the program's name.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Only whole arguments count, at any place in the line. Help is tested first, so "-v -h"
    // prints the help text and not the version.
    if (arguments.contains(QLatin1String("-h")) || arguments.contains(QLatin1String("--help"))) {
        print(helpText());
        return 0;
    }
    if (arguments.contains(QLatin1String("-v")) || arguments.contains(QLatin1String("--version"))) {
        print(QStringLiteral("wexa-config %1\n").arg(App::Version()));
        return 0;
    }
    // Unknown options end here too; they are not refused at this point.
    return std::nullopt;
}

} // namespace CommandLine
