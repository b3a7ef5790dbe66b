/*
 * Maps a kind text to a background colour and passes the toast to the registered IDialogs service.
 */
#include "core/Toast.h"

#include "core/IDialogs.h"
#include "core/ServiceRegistry.h"

#include <QLocale>

QString Toast::ColorForKind(const QString &Type)
{
    const QString kind = QLocale().toLower(Type);
    if (kind == QLatin1String("success"))
        return SuccessColor;
    if (kind == QLatin1String("failure"))
        return FailColor;
    if (kind == QLatin1String("warning"))
        return WarningColor;
    return InfoColor;
}

void Toast::ShowToast(const QString &Type, const QString &Msg)
{
    // Get throws std::logic_error if no IDialogs was registered beforehand.
    ServiceRegistry::Get<IDialogs>().ShowToast(Msg, { ColorForKind(Type), TextColor, Duration });
}
