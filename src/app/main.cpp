#include <QApplication>
#include <QLabel>

// Placeholder entry until the start-up sequence lands.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Gas workshop"));
    label.setObjectName(QStringLiteral("PlaceholderWindow"));
    label.resize(400, 200);
    label.show();
    return app.exec();
}
