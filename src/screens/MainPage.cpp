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
    std::unique_ptr<PageObject> former = std::exchange(current, PageFactory::Create(targetType));
    if (former)
        former->OnDisappearing();
    emit detailRequested(targetType, current.get());
    // Released after the former QML page was dropped, so that page goes first, never bound to nothing.
    if (former)
        former.release()->deleteLater();
    if (current)
        current->OnAppearing();
}

} // namespace Pages
