#include "formats/ConvertCommand.h"

#include <QApplication>
#include <QMainWindow>

#include <string_view>

int main(int argc, char **argv)
{
    if (argc > 1 && std::string_view(argv[1]) == "--convert") return ov::formats::RunConvertCommand(argc, argv);
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Orvisto 5.0"));
    w.show();
    return app.exec();
}
