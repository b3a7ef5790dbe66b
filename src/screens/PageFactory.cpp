/*
 * Looks a page name up in a fixed table of makers and runs the one it finds, so two calls with the
 * same name give two separate objects, each owned by its caller.
 */
#include "screens/PageFactory.h"

#include "screens/ConfigurePage.h"
#include "screens/ConnectPage.h"
#include "screens/DiagnosticsPage.h"
#include "screens/SettingsPage.h"

#include <functional>
#include <map>

namespace PageFactory {
namespace {

using Creator = std::function<std::unique_ptr<PageObject>()>;

template <class Page> Creator creator()
{
    return [] { return std::make_unique<Page>(); };
}

const std::map<QString, Creator> &creators()
{
    // Built once, on the first call. The lookup is exact and case-sensitive: "connectpage" finds
    // nothing and gets a null result.
    static const std::map<QString, Creator> table {
        { QStringLiteral("ConfigurePage"), creator<Pages::ConfigurePage>() },
        { QStringLiteral("DiagnosticsPage"), creator<Pages::DiagnosticsPage>() },
        { QStringLiteral("SettingsPage"), creator<Pages::SettingsPage>() },
        { QStringLiteral("ConnectPage"), creator<Pages::ConnectPage>() },
    };
    return table;
}

} // namespace

std::unique_ptr<PageObject> Create(const QString &targetType)
{
    if (const auto found = creators().find(targetType); found != creators().end())
        return found->second();
    return nullptr;
}

} // namespace PageFactory
