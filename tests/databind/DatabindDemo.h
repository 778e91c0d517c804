#pragma once
// The demonstration of the component library, beside the program (not part of it): the
// simulated ECU's K map as a 3D surface spaced by its breakpoints and editable from the
// keyboard, the engine speed refreshed in the background, and the map's last error.
#include "databind/DataRefresher.h"
#include "databind/SerialData.h"
#include "databind/view/Vyd3DMap.h"
#include "kit/VydConnection.h"

#include <QLabel>
#include <QWidget>

class DatabindDemo : public QWidget {
    Q_OBJECT
public:
    explicit DatabindDemo(QWidget *parent = nullptr);
    ~DatabindDemo() override;
    // Loads the protocol library through the program's loader and opens the link.
    bool open();

    TVydConnection connection;
    TDataRefresher refresher;
    TVydMatrix map{nullptr, 84};
    TVydVector rpmBreakpoints{nullptr, 61};
    TVydVector timeBreakpoints{nullptr, 55};
    TVydPacketData rpm{nullptr, 1};
    TVyd3DMap *view = nullptr;
    QLabel *rpmLabel = nullptr;
    QLabel *statusLabel = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;
};
