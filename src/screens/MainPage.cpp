#include "screens/MainPage.h"

#include "screens/MasterPageItem.h"
#include "screens/PageFactory.h"

namespace Pages {

MainPage::MainPage(QObject *parent)
    : QObject(parent)
{
}

MainPage::~MainPage()
{
    if (current)
        current->OnDisappearing();
}

void MainPage::OnItemSelected(QObject *item)
{
    if (const auto *entry = qobject_cast<MasterPageItem *>(item))
        Show(entry->TargetType());
}

void MainPage::Show(const QString &targetType)
{
    std::unique_ptr<PageObject> next = PageFactory::Create(targetType);
    if (current) {
        current->OnDisappearing();
        current.release()->deleteLater();
    }
    current = std::move(next);
    emit detailRequested(targetType, current.get());
    if (current)
        current->OnAppearing();
}

} // namespace Pages
