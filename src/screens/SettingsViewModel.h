#pragma once

#include "screens/BaseViewModel.h"

#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <memory>

class Theme;

// The user's settings, read from the settings file when first used and written back on request.
// One instance for the process; the screens bind to its properties.
class SettingsViewModel : public BaseViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the settings are one object for the process")
    // The stored form of the advanced-mode password: a hash record, the sentinel "QJ" that asks for no
    // password, or a password from an older file that the next save turns into a record.
    Q_PROPERTY(QString AdminPassword READ AdminPassword WRITE setAdminPassword NOTIFY AdminPasswordChanged)
    Q_PROPERTY(QString DownloadsPath READ DownloadsPath WRITE setDownloadsPath NOTIFY DownloadsPathChanged)
    Q_PROPERTY(QString DepthUnit READ DepthUnit WRITE setDepthUnit NOTIFY DepthUnitChanged)
    Q_PROPERTY(bool DeleteLogsAuto READ DeleteLogsAuto WRITE setDeleteLogsAuto NOTIFY DeleteLogsAutoChanged)
    Q_PROPERTY(bool AdvancedConfig READ AdvancedConfig WRITE setAdvancedConfig NOTIFY AdvancedConfigChanged)
    Q_PROPERTY(QString SoftwareVersionAvailable READ SoftwareVersionAvailable WRITE
            setSoftwareVersionAvailable NOTIFY SoftwareVersionAvailableChanged)
    Q_PROPERTY(QString SoftwareVersionCurrent READ SoftwareVersionCurrent WRITE setSoftwareVersionCurrent
            NOTIFY SoftwareVersionCurrentChanged)
    Q_PROPERTY(bool UpdateAvailabel READ UpdateAvailabel)
    Q_PROPERTY(QStringList AvailableUnits READ AvailableUnits CONSTANT)
    Q_PROPERTY(QStringList AvailableThemes READ AvailableThemes CONSTANT)
    Q_PROPERTY(QString SelectedUnit READ SelectedUnit WRITE setSelectedUnit NOTIFY SelectedUnitChanged)
    Q_PROPERTY(QString SelectedTheme READ SelectedTheme WRITE setSelectedTheme NOTIFY SelectedThemeChanged)
    Q_PROPERTY(int Last_Connnected_Robot_Version READ Last_Connnected_Robot_Version WRITE
            setLast_Connnected_Robot_Version NOTIFY Last_Connnected_Robot_VersionChanged)

public:
    // The stored password that asks for none.
    static inline const QString NoPasswordSentinel = QStringLiteral("QJ");

    // The salted record of the advanced-mode password that holds until the user's settings hold one; a
    // build setting.
    static QString InitialAdminPassword();

    // The process's instance, read from the settings file at the first call.
    static SettingsViewModel &Instance();

    // Reads the settings file; the application uses Instance().
    SettingsViewModel();

    // The file's lines, or the eight defaults when it is missing or unreadable.
    QStringList ReadSettings();
    // Writes the nine values; a failure is logged and shown, and the values in memory stay.
    bool SaveSettings();
    static QString GetLatestVersion() { return QStringLiteral("123"); }
    // The theme of that name, or none; the names are compared exactly.
    static std::unique_ptr<Theme> GetThemeFromString(const QString &ThemeName);

    // Whether typed is the advanced-mode password; takes the same time for every wrong guess.
    Q_INVOKABLE bool CheckAdminPassword(const QString &typed) const;

    QString AdminPassword() const { return m_AdminPassword; }
    void setAdminPassword(const QString &value)
    {
        SetProperty(m_AdminPassword, value, QStringLiteral("AdminPassword"));
    }
    QString DownloadsPath() const { return m_DownloadsPath; }
    void setDownloadsPath(const QString &value)
    {
        SetProperty(m_DownloadsPath, value, QStringLiteral("DownloadsPath"));
    }
    QString DepthUnit() const { return m_DepthUnit; }
    void setDepthUnit(const QString &value) { SetProperty(m_DepthUnit, value, QStringLiteral("DepthUnit")); }
    bool DeleteLogsAuto() const { return m_DeleteLogsAuto; }
    void setDeleteLogsAuto(bool value)
    {
        SetProperty(m_DeleteLogsAuto, value, QStringLiteral("DeleteLogsAuto"));
    }
    bool AdvancedConfig() const { return m_AdvancedConfig; }
    void setAdvancedConfig(bool value)
    {
        SetProperty(m_AdvancedConfig, value, QStringLiteral("AdvancedConfig"));
    }
    QString SoftwareVersionAvailable() const { return m_SoftwareVersionAvailable; }
    void setSoftwareVersionAvailable(const QString &value)
    {
        SetProperty(m_SoftwareVersionAvailable, value, QStringLiteral("SoftwareVersionAvailable"));
    }
    QString SoftwareVersionCurrent() const { return m_SoftwareVersionCurrent; }
    void setSoftwareVersionCurrent(const QString &value)
    {
        SetProperty(m_SoftwareVersionCurrent, value, QStringLiteral("SoftwareVersionCurrent"));
    }
    // True when the two versions are the same text; false while the current one is unset.
    bool UpdateAvailabel() const
    {
        return !m_SoftwareVersionCurrent.isNull() && m_SoftwareVersionAvailable == m_SoftwareVersionCurrent;
    }
    QStringList AvailableUnits() const;
    QStringList AvailableThemes() const;
    QString SelectedUnit() const { return m_SelectedUnit; }
    // Also the depth unit; only "SelectedUnit" is announced.
    void setSelectedUnit(const QString &value);
    QString SelectedTheme() const { return m_SelectedTheme; }
    void setSelectedTheme(const QString &value)
    {
        SetProperty(m_SelectedTheme, value, QStringLiteral("SelectedTheme"));
    }
    int32_t Last_Connnected_Robot_Version() const { return m_Last_Connnected_Robot_Version; }
    void setLast_Connnected_Robot_Version(int32_t value)
    {
        SetProperty(m_Last_Connnected_Robot_Version, value, QStringLiteral("Last_Connnected_Robot_Version"));
    }
    // Set by the connect page from the robot; announces nothing.
    int32_t LoggingFrequency = 5;

signals:
    void AdminPasswordChanged();
    void DownloadsPathChanged();
    void DepthUnitChanged();
    void DeleteLogsAutoChanged();
    void AdvancedConfigChanged();
    void SoftwareVersionAvailableChanged();
    void SoftwareVersionCurrentChanged();
    void SelectedUnitChanged();
    void SelectedThemeChanged();
    void Last_Connnected_Robot_VersionChanged();

private:
    QStringList defaults();

    QString m_AdminPassword;
    QString m_DownloadsPath;
    QString m_DepthUnit;
    bool m_DeleteLogsAuto = false;
    bool m_AdvancedConfig = false;
    QString m_SoftwareVersionAvailable;
    QString m_SoftwareVersionCurrent;
    QString m_SelectedUnit;
    QString m_SelectedTheme;
    int32_t m_Last_Connnected_Robot_Version = 0;
};
