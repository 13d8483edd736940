// The Zahlora desktop program.

#include "LottoZahlen.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tessmar"));
    QApplication::setApplicationName(QStringLiteral("Zahlora"));

    StartOptions options;
    options.arguments = QApplication::arguments().mid(1);
    LottoZahlen window(options);
    window.show();
    return app.exec();
}
