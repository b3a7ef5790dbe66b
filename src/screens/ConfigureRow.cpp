#include "screens/ConfigureRow.h"

#include <utility>

ConfigureRow::ConfigureRow(
    QString label, QString propertyName, std::function<void(const QString &)> onEdited, QObject *parent)
    : QObject(parent)
    , label(std::move(label))
    , propertyName(std::move(propertyName))
    , onEdited(std::move(onEdited))
{
}

void ConfigureRow::SetEntryText(const QString &text)
{
    // The entry echoes every text it is shown; only a different one comes from the user.
    if (text == entryText)
        return;
    entryText = text;
    emit EntryTextChanged();
    onEdited(text);
}

void ConfigureRow::ShowCurrent(const QString &text)
{
    currentText = text;
    emit CurrentTextChanged();
}

void ConfigureRow::ShowEntry(const QString &text)
{
    entryText = text;
    emit EntryTextChanged();
}

void ConfigureRow::SetFailing(bool bad)
{
    failing = bad;
    emit FailingChanged();
}
