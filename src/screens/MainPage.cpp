#include "screens/MainPage.h"

#include "screens/MasterPageItem.h"

namespace Pages {

void MainPage::OnItemSelected(QObject *item)
{
    if (const auto *entry = qobject_cast<MasterPageItem *>(item))
        emit detailRequested(entry->TargetType());
}

} // namespace Pages
