/*
 * Swaps the shared configuration view model and supplies the support address.
 */
#include "screens/SharedObjects.h"

#include "screens/ConfigViewModel.h"

#include <utility>

namespace GlobalValues {

void KeepConfig(std::unique_ptr<ConfigViewModel> model)
{
    ConfigViewModel *const former = std::exchange(Config, model.release());
    if (Config)
        ConfigReplaced.raise(nullptr, ConfigReplacedEventArgs {});
    // The first call has no former model, and deleteLater must not be called through a null
    // pointer.
    if (!former)
        return;
    if (Config)
        former->deleteLater();
    else
        delete former;
}

QString Email()
{
    return QStringLiteral(WEXA_SUPPORT_EMAIL);
}

QString Report_email()
{
    return Email();
}

} // namespace GlobalValues
