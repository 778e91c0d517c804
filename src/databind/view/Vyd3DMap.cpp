/*
 * Shows a TVydMatrix as a lit 3D surface and edits it from the keyboard. A child canvas hands its
 * initialize, resize and paint calls to the view, which draws only after initializeGL has found a
 * valid context and set m_ready. BuildPoints reads every cell into m_points, and each paint
 * rebuilds a map3d::Scene from those points and the column and row spacings taken from the
 * breakpoint references. Serial-data messages arrive as custom events: a matrix change reads the
 * cells again, while a reference change only repaints. Keys move the camera and the selection, and
 * change cells through SetCell, as the modification panel does for the whole selection.
 */
#include "databind/view/Vyd3DMap.h"

#include "kit/controls/Keys.h"
#include "kit/controls/NumericEdit.h"
#include "platform/WinMessage.h"

#include <QKeyEvent>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSurfaceFormat>

#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace {
// Read only in InitGL, so a change affects views whose InitGL runs later; canvases that already
// exist stay.
bool s_canvasEnabled = true;
constexpr double kHeading = -0.35; // the camera's fixed heading, radians
// These defaults are also the multipliers applied to the reference ratios in ColSpacing and
// RowSpacing.
constexpr double kDefaultColSpacing = 4.0;
constexpr double kDefaultRowSpacing = 2.0;
// The panel's size, also used to anchor it in the view's bottom-right corner in resizeEvent and
// ToggleModPanel.
constexpr int kPanelWidth = 200;
constexpr int kPanelHeight = 142;
} // namespace

// The OpenGL canvas filling the view; it hands its set-up and painting to the view.
class MapCanvas : public QOpenGLWidget {
public:
    // A compatibility profile is requested because PaintScene draws with glBegin/glEnd and GLU
    // quadrics. With NoFocus, keys stay with the view, which takes StrongFocus.
    explicit MapCanvas(TVyd3DMap *view) : QOpenGLWidget(view), m_view(view)
    {
        QSurfaceFormat f;
        f.setRenderableType(QSurfaceFormat::OpenGL);
        f.setProfile(QSurfaceFormat::CompatibilityProfile);
        f.setVersion(2, 1);
        f.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
        f.setRedBufferSize(8);
        f.setGreenBufferSize(8);
        f.setBlueBufferSize(8);
        f.setAlphaBufferSize(8);
        f.setDepthBufferSize(24);
        setFormat(f);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(QStringLiteral("Canvas"));
    }

protected:
    void initializeGL() override
    {
        // Without a valid context m_ready stays false, so resizeGL and paintGL do nothing and the
        // view never draws.
        if (!context() || !context()->isValid())
            return;
        // Set before SetupGL; SetBackGroundColor checks it to know that the state may be set up
        // again.
        m_view->m_ready = true;
        m_view->SetupGL();
    }
    void resizeGL(int w, int h) override
    {
        if (m_view->m_ready)
            m_view->SetupViewport(int(w * devicePixelRatioF()), int(h * devicePixelRatioF()));
    }
    void paintGL() override
    {
        if (m_view->m_ready)
            m_view->PaintScene();
    }

private:
    TVyd3DMap *m_view;
};

void TVyd3DMap::SetCanvasEnabled(bool on) { s_canvasEnabled = on; }

// Builds the hidden modification panel and then the canvas; the first Redraw does nothing because
// no points exist yet.
TVyd3DMap::TVyd3DMap(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Vyd3DMap"));
    setFocusPolicy(Qt::StrongFocus);

    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("ModPanel"));
    m_panel->setFrameShape(QFrame::Panel);
    m_panel->setAutoFillBackground(true);
    m_panel->resize(kPanelWidth, kPanelHeight);
    m_absolute = new QRadioButton(QStringLiteral("Assoluta"), m_panel);
    m_absolute->setObjectName(QStringLiteral("RadioAssoluta"));
    m_absolute->move(10, 10);
    m_absolute->setChecked(true);
    m_relative = new QRadioButton(QStringLiteral("Relativa"), m_panel);
    m_relative->setObjectName(QStringLiteral("RadioRelativa"));
    m_relative->move(10, 30);
    m_percent = new QRadioButton(QStringLiteral("Percentuale"), m_panel);
    m_percent->setObjectName(QStringLiteral("RadioPercentuale"));
    m_percent->move(100, 10);
    m_edit = new kit::TNumericEdit(m_panel);
    m_edit->setObjectName(QStringLiteral("EditValore"));
    m_edit->move(50, 60);
    m_edit->SetValidation(false);
    // Enter typed in the number field applies the panel just as Ok does.
    connect(m_edit, &kit::TNumericEdit::keyPressed, this, [this](QChar key) {
        if (key == kit::KeyEnter)
            applyPanel();
    });
    m_ok = new QPushButton(QStringLiteral("&Ok"), m_panel);
    m_ok->setObjectName(QStringLiteral("ButtonOk"));
    m_ok->setGeometry(10, 100, 80, 40);
    connect(m_ok, &QPushButton::clicked, this, [this] { applyPanel(); });
    m_cancel = new QPushButton(QStringLiteral("&Annulla"), m_panel);
    m_cancel->setObjectName(QStringLiteral("ButtonAnnulla"));
    m_cancel->setGeometry(110, 100, 80, 40);
    connect(m_cancel, &QPushButton::clicked, this, [this] { closePanel(); });
    m_panel->hide();

    InitView();
}

TVyd3DMap::~TVyd3DMap()
{
    // Each watched object still alive is unregistered; a QPointer whose object was destroyed reads
    // null and is skipped.
    for (TVydSerialData *o : {static_cast<TVydSerialData *>(m_data), static_cast<TVydSerialData *>(m_rowRef),
                              static_cast<TVydSerialData *>(m_colRef), static_cast<TVydSerialData *>(m_hPos),
                              static_cast<TVydSerialData *>(m_vPos)})
        if (o)
            o->RemoveListener(this);
    ClearPoints();
    // Points are cleared first; ReleaseGL then deletes the canvas.
    ReleaseGL();
}

// Properties ---------------------------------------------------------------------------------

void TVyd3DMap::watch(TVydSerialData *oldObj, TVydSerialData *newObj)
{
    if (oldObj && oldObj != newObj) {
        oldObj->RemoveListener(this);
        disconnect(oldObj, &QObject::destroyed, this, nullptr);
    }
    if (newObj) {
        newObj->AddListener(this);
        // A reference destroyed first is forgotten (the guarded pointers clear themselves);
        // the map it showed goes with it.
        connect(newObj, &QObject::destroyed, this, [this] {
            if (!m_data && m_hasPoints) {
                ClearPoints();
                if (m_canvas)
                    m_canvas->update();
            }
        });
    }
}

void TVyd3DMap::SetData(TVydMatrix *m)
{
    // Watching comes first, while the old pointer is still at hand; DataChanged then reads the new
    // dimensions and points.
    watch(m_data, m);
    m_data = m;
    DataChanged();
}

void TVyd3DMap::SetRowRef(TVydVector *v)
{
    // No repaint here: the new spacing shows at the next paint or change message.
    watch(m_rowRef, v);
    m_rowRef = v;
}

void TVyd3DMap::SetColRef(TVydVector *v)
{
    watch(m_colRef, v);
    m_colRef = v;
}

void TVyd3DMap::SetHorizontalPosition(TVydPacketData *p)
{
    watch(m_hPos, p);
    m_hPos = p;
}

void TVyd3DMap::SetVerticalPosition(TVydPacketData *p)
{
    watch(m_vPos, p);
    m_vPos = p;
}

void TVyd3DMap::SetBackGroundColor(const QColor &c)
{
    m_background = c;
    // glClearColor works on the current context, so the canvas is made current around SetupGL, and
    // only once it is ready.
    if (m_ready && m_canvas) {
        m_canvas->makeCurrent();
        SetupGL();
        m_canvas->doneCurrent();
        m_canvas->update();
    }
}

void TVyd3DMap::SetSphereColorMode(TSphereColor m)
{
    m_sphereMode = m;
    Redraw();
}

void TVyd3DMap::SetSphereRadius(double r)
{
    // For example, 0.4 becomes 0.25 and 0.01 becomes 0.05.
    m_sphereRadius = std::clamp(r, 0.05, 0.25);
    Redraw();
}

void TVyd3DMap::SetDefaultDistance(bool on)
{
    m_defaultDistance = on;
    Redraw();
}

void TVyd3DMap::SetSphereColor(const QColor &c)
{
    m_sphereColor = c;
    Redraw();
}

void TVyd3DMap::SetSelection(const Selection &s)
{
    m_sel = s;
    UpdateSelection();
    Redraw();
}

// OpenGL -------------------------------------------------------------------------------------

void TVyd3DMap::InitView()
{
    InitGL();
    Redraw();
}

bool TVyd3DMap::InitGL()
{
    // A second call makes no second canvas; the result tells whether one exists.
    if (!s_canvasEnabled || m_canvas)
        return m_canvas != nullptr;
    m_canvas = new MapCanvas(this);
    m_canvas->setGeometry(rect());
    // Lowered so that the modification panel, a sibling, stays drawn above the canvas.
    m_canvas->lower();
    return true;
}

void TVyd3DMap::ReleaseGL()
{
    // Cleared so that a later canvas paints only after its own initializeGL has succeeded.
    m_ready = false;
    delete m_canvas;
    m_canvas = nullptr;
}

void TVyd3DMap::SetupGL()
{
    // Channels go from 0..255 to 0..1; the default 192 gives about 0.753.
    glClearColor(GLfloat(m_background.red() / 255.0), GLfloat(m_background.green() / 255.0),
                 GLfloat(m_background.blue() / 255.0), 1.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GLfloat ambient[] = {0.7f, 0.7f, 0.7f, 1.0f};
    const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // With colour material on, each glColor sets the front ambient and diffuse colour, so triangle
    // and sphere colours take the lighting.
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glMaterialf(GL_FRONT, GL_SHININESS, 128.0f);
}

void TVyd3DMap::SetupViewport(int width, int height)
{
    // Keeps the aspect ratio from dividing by zero when the canvas is collapsed.
    if (height == 0)
        height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Near plane 1, far plane 600: geometry farther than 600 units from the eye is clipped.
    gluPerspective(40.0, double(width) / double(height), 1.0, 600.0);
    glMatrixMode(GL_MODELVIEW);
}

void TVyd3DMap::PaintScene()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // With no points only the background is cleared.
    if (!m_hasPoints)
        return;
    // Rebuilt on every paint, so spacing changes from the references show without reading the
    // cells again.
    const map3d::Scene scene = Scene();
    glShadeModel(GL_SMOOTH);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, -10.0f, -50.0f);
    const GLfloat light[] = {-50.0f, 40.0f, -50.0f, 1.0f};
    // Placed after the fixed translation but before the camera and rotation, so camera keys and
    // 'a'/'d' do not move the light.
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glPushMatrix();
    glTranslated(0.0, scene.lift, 0.0);
    // The eye is raised by m_tilt and the target, 0.1 ahead along the heading, is lowered by it,
    // so a larger m_tilt looks further down.
    gluLookAt(m_eyeX, m_eyeY + m_tilt, m_eyeZ, m_eyeX + std::sin(kHeading) * 0.1, m_eyeY - m_tilt,
              m_eyeZ - std::cos(kHeading) * 0.1, 0.0, 1.0, 0.0);
    // Applied after gluLookAt, so the map turns about its own vertical axis.
    glRotated(m_angle, 0.0, 1.0, 0.0);
    for (const map3d::PlacedPoint &p : scene.points) {
        // Each point has its own push and pop, so translations do not add up from one point to the
        // next.
        glPushMatrix();
        glTranslated(p.at.x, p.at.y, p.at.z);
        if (p.selected)
            DrawMarker();
        if (m_drawSphere)
            DrawSphere(p.height);
        glPopMatrix();
    }
    glColor3f(0.65f, 0.65f, 0.65f);
    glLineWidth(2.0f);
    for (const auto &strip : scene.lines) {
        glBegin(GL_LINE_STRIP);
        for (const map3d::Vec3 &v : strip)
            glVertex3d(v.x, v.y, v.z);
        glEnd();
    }
    glBegin(GL_TRIANGLES);
    for (const map3d::Triangle &t : scene.triangles) {
        glColor4d(t.colour.r, t.colour.g, t.colour.b, 1.0);
        // One normal per triangle gives the flat shading the scene computed.
        glNormal3d(t.normal.x, t.normal.y, t.normal.z);
        glVertex3d(t.a.x, t.a.y, t.a.z);
        glVertex3d(t.b.x, t.b.y, t.b.z);
        glVertex3d(t.c.x, t.c.y, t.c.z);
    }
    glEnd();
    glPopMatrix();
}

void TVyd3DMap::DrawMarker()
{
    // A red cone whose tip touches the point, opening upward.
    glPushMatrix();
    glColor3f(1.0f, 0.0f, 0.0f);
    // gluCylinder runs along +z; turning 270 degrees about x maps +z to +y, and the zero base
    // radius puts the tip at the point.
    glRotatef(270.0f, 1.0f, 0.0f, 0.0f);
    GLUquadric *q = gluNewQuadric();
    gluQuadricDrawStyle(q, GLU_FILL);
    gluCylinder(q, 0.0, 0.2, 1.0, 5, 5);
    gluDeleteQuadric(q);
    glPopMatrix();
}

void TVyd3DMap::DrawSphere(double height)
{
    if (m_sphereMode == scFixed) {
        glColor3d(m_sphereColor.redF(), m_sphereColor.greenF(), m_sphereColor.blueF());
    } else {
        // In dynamic mode the colour comes from ValueColor between m_smallest and m_largest.
        const map3d::Rgb c = SetValueColor(height);
        glColor4d(c.r, c.g, c.b, 1.0);
    }
    GLUquadric *q = gluNewQuadric();
    gluQuadricDrawStyle(q, GLU_FILL);
    gluSphere(q, m_sphereRadius, 5, 5);
    gluDeleteQuadric(q);
}

// Points and scene ---------------------------------------------------------------------------

void TVyd3DMap::DataChanged()
{
    if (!m_data)
        return;
    m_cols = m_data->ColCount();
    m_rows = m_data->RowCount();
    // The selection is clamped to the new size, so it never points past the last column or row.
    m_sel.left = std::min(m_sel.left, m_cols);
    m_sel.right = std::min(m_sel.right, m_cols);
    m_sel.top = std::min(m_sel.top, m_rows);
    m_sel.bottom = std::min(m_sel.bottom, m_rows);
    m_largest = INT_MIN;
    m_smallest = INT_MAX;
    ClearPoints();
    BuildPoints();
}

void TVyd3DMap::BuildPoints()
{
    if (!m_data)
        return;
    // Reading the cells can bring the matrix's own change message back here: build once more
    // afterwards instead of nesting.
    if (m_building) {
        m_buildAgain = true;
        return;
    }
    m_building = true;
    do {
        m_buildAgain = false;
        std::vector<map3d::MapPoint> pts;
        m_largest = INT_MIN;
        m_smallest = INT_MAX;
        // Columns outer and rows inner give the list order c x rows + r; the m_data test stops the
        // read if the matrix is destroyed during it.
        for (int c = 0; c < m_cols && m_data; ++c)
            for (int r = 0; r < m_rows && m_data; ++r) {
                double v = 0;
                m_data->GetCell(&v, r, c);
                map3d::MapPoint p;
                p.height = v * 0.1;
                p.row = r + 1;
                p.col = c + 1;
                p.selected = p.col >= m_sel.left && p.col <= m_sel.right && p.row >= m_sel.top && p.row <= m_sel.bottom;
                pts.push_back(p);
                // Truncated, within int (a conversion may give any double).
                const int t = std::isfinite(v) ? int(std::clamp(v, double(INT_MIN / 2), double(INT_MAX / 2))) : 0;
                m_largest = std::max(m_largest, t);
                m_smallest = std::min(m_smallest, t);
            }
        m_points = std::move(pts);
        // Set even when the matrix has no cells, so a 0x0 matrix still counts as having points.
        m_hasPoints = true;
    } while (m_buildAgain && m_data);
    m_building = false;
}

void TVyd3DMap::UpdateSelection()
{
    // The same inclusive rule as BuildPoints, with columns and rows counted from 1.
    for (map3d::MapPoint &p : m_points)
        p.selected = p.col >= m_sel.left && p.col <= m_sel.right && p.row >= m_sel.top && p.row <= m_sel.bottom;
}

void TVyd3DMap::ClearPoints()
{
    m_points.clear();
    m_hasPoints = false;
}

void TVyd3DMap::Redraw()
{
    if (!m_hasPoints)
        return;
    if (m_canvas)
        m_canvas->update();
}

map3d::Rgb TVyd3DMap::SetValueColor(double height) const { return map3d::ValueColor(height, m_smallest, m_largest); }

double TVyd3DMap::ColSpacing(int j)
{
    double e0 = 0, ej = 0, ejm = 0;
    // No reference, or a first element of 0, gives the default; this also protects the division by
    // e0 below.
    if (m_colRef)
        m_colRef->GetElementValue(0, &e0); // a reference without a link answers from memory
    if (e0 == 0)
        return kDefaultColSpacing;
    // A breakpoint the reference does not hold counts as missing.
    if (j < 1 || j >= m_colRef->ArrayDimension())
        return kDefaultColSpacing;
    m_colRef->GetElementValue(j, &ej);
    m_colRef->GetElementValue(j - 1, &ejm);
    // Example: with elements 500, 1000, 2000, ColSpacing(2) = 4 x (2000 - 1000) / 500 = 8.
    return kDefaultColSpacing * (ej - ejm) / e0;
}

double TVyd3DMap::RowSpacing(int m)
{
    double e0 = 0, em = 0, emm = 0;
    if (m_rowRef)
        m_rowRef->GetElementValue(0, &e0);
    if (e0 == 0)
        return kDefaultRowSpacing;
    if (m < 1 || m >= m_rowRef->ArrayDimension())
        return kDefaultRowSpacing;
    m_rowRef->GetElementValue(m, &em);
    m_rowRef->GetElementValue(m - 1, &emm);
    return kDefaultRowSpacing * (em - emm) / e0;
}

std::vector<double> TVyd3DMap::ColumnSpacings()
{
    std::vector<double> cs(size_t(std::max(m_cols, 0)));
    const bool refs = m_colRef && !m_defaultDistance;
    for (int j = 1; j <= m_cols; ++j) {
        double s = kDefaultColSpacing;
        if (refs)
            s = j == 1 ? ColSpacing(1) : (j == m_cols ? 1.0 : ColSpacing(j));
        // A zero spacing becomes 1.0 so that columns never collapse; negative spacings pass
        // through.
        cs[size_t(j - 1)] = s == 0 ? 1.0 : s;
    }
    return cs;
}

std::vector<double> TVyd3DMap::RowSpacings()
{
    std::vector<double> rs(size_t(std::max(m_rows, 0)));
    const bool refs = m_rowRef && !m_defaultDistance;
    for (int m = 1; m <= m_rows; ++m) {
        double s = kDefaultRowSpacing;
        if (refs)
            s = m == m_rows ? 1.0 : RowSpacing(m);
        rs[size_t(m - 1)] = s == 0 ? 1.0 : s;
    }
    return rs;
}

map3d::Scene TVyd3DMap::Scene()
{
    map3d::SceneInput in;
    in.points = m_points;
    in.cols = m_cols;
    in.rows = m_rows;
    in.largest = m_largest;
    in.smallest = m_smallest;
    in.colSpacing = ColumnSpacings();
    in.rowSpacing = RowSpacings();
    in.surface = m_drawTriangles;
    in.lines = m_drawLine;
    return map3d::BuildScene(in);
}

void TVyd3DMap::DataNotify(std::uintptr_t wParam)
{
    // wParam carries the sender's address. A matrix change reads the cells again; a reference
    // change only repaints, because spacings are recomputed at paint.
    if (m_data && wParam == std::uintptr_t(m_data.data())) {
        BuildPoints();
        Redraw();
    } else if ((m_colRef && wParam == std::uintptr_t(m_colRef.data()))
               || (m_rowRef && wParam == std::uintptr_t(m_rowRef.data()))) {
        Redraw();
    }
}

bool TVyd3DMap::event(QEvent *e)
{
    if (e->type() == platform::winMessageEventType()) {
        const auto *m = static_cast<platform::WinMessageEvent *>(e);
        if (m->message == platform::WM_SERIAL_DATA_CHANGED) {
            DataNotify(m->wParam);
            return true;
        }
        if (m->message == platform::WM_SERIAL_DATA_RESIZED) {
            // A resize reads the dimensions again, clamps the selection and rebuilds every point.
            DataChanged();
            Redraw();
            return true;
        }
    }
    return QFrame::event(e);
}

void TVyd3DMap::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    if (m_canvas)
        m_canvas->setGeometry(rect());
    // The panel is moved even while hidden, so it opens at the correct corner.
    m_panel->move(width() - kPanelWidth, height() - kPanelHeight);
}

// Keys ---------------------------------------------------------------------------------------

void TVyd3DMap::keyPressEvent(QKeyEvent *e)
{
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const int key = e->key();
    // Ctrl combinations return early, leaving the camera and the selection alone.
    if (ctrl) {
        if (!m_data)
            return;
        if (key == Qt::Key_Up)
            raiseOrLower(true);
        else if (key == Qt::Key_Down)
            raiseOrLower(false);
        else if (key == 2 && OnCustumUnrise)
            OnCustumUnrise(this, m_data, selectionRect());
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ToggleModPanel();
        Redraw();
        return;
    }
    const QString text = e->text();
    // Printable text goes to the camera, so arrow keys reach the selection only when their text is
    // empty or not printable.
    if (!text.isEmpty() && text[0].isPrint()) {
        cameraKey(text[0]);
        Redraw();
        return;
    }
    if (!m_data)
        return;
    if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)
        arrowKey(key, shift);
    UpdateSelection();
    Redraw();
}

void TVyd3DMap::cameraKey(QChar ch)
{
    const double step = 0.5;
    switch (ch.unicode()) {
    case 'w':
        m_eyeX += float(std::sin(kHeading) * step);
        m_eyeZ -= float(std::cos(kHeading) * step);
        break;
    case 's':
        m_eyeX -= float(std::sin(kHeading) * step);
        m_eyeZ += float(std::cos(kHeading) * step);
        break;
    // 'a' raises the angle by 3 up to 30 and 'd' lowers it by 3 down to -99. From 0, fourteen
    // presses of 'd' reach -42.
    case 'a': m_angle = std::min(m_angle + 3, 30.0); break;
    case 'd': m_angle = std::max(m_angle - 3, -99.0); break;
    case 'z': m_eyeY += 1; break;
    case 'x': m_eyeY -= 1; break;
    case 'c': m_tilt += 0.01f; break;
    case 'v': m_tilt -= 0.01f; break;
    case 'r':
        m_angle = 0;
        m_eyeX = 0.85f;
        m_eyeY = 2.0f;
        m_eyeZ = -2.0f;
        m_tilt = 0.028f;
        break;
    default: return;
    }
    if (ch == 'a' || ch == 'd' || ch == 'r')
        m_rotated = m_angle < -40;
}

void TVyd3DMap::arrowKey(int key, bool shift)
{
    if (m_rotated) {
        // When rotated, Up becomes Left, Down becomes Right, Right becomes Up, and Left (the
        // default) becomes Down.
        switch (key) {
        case Qt::Key_Up: key = Qt::Key_Left; break;
        case Qt::Key_Down: key = Qt::Key_Right; break;
        case Qt::Key_Right: key = Qt::Key_Up; break;
        default: key = Qt::Key_Down; break;
        }
    }
    Selection &s = m_sel;
    // Shift only pushes an edge outward (Left/Up move left and top back, Right/Down move right and
    // bottom on) and never shrinks the selection.
    if (shift) {
        if (key == Qt::Key_Left)
            s.left = std::max(1, s.left - 1);
        else if (key == Qt::Key_Up)
            s.top = std::max(1, s.top - 1);
        else if (key == Qt::Key_Right)
            s.right = std::min(m_cols, s.right + 1);
        else
            s.bottom = std::min(m_rows, s.bottom + 1);
        return;
    }
    // Without Shift, the first cell moves one step within 1..cols or 1..rows, and the selection
    // collapses to that single cell.
    if (key == Qt::Key_Left)
        s.left = std::max(1, s.left - 1);
    else if (key == Qt::Key_Up)
        s.top = std::max(1, s.top - 1);
    else if (key == Qt::Key_Right)
        s.left = std::min(m_cols, s.left + 1);
    else
        s.top = std::min(m_rows, s.top + 1);
    s.right = s.left;
    s.bottom = s.top;
}

QRect TVyd3DMap::selectionRect() const
{
    // Both corners are inclusive: columns 2..4 give a width of 3.
    return QRect(QPoint(m_sel.left, m_sel.top), QPoint(m_sel.right, m_sel.bottom));
}

bool TVyd3DMap::cellValue(int row, int col, double *v)
{
    *v = 0;
    // Row and column count from 0 here; out of range gives false with *v = 0.
    if (!m_data || row < 0 || col < 0 || row >= m_data->RowCount() || col >= m_data->ColCount())
        return false;
    m_data->GetCell(v, row, col);
    return true;
}

void TVyd3DMap::raiseOrLower(bool up)
{
    const double step = up ? 1 : -1;
    const Selection s = m_sel;
    // A selection of several cells always changes each cell by one, whatever the edit mode.
    if (s.left != s.right || s.top != s.bottom) {
        for (int r = s.top; r <= s.bottom; ++r)
            for (int c = s.left; c <= s.right; ++c) {
                double v = 0;
                if (cellValue(r - 1, c - 1, &v))
                    m_data->SetCell(v + step, r - 1, c - 1);
            }
        return;
    }
    // A single cell follows the edit mode; emCustom acts only on raise.
    const int row = s.top - 1, col = s.left - 1;
    switch (m_editMode) {
    case emSingle: {
        double v = 0;
        if (cellValue(row, col, &v))
            m_data->SetCell(v + step, row, col);
        break;
    }
    case emCustom:
        if (up && OnCustumRise)
            OnCustumRise(this, m_data, selectionRect());
        break;
    case emMultiple: multipleRaise(row, col, up); break;
    }
}

void TVyd3DMap::multipleRaise(int row, int col, bool up)
{
    double c = 0;
    if (!cellValue(row, col, &c))
        return;
    // When raising, the centre is raised first and c is read again, so the thresholds below use
    // the new value.
    if (up) {
        m_data->SetCell(c + 1, row, col);
        cellValue(row, col, &c);
    }
    // One pass over cells; false: the whole operation ends.
    auto pass = [&](const std::vector<std::pair<int, int>> &cells, double factor) {
        for (const auto &[r, cc] : cells) {
            double w = 0;
            if (!m_data || !cellValue(r, cc, &w))
                continue;
            if (up) {
                if (w + 1 == 0)
                    continue;
                // Example: the centre goes from 10 to 11, so the block factor is 11 x 2/3, about
                // 7.33. A neighbour at 2 tests 3 <= (11 / 3) x 7.33, about 26.9, and rises to 3.
                // The centre itself tests 12 <= about 6.72 and stays.
                if (w + 1 <= (c / (w + 1)) * factor)
                    m_data->SetCell(w + 1, r, cc);
            } else {
                // When lowering, a cell at 1 ends the whole operation, skipping the rest of its
                // pass and the later passes.
                if (w - 1 == 0)
                    return false;
                if (w - 1 >= (c / (w - 1)) * factor)
                    m_data->SetCell(w - 1, r, cc);
            }
        }
        return true;
    };
    std::vector<std::pair<int, int>> block, column, line;
    for (int r = row - 1; r <= row + 1; ++r)
        for (int cc = col - 1; cc <= col + 1; ++cc)
            block.emplace_back(r, cc);
    for (int r = row - 2; r <= row + 2; ++r)
        column.emplace_back(r, col);
    for (int cc = col - 2; cc <= col + 2; ++cc)
        line.emplace_back(row, cc);
    // The passes are the 3x3 block, then five cells down the column, then five across the row;
    // each runs only if the one before finished.
    if (pass(block, c * 2 / 3) && pass(column, c / 3))
        pass(line, c / 3);
}

// Modification panel -------------------------------------------------------------------------

void TVyd3DMap::ToggleModPanel()
{
    // With the panel disabled, Enter still triggers the caller's Redraw but changes nothing.
    if (!m_enableModPanel)
        return;
    if (m_panel->isVisible()) {
        m_panel->hide();
        return;
    }
    m_panel->move(width() - kPanelWidth, height() - kPanelHeight);
    m_panel->show();
    m_panel->raise();
    // Focus goes to the number field, so typing fills it rather than moving the camera.
    m_edit->setFocus();
}

void TVyd3DMap::applyPanel()
{
    if (!m_data)
        return;
    const int n = m_edit->GetAsInteger();
    const Selection s = m_sel;
    for (int r = s.top; r <= s.bottom; ++r)
        for (int c = s.left; c <= s.right; ++c) {
            double v = 0;
            if (!cellValue(r - 1, c - 1, &v))
                continue;
            // Percent is the fallback. With v = 50 and n = 10: absolute gives 10, relative 60,
            // percent 55.
            double nv = v + v * n * 0.01;
            if (m_absolute->isChecked())
                nv = n;
            else if (m_relative->isChecked())
                nv = v + n;
            m_data->SetCell(nv, r - 1, c - 1);
        }
    closePanel();
}

void TVyd3DMap::closePanel()
{
    m_panel->hide();
    // Focus returns to the view so that camera and selection keys work again.
    setFocus();
}
