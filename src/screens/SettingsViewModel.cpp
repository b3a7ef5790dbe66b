/*
 * Loads the user's settings from a file of one value per line and writes them back in the same
 * order. The constructor takes each value by its position, with a default where the file is short,
 * and the single process-wide instance then holds them in memory. Saving gathers the current
 * properties again, so a setter alone changes nothing on disk.
 */
#include "screens/SettingsViewModel.h"

#include "core/Logging.h"
#include "core/ServiceRegistry.h"
#include "core/Toast.h"
#include "screens/Failures.h"
#include "screens/PasswordHash.h"
#include "screens/RobotSettings.h"
#include "screens/SettingsFile.h"
#include "screens/Themes.h"
#include "storage/IFileHandling.h"

namespace {

// Line numbers of the settings file, from 0.
enum Line : qsizetype {
    // Positions run from 0 here to 8 for LoggingFrequencyLine. SaveSettings and defaults() list
    // their values in this same order, so a change to one must be made in all three.
    DownloadsPathLine,
    DepthUnitLine,
    DeleteLogsAutoLine,
    SoftwareVersionCurrentLine,
    SelectedThemeLine,
    AdvancedConfigLine,
    RobotVersionLine,
    AdminPasswordLine,
    LoggingFrequencyLine,
};

} // namespace

SettingsViewModel &SettingsViewModel::Instance()
{
    // Built by the first call, so the IFileHandling service that defaults() asks for must be
    // registered before then.
    static SettingsViewModel instance;
    return instance;
}

SettingsViewModel::SettingsViewModel()
{
    const QStringList lines = ReadSettings();
    // Lines a short file lacks take their defaults; so do values that do not read.
    const auto line
        = [&](qsizetype number) { return number < lines.size() ? lines[number] : defaults().at(number); };
    // Text that does not read as a boolean becomes false here, without consulting defaults().
    const auto boolean
        = [&](qsizetype number) { return SettingsFile::ReadBoolean(line(number)).value_or(false); };

    setDownloadsPath(line(DownloadsPathLine));
    setDepthUnit(line(DepthUnitLine));
    setDeleteLogsAuto(boolean(DeleteLogsAutoLine));
    setAdvancedConfig(boolean(AdvancedConfigLine));
    setSoftwareVersionAvailable(GetLatestVersion());
    // Runs after setDepthUnit, because it copies the depth unit just loaded into the selection.
    setSelectedUnit(DepthUnit());
    setSelectedTheme(line(SelectedThemeLine));
    setLast_Connnected_Robot_Version(
        SettingsFile::ReadWholeNumber(line(RobotVersionLine)).value_or(RobotSettings::LATEST_FW_VERSION));
    setAdminPassword(line(AdminPasswordLine));

    // defaults() has eight entries, so index 8 lies past its end and this value is bounds-checked
    // here instead of going through line(). With a missing file lines.size() is 8, the test 8 < 8
    // fails, and the frequency becomes 5.
    const std::optional<int32_t> frequency = LoggingFrequencyLine < lines.size()
        ? SettingsFile::ReadWholeNumber(lines[LoggingFrequencyLine])
        : std::nullopt;
    if (frequency) {
        LoggingFrequency = *frequency;
    } else {
        Logging::WriteToLogs(LoggingFrequencyLine < lines.size()
                ? QStringLiteral("The logging frequency in the settings is not a whole number.")
                : QStringLiteral("The settings hold no logging frequency."));
        Logging::WriteToLogs(Failures::CallTrace());
        LoggingFrequency = 5;
    }
}

QString SettingsViewModel::InitialAdminPassword()
{
    return QStringLiteral(WEXA_INITIAL_ADMIN_PASSWORD_RECORD);
}

QStringList SettingsViewModel::defaults()
{
    return { ServiceRegistry::Get<IFileHandling>().GetDownloadsPath(), QStringLiteral("m"),
        QStringLiteral("false"), SoftwareVersionCurrent(), QStringLiteral("Default"), QStringLiteral("false"),
        QString::number(RobotSettings::LATEST_FW_VERSION), InitialAdminPassword() };
}

QStringList SettingsViewModel::ReadSettings()
{
    if (std::optional<QStringList> lines = SettingsFile::Read())
        return *lines;
    return defaults();
}

bool SettingsViewModel::SaveSettings()
{
    try {
        // Only a plain password is hashed. The sentinel must stay as it is to keep asking for
        // none, and hashing a record again would make the real password stop matching.
        if (AdminPassword() != NoPasswordSentinel && !PasswordHash::IsRecord(AdminPassword()))
            setAdminPassword(PasswordHash::Create(AdminPassword()));
        const QString failure = SettingsFile::Write({ DownloadsPath(), DepthUnit(),
            SettingsFile::WriteBoolean(DeleteLogsAuto()), SoftwareVersionCurrent(), SelectedTheme(),
            SettingsFile::WriteBoolean(AdvancedConfig()), QString::number(Last_Connnected_Robot_Version()),
            AdminPassword(), QString::number(LoggingFrequency) });
        if (failure.isEmpty())
            return true;
        Logging::WriteToLogs(QStringLiteral("Settings not saved: ") + failure);
    } catch (const std::exception &error) {
        Logging::WriteToLogs(QStringLiteral("Settings not saved: ") + QString::fromUtf8(error.what()));
    }
    Toast::ShowToast(QStringLiteral("failure"), QStringLiteral("Settings could not be saved"));
    return false;
}

std::unique_ptr<Theme> SettingsViewModel::GetThemeFromString(const QString &ThemeName)
{
    if (ThemeName == QLatin1String("Default"))
        return std::make_unique<DefaultTheme>();
    if (ThemeName == QLatin1String("Dark"))
        return std::make_unique<DarkBackgroundTheme>();
    if (ThemeName == QLatin1String("High Contrast"))
        return std::make_unique<HighContrastTheme>();
    return nullptr;
}

bool SettingsViewModel::CheckAdminPassword(const QString &typed) const
{
    return PasswordHash::Matches(AdminPassword(), typed);
}

QStringList SettingsViewModel::AvailableUnits() const
{
    return { QStringLiteral("m"), QStringLiteral("ft"), QStringLiteral("inch"), QStringLiteral("cm") };
}

QStringList SettingsViewModel::AvailableThemes() const
{
    // Each name must also be handled in GetThemeFromString, or looking it up yields a null theme.
    return { QStringLiteral("Default"), QStringLiteral("Dark"), QStringLiteral("High Contrast") };
}

void SettingsViewModel::setSelectedUnit(const QString &value)
{
    // Assigned before the announcement, so a handler of SelectedUnitChanged already reads the new
    // DepthUnit().
    m_DepthUnit = value;
    SetProperty(m_SelectedUnit, value, QStringLiteral("SelectedUnit"));
}
