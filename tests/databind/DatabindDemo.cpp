/*
 * Builds the demonstration window: a 3D view over a 12-by-11 matrix whose axes are two signed
 * 2-byte breakpoint vectors, plus a label for engine speed and a label for the map's last error.
 * The constructor only configures objects. open() loads the protocol library, attaches every data
 * object to the connection, and binds the view and the refreshed speed packet. closeEvent undoes
 * this in reverse order.
 */
#include "DatabindDemo.h"

#include <QCloseEvent>
#include <QVBoxLayout>

DatabindDemo::DatabindDemo(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DatabindDemo"));
    setWindowTitle(QStringLiteral("K map (component library demonstration)"));
    auto *layout = new QVBoxLayout(this);
    view = new TVyd3DMap(this);
    view->setMinimumSize(640, 420);
    rpmLabel = new QLabel(this);
    rpmLabel->setObjectName(QStringLiteral("LabelGiri"));
    statusLabel = new QLabel(QStringLiteral("No error"), this);
    statusLabel->setObjectName(QStringLiteral("LabelStato"));
    layout->addWidget(view, 1);
    layout->addWidget(rpmLabel);
    layout->addWidget(statusLabel);

    // The K map: 12 rpm columns; the 11 rows that the 11 time breakpoints span.
    map.SetColCount(12);
    map.SetRowCount(11);
    // Both breakpoint vectors hold signed 2-byte values. Their dimensions, 12 and 11, equal the
    // map's column and row counts.
    for (TVydVector *v : {&rpmBreakpoints, &timeBreakpoints}) {
        v->SetDataLength(2);
        v->SetSigned(true);
    }
    rpmBreakpoints.SetArrayDimension(12);
    timeBreakpoints.SetArrayDimension(11);
    // Each error overwrites the status label, so only the last one shows, with its code and
    // direction.
    map.OnError = [this](TVydSerialData *, int code, bool writing) {
        statusLabel->setText(QStringLiteral("Last error of the map: code %1 while %2")
                                 .arg(code)
                                 .arg(writing ? QStringLiteral("writing") : QStringLiteral("reading")));
    };
    // The engine speed: bytes 0-1 of the live frame, every 200 ms.
    rpm.SetDataLength(2);
    rpm.SetOffset(0);
    rpm.SetTimeInterval(200);
    rpm.OnGetData = [this](TVydSerialData *) { rpmLabel->setText(QStringLiteral("%1 rpm").arg(rpm.GetValue())); };
}

// Stops the speed deliveries before the labels and the refresher go away.
DatabindDemo::~DatabindDemo() { rpm.SetActive(false); }

bool DatabindDemo::open()
{
    connection.SetDllName(QStringLiteral("ZadovUvi.dll"));
    if (!connection.LoadLibrary())
        return false;
    EcuIdRecord id{};
    // A failed identification is only reported; the objects are still bound below.
    if (!connection.Protocol->OpenAndIdentify(&id))
        statusLabel->setText(QStringLiteral("No ECU answers"));
    for (TVydSerialData *o : std::initializer_list<TVydSerialData *>{&map, &rpmBreakpoints, &timeBreakpoints})
        o->SetConnection(&connection);
    refresher.SetConnection(&connection);
    view->SetColRef(&rpmBreakpoints);
    view->SetRowRef(&timeBreakpoints);
    view->SetData(&map);
    // The refresher has its connection already; activating starts the 200 ms deliveries.
    rpm.SetDataRefresher(&refresher);
    rpm.SetActive(true);
    view->setFocus();
    return true;
}

void DatabindDemo::closeEvent(QCloseEvent *e)
{
    // Stopping the subscription and unbinding the view come first, so neither issues a read once
    // the library is unloaded.
    rpm.SetActive(false);
    view->SetData(nullptr);
    connection.Unload();
    QWidget::closeEvent(e);
}
