/*
 * Creates page objects by looking a page name up in two maps of creators: a fixed table, and one
 * that Add fills at run time. Create searches the fixed table first and returns null when neither
 * map has the name. Each map is a static inside its function, built on first use.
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
    static const std::map<QString, Creator> table {
        { QStringLiteral("ConfigurePage"), creator<Pages::ConfigurePage>() },
        { QStringLiteral("DiagnosticsPage"), creator<Pages::DiagnosticsPage>() },
        { QStringLiteral("SettingsPage"), creator<Pages::SettingsPage>() },
        { QStringLiteral("ConnectPage"), creator<Pages::ConnectPage>() },
    };
    return table;
}

std::map<QString, Creator> &added()
{
    static std::map<QString, Creator> table;
    return table;
}

} // namespace

std::unique_ptr<PageObject> Create(const QString &targetType)
{
    // as_const gives both pointers the same type, which the braced list needs.
    for (const auto *table : { &creators(), &std::as_const(added()) })
        if (const auto found = table->find(targetType); found != table->end())
            return found->second();
    return nullptr;
}

void Add(const QString &targetType, Creator create)
{
    // Adding a name again replaces its earlier creator.
    added()[targetType] = std::move(create);
}

} // namespace PageFactory
