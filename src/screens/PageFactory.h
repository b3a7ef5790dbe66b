#pragma once

#include "screens/PageObject.h"

#include <QString>
#include <memory>

// The page objects of the shell's pages, by the name of their QML page.
namespace PageFactory {

// A new page object for the page; none for a page that has no logic of its own.
std::unique_ptr<PageObject> Create(const QString &targetType);

} // namespace PageFactory
