#pragma once
// The recorded-data viewer: one acquisition file as a chart, for editions without the
// oscilloscope. The live view asks for the file and calls ShowFile: the file is read whole
// first, and the window is shown (modally) only when every row was read. A missing file shows
// nothing; a bad one shows the format error once and no window.
//
// Thread: GUI thread only.
#include "live/acquisition/SampleStore.h"

#include <QMainWindow>

class QAction;
class QEventLoop;
class QMenu;
class TStreamDati;

namespace live {

class Chart;
class TFormGestioneTracce;

class TFormGraficoDrt : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window and reads the file (construction steps 1-6, without showing it).
    TFormGraficoDrt(QWidget *owner, TStreamDati &data, const QString &fileName);
    ~TFormGraficoDrt() override;

    // The viewer as the live view opens it: built, and shown modally when the file was read.
    static void ShowFile(QWidget *owner, TStreamDati &data, const QString &fileName);

    // Whether the whole file was read (the window may be shown).
    bool readOk() const { return m_readOk; }
    int variant() const { return m_variant; }
    // Shows the window modally until it closes.
    void showModal();

    Chart *ChartDrt = nullptr;
    QMenu *MenuGraficoDrt = nullptr;
    QAction *MenuTracce = nullptr, *MenuAnnullaZoom = nullptr, *MenuStampa = nullptr, *MenuEsci = nullptr;

    void MenuTracceClick();
    void MenuAnnullaZoomClick();
    void MenuStampaClick();
    void MenuEsciClick();
    // The trace dialog filled as the viewer fills it, and its result applied by name. It is
    // placed within workArea (empty: the available area of the main window's screen).
    TFormGestioneTracce *buildTrackDialog(const QRect &workArea = QRect());
    void applyTrackDialog(TFormGestioneTracce &dialog);

    const SampleStore &store() const { return m_store; }

protected:
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QString text(int n) const;
    bool read(const QString &fileName);

    TStreamDati &m_data;
    SampleStore m_store;
    QString m_formatError, m_okCaption, m_cancelCaption, m_dialogCaption;
    bool m_readOk = false;
    int m_variant = 0;
    QEventLoop *m_loop = nullptr;
};

} // namespace live
