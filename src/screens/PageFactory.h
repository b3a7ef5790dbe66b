#pragma once

#include "screens/PageObject.h"

#include <QString>
#include <functional>
#include <memory>

// The page objects of the shell's pages, by the name of their QML page.
namespace PageFactory {

// A new page object for the page; none for a page that has no logic of its own.
std::unique_ptr<PageObject> Create(const QString &targetType);

// Adds a page that is not in the table, such as one a test shows; a name in the table keeps its page.
void Add(const QString &targetType, std::function<std::unique_ptr<PageObject>()> create);

} // namespace PageFactory
