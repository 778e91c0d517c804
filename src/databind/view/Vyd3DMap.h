#pragma once
// TVyd3DMap: a panel that shows a TVydMatrix as a lit 3D surface (one point per cell, its height
// the cell's user value x 0.1) and edits it from the keyboard; every change goes to the ECU
// through TVydMatrix::SetCell. Optional TVydVector breakpoints (ColRef, RowRef) set the spacing
// between columns and rows.
//
// Keys (the view has the focus by Tab): w s a d z x c v move the camera and r puts it back;
// the arrows move the selection, Shift+arrows widen it; Ctrl+Up / Ctrl+Down raise or lower the
// selected cells; Enter opens the modification panel.
//
// Drawing: a child QOpenGLWidget (compatibility profile, fixed-function OpenGL with GLU) draws
// the scene of MapScene.h. When no canvas is made (SetCanvasEnabled(false), or a context that
// cannot be created) the view is not ready: nothing is drawn or reported, keys, panel and edits
// still work. GUI thread only.
#include "databind/SerialData.h"
#include "databind/view/MapScene.h"

#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QRect>

#include <climits>
#include <functional>

class QOpenGLWidget;
class QRadioButton;
class QPushButton;
namespace kit {
class TNumericEdit;
}

class TVyd3DMap : public QFrame {
    Q_OBJECT
    Q_PROPERTY(TVydMatrix *Data READ Data WRITE SetData)
    Q_PROPERTY(TVydVector *RowRef READ RowRef WRITE SetRowRef)
    Q_PROPERTY(TVydVector *ColRef READ ColRef WRITE SetColRef)
    Q_PROPERTY(TVydPacketData *HorizontalPosition READ HorizontalPosition WRITE SetHorizontalPosition)
    Q_PROPERTY(TVydPacketData *VerticalPosition READ VerticalPosition WRITE SetVerticalPosition)
    Q_PROPERTY(QColor BackGroundColor READ BackGroundColor WRITE SetBackGroundColor)
    Q_PROPERTY(TSphereColor SphereColorMode READ SphereColorMode WRITE SetSphereColorMode)
    Q_PROPERTY(TEditMode EditMode READ EditMode WRITE SetEditMode)
    Q_PROPERTY(double SphereRadius READ SphereRadius WRITE SetSphereRadius)
    Q_PROPERTY(bool EnableDrawSphere READ EnableDrawSphere WRITE SetEnableDrawSphere)
    Q_PROPERTY(bool EnableDrawLine READ EnableDrawLine WRITE SetEnableDrawLine)
    Q_PROPERTY(bool EnableDrawTriangles READ EnableDrawTriangles WRITE SetEnableDrawTriangles)
    Q_PROPERTY(bool EnableModPanel READ EnableModPanel WRITE SetEnableModPanel)
    Q_PROPERTY(bool DefaultDistance READ DefaultDistance WRITE SetDefaultDistance)
    Q_PROPERTY(QColor SphereColor READ SphereColor WRITE SetSphereColor)
public:
    enum TSphereColor { scDynamic, scFixed };
    Q_ENUM(TSphereColor)
    enum TEditMode { emSingle, emMultiple, emCustom };
    Q_ENUM(TEditMode)
    // The selection: first column, first row, last column, last row, counted from 1.
    struct Selection {
        int left = 1, top = 1, right = 1, bottom = 1;
    };
    using CustomEdit = std::function<void(TVyd3DMap *Sender, TVydMatrix *Matrix, const QRect &Selection)>;

    explicit TVyd3DMap(QWidget *parent = nullptr);
    ~TVyd3DMap() override;

    // false: views made afterwards create no OpenGL canvas (the offscreen platform cannot show one).
    static void SetCanvasEnabled(bool on);

    TVydMatrix *Data() const { return m_data; }
    void SetData(TVydMatrix *m);
    TVydVector *RowRef() const { return m_rowRef; }
    void SetRowRef(TVydVector *v);
    TVydVector *ColRef() const { return m_colRef; }
    void SetColRef(TVydVector *v);
    TVydPacketData *HorizontalPosition() const { return m_hPos; }
    void SetHorizontalPosition(TVydPacketData *p);
    TVydPacketData *VerticalPosition() const { return m_vPos; }
    void SetVerticalPosition(TVydPacketData *p);
    QColor BackGroundColor() const { return m_background; }
    void SetBackGroundColor(const QColor &c);
    TSphereColor SphereColorMode() const { return m_sphereMode; }
    void SetSphereColorMode(TSphereColor m);
    TEditMode EditMode() const { return m_editMode; }
    void SetEditMode(TEditMode m) { m_editMode = m; }
    double SphereRadius() const { return m_sphereRadius; }
    // Clamped to 0.05 .. 0.25.
    void SetSphereRadius(double r);
    bool EnableDrawSphere() const { return m_drawSphere; }
    void SetEnableDrawSphere(bool on)
    {
        m_drawSphere = on;
        Redraw();
    }
    bool EnableDrawLine() const { return m_drawLine; }
    void SetEnableDrawLine(bool on)
    {
        m_drawLine = on;
        Redraw();
    }
    bool EnableDrawTriangles() const { return m_drawTriangles; }
    void SetEnableDrawTriangles(bool on)
    {
        m_drawTriangles = on;
        Redraw();
    }
    bool EnableModPanel() const { return m_enableModPanel; }
    void SetEnableModPanel(bool on) { m_enableModPanel = on; }
    bool DefaultDistance() const { return m_defaultDistance; }
    void SetDefaultDistance(bool on);
    QColor SphereColor() const { return m_sphereColor; }
    void SetSphereColor(const QColor &c);
    CustomEdit OnCustumRise;
    CustomEdit OnCustumUnrise;

    // Operations.
    void InitView();
    bool InitGL();
    void ReleaseGL();
    void SetupGL();
    void SetupViewport(int width, int height);
    void DataChanged();
    void BuildPoints();
    void UpdateSelection();
    void ClearPoints();
    void Redraw();
    map3d::Rgb SetValueColor(double height) const;
    double ColSpacing(int j);
    double RowSpacing(int m);
    void ToggleModPanel();
    void DataNotify(std::uintptr_t wParam);

    // State for the owner and tests.
    bool Ready() const { return m_ready; }
    QOpenGLWidget *Canvas() const { return m_canvas; }
    const std::vector<map3d::MapPoint> &Points() const { return m_points; }
    int Columns() const { return m_cols; }
    int Rows() const { return m_rows; }
    int Largest() const { return m_largest; }
    int Smallest() const { return m_smallest; }
    Selection CurrentSelection() const { return m_sel; }
    void SetSelection(const Selection &s);
    double Angle() const { return m_angle; }
    float EyeX() const { return m_eyeX; }
    float EyeY() const { return m_eyeY; }
    float EyeZ() const { return m_eyeZ; }
    float Tilt() const { return m_tilt; }
    bool Rotated() const { return m_rotated; }
    // The spacing used after each column and each row (see BuildScene).
    std::vector<double> ColumnSpacings();
    std::vector<double> RowSpacings();
    map3d::Scene Scene();
    QWidget *ModPanel() const { return m_panel; }

    // Draws the scene into the current OpenGL context (the canvas's paint).
    void PaintScene();
    // At the current point: the selection marker, and the point's sphere (current context).
    void DrawMarker();
    void DrawSphere(double height);

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    friend class MapCanvas;
    void watch(TVydSerialData *oldObj, TVydSerialData *newObj);
    void cameraKey(QChar ch);
    void arrowKey(int key, bool shift);
    void raiseOrLower(bool up);
    void multipleRaise(int row, int col, bool up);
    void applyPanel();
    void closePanel();
    QRect selectionRect() const;
    bool cellValue(int row, int col, double *v);

    QPointer<TVydMatrix> m_data;
    QPointer<TVydVector> m_rowRef;
    QPointer<TVydVector> m_colRef;
    QPointer<TVydPacketData> m_hPos;
    QPointer<TVydPacketData> m_vPos;
    QColor m_background{192, 192, 192};
    TSphereColor m_sphereMode = scFixed;
    TEditMode m_editMode = emSingle;
    double m_sphereRadius = 0.15;
    bool m_drawSphere = true;
    bool m_drawLine = true;
    bool m_drawTriangles = true;
    bool m_enableModPanel = true;
    bool m_defaultDistance = false;
    QColor m_sphereColor{0, 0, 0};

    QOpenGLWidget *m_canvas = nullptr;
    bool m_ready = false;
    std::vector<map3d::MapPoint> m_points;
    bool m_hasPoints = false;
    bool m_building = false;
    bool m_buildAgain = false;
    int m_cols = 0;
    int m_rows = 0;
    int m_largest = INT_MIN;
    int m_smallest = INT_MAX;
    double m_angle = 0;
    float m_eyeX = 0.85f, m_eyeY = 2.0f, m_eyeZ = -2.0f, m_tilt = 0.028f;
    bool m_rotated = false;
    Selection m_sel;

    QFrame *m_panel = nullptr;
    QRadioButton *m_absolute = nullptr;
    QRadioButton *m_relative = nullptr;
    QRadioButton *m_percent = nullptr;
    kit::TNumericEdit *m_edit = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
