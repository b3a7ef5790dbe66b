/*
 * Builds the menu entries and swaps them into the list the view is bound to. Each rebuild creates
 * new entry objects, so pointers to earlier entries must not be kept.
 */
#include "screens/MasterPage.h"

#include "screens/MasterPageItem.h"
#include "screens/SettingsViewModel.h"
#include "screens/SharedObjects.h"

namespace Pages {

MasterPage::MasterPage(QObject *parent)
    : QObject(parent)
{
    ShowAdvancedMenu(GlobalValues::Settings->AdvancedConfig());
}

void MasterPage::ShowAdvancedMenu(bool show)
{
    // Empties the list first, so a rebuild emits ListViewChanged twice.
    setItems({});
    const auto entry = [this](const char *icon, const char *title, bool visible, const char *targetType) {
        return new MasterPageItem(QStringLiteral("qrc:/Wexa/assets/%1").arg(QLatin1String(icon)),
            QString::fromLatin1(title), visible, QString::fromLatin1(targetType), this);
    };
    QList<QObject *> entries { entry("BT.png", "Connect", true, "ConnectPage"),
        entry("Evaluate.png", "Evaluate", true, "DiagnosticsPage"),
        entry("Settings.png", "Settings", true, "SettingsPage") };
    // Index 1 puts Configure between Connect and Evaluate.
    if (show)
        entries.insert(1, entry("Configure.png", "Configure", false, "ConfigurePage"));
    setItems(entries);
}

void MasterPage::setItems(QList<QObject *> entries)
{
    // Swapped before the signal, so listeners read the new list while the old entries are still
    // alive.
    const QList<QObject *> dropped = std::exchange(m_ListView, std::move(entries));
    emit ListViewChanged();
    // Later: the list view may still be handling the change.
    for (QObject *item : dropped)
        item->deleteLater();
}

} // namespace Pages
