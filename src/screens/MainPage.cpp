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
    Replace(targetType, PageFactory::Create(targetType));
}

void MainPage::Replace(const QString &targetType, std::unique_ptr<PageObject> page)
{
    std::unique_ptr<PageObject> former = std::exchange(current, std::move(page));
    if (former)
        former->OnDisappearing();
    emit detailRequested(targetType, current.get());
    // After the signal: the former QML page is queued for deletion first, so its bindings never see
    // their page object gone.
    if (former)
        former.release()->deleteLater();
    if (current)
        current->OnAppearing();
}

} // namespace Pages
