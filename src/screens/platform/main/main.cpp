#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel notice("WEXA configuration utility: the screens are not built yet.");
    notice.setMargin(24);
    notice.show();
    return QApplication::exec();
}
