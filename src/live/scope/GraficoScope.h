#pragma once
// The oscilloscope and recorder: eighteen engine and gas traces against time, recorded every
// 20 ms into an acquisition file while it runs; markers (F12, the editor's automatic and
// ECU-event requests), a cursor that reads every trace at a sample, zoom, save, load, export
// as a picture and printing.
//
// It does not take the data module's poll over: a recording runs only while the poll target
// is the live packet (the live view, or the editor, holds it), and its timer runs the data
// module's poll itself. Start is refused otherwise, with a box that says why, and a tick that
// finds the poll target given back stops the recording (saying so, and keeping what was
// recorded), so no stale frame is ever recorded as live data.
//
// A top-level window of its own: no other window's disabling reaches it, so it records while
// the editor is open. Start-up makes one instance; the live view brings the one in force
// forward, or makes a new one when none is shown (with a file name to load, or none), owned by
// the main window (TFormMain::adoptScopeForm). Closing frees the samples; a closed instance is
// never shown again. A recording not saved yet is deleted at closing, at a new start and at a
// load only after a question (No keeps it, and the window open or the start or load undone).
//
// Thread: GUI thread only.
#include "app/UpperWindows.h"
#include "live/acquisition/AcqFile.h"
#include "live/acquisition/SampleStore.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QTimer;
class TStreamDati;
namespace app {
class TFormMain;
}
namespace kit {
class TButtonImage;
class TNumericEdit;
class TPanelImage;
} // namespace kit

namespace live {

class Chart;
class TPngImageList;

class TFormGraficoScope : public QMainWindow, public app::Oscilloscope {
    Q_OBJECT
public:
    // main and data outlive the window. A non-empty fileName is loaded at once.
    TFormGraficoScope(app::TFormMain &main, TStreamDati &data, const QString &fileName = QString(),
                      QWidget *owner = nullptr);
    ~TFormGraficoScope() override;

    // ---- app::Oscilloscope ----
    QWidget *widget() override { return this; }
    void TranslateTexts() override;
    void AddManualMarker() override;
    void AddAutoMarker(QWidget *from) override;
    void AddEcuMarker(QWidget *from) override;
    bool StopRecording() override;
    bool MayDiscardRecording() override;
    void DiscardRecording() override;

    // ---- operations ----
    void StartAcquisition();
    void StopAcquisition();
    void LoadAcquisitionFile(const QString &fileName);
    void ApplySkin(const TPngImageList &panels, const TPngImageList &buttons);
    bool recording() const { return m_recording; }

    // ---- components (named as their objectName) ----
    Chart *ChartDrt = nullptr;
    kit::TPanelImage *PanelParametriOscilloscopio = nullptr, *PanelChart = nullptr;
    QWidget *PanelBottom = nullptr, *PanelControlli = nullptr;
    kit::TButtonImage *ButtonRunStop = nullptr, *ButtonSaveFile = nullptr, *ButtonLoadFile = nullptr,
                      *ButtonPrint = nullptr, *ButtonEsporta = nullptr, *ButtonEsci = nullptr, *ButtonZoomIn = nullptr,
                      *ButtonZoomOut = nullptr, *ButtonRimuoviCursore = nullptr, *ButtonPrevMarker = nullptr,
                      *ButtonNextMarker = nullptr;
    kit::TNumericEdit *EditMinRange = nullptr, *EditMaxRange = nullptr, *EditResolution = nullptr;
    QLabel *LabelMinRange = nullptr, *LabelMaxRange = nullptr, *LabelResolution = nullptr;
    QCheckBox *CheckLegend = nullptr, *CheckAutoRange = nullptr, *CheckAutoMarker = nullptr;
    QMenu *MenuZoom = nullptr, *MenuMarker = nullptr;
    QAction *MenuUndoZoom = nullptr, *MenuZoomIn = nullptr, *MenuZoomOut = nullptr, *MenuRimuoviCursore = nullptr,
            *MenuPreviousMarker = nullptr, *MenuMarkerSuccessivo = nullptr, *MenuHelp = nullptr,
            *MenuRimuoviMarker = nullptr;
    QTimer *Timer = nullptr;
    QAction *ActionAddMarker = nullptr, *ActionZoomIn = nullptr, *ActionZoomOut = nullptr, *ActionUndoZoom = nullptr,
            *ActionNextMarker = nullptr, *ActionPreviousMarker = nullptr, *ActionRimuoviCursore = nullptr,
            *ActionApriHelp = nullptr, *ActionTestEcuMarker = nullptr, *ActionSwitch = nullptr;
    TPngImageList *PanelSkinImageListBlue = nullptr, *ButtonSkinImageListBlue = nullptr,
                  *PanelSkinImageListGreen = nullptr, *ButtonSkinImageListGreen = nullptr;

    // ---- handlers ----
    void TimerTimer();
    void ButtonRunStopClick();
    void ImageSaveFile0Click();
    void ButtonLoadFileClick();
    void ButtonEsportaClick();
    void ButtonPrintClick();
    void ButtonEsciClick();
    void CheckLegendClick();
    void CheckAutoRangeClick();
    void CheckAutoMarkerClick();
    void EditRangeKeyPress(QChar key);
    void EditResolutionKeyPress(QChar key);
    void ChartDrtClickAxis(double x);
    void ChartDrtZoom();
    void ActionAddMarkerExecute();
    void ActionZoomInExecute();
    void ActionZoomOutExecute();
    void ActionUndoZoomExecute();
    void ActionNextMarkerExecute();
    void ActionPreviousMarkerExecute();
    void ActionRimuoviCursoreExecute();
    void ActionApriHelpExecute();
    void ActionSwitchExecute();
    void MenuRimuoviMarkerClick();
    void FormResize();

    // ---- markers and cursor ----
    void ResetMarkers();
    void FreeMarkers();
    void RedrawMarkers();
    void RedrawCursor();
    void EnableMarkerNavigation(bool on);
    void EnableCursorRemoval(bool on);
    void CenterOnMarker();

    // ---- state (read by tests) ----
    const std::vector<double> &markerTimes() const { return m_markerTimes; }
    const std::vector<int> &markerKinds() const { return m_markerKinds; }
    int markerIndex() const { return m_markerIndex; }
    double cursorPosition() const { return m_cursorX; }
    int cursorSample() const { return m_cursorSample; }
    int upperHeight() const { return m_upper; }
    int lowerHeight() const { return m_lower; }
    int markerRedraws() const { return m_markerRedraws; }
    double resolution() const { return m_resolution; }
    int zoomPercent() const { return m_zoom; }
    bool zoomUndone() const { return m_zoomUndone; }
    QString temporaryFile() const { return m_tempFile; }
    QString loadedFile() const { return m_loadedFile; }
    const SampleStore &store() const { return m_store; }
    // The translated trace titles (restored when the cursor goes away).
    const QStringList &titles() const { return m_titles; }

    // The read-out of a value: value x factor, rounded to the recorded resolution (`steps` to
    // the read-out's unit), then floor(x 100) x 0.01, as text.
    static QString readOut(double value, double factor, double steps);

protected:
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void build();
    void buildMenus();
    void buildActions();
    QString text(int n) const;
    void errorBox(const QString &message);
    void applyButtonPictures(const TPngImageList &buttons);
    // The eight frame pictures of PanelParametriOscilloscopio and of PanelChart from `panels`.
    void applyPanelPictures(const TPngImageList &panels);
    void applyTraceVisibility(bool construction);
    void applyLambdaRule(const std::vector<int> &types);
    void setLeftFromEdits();
    void setResolutionAxis();
    QString acquisitionFolder() const;
    void deleteTemporary();
    // A recording not saved yet goes only when the user agrees (Yes; default No): true when
    // there is none, or it was deleted; false keeps it, and what was asked for is not done.
    bool discardUnsaved();
    void placeMarker(int kind, double t);
    void addMarkerBars(int kind, double t);
    void FormClose();
    bool liveTarget() const;
    int ecuType() const;

    app::TFormMain &m_main;
    TStreamDati &m_data;
    SampleStore m_store;
    acq::Writer m_writer;

    // Texts kept for later.
    QString m_runCaption, m_stopCaption, m_formatError, m_formError, m_refusal;
    QStringList m_titles;
    std::array<double, SampleStore::kTraces> m_factors{};
    std::array<double, SampleStore::kTraces> m_steps{};
    std::array<QString, SampleStore::kTraces> m_units;

    double m_resolution = 30;
    bool m_recording = false;
    QString m_tempFile, m_loadedFile;
    quint32 m_startTick = 0;
    std::int64_t m_elapsed = 0;
    std::array<std::uint8_t, 50> m_packet8{};
    int m_packet8Length = 50;
    int m_zoom = 100;
    bool m_zoomUndone = true;

    // Markers and cursor.
    std::vector<double> m_markerTimes;
    std::vector<int> m_markerKinds;
    int m_upper = 0, m_lower = 0, m_lastUpper = 0, m_lastLower = 0;
    std::array<bool, 3> m_pending{};
    int m_markerIndex = -1;
    double m_cursorX = -1;
    int m_cursorSample = -1;
    bool m_cursorShown = false;
    int m_markerRedraws = 0;
    bool m_closed = false;
};

// The factory start-up and the live view use: a new oscilloscope for the context.
app::Oscilloscope *makeOscilloscope(const app::UpperContext &context);

} // namespace live
