#pragma once
// The editor's pages as tables: one row per named control (object name, kind, container,
// Italian caption or text number, limits and step, Tag, binding, radio group, place). The
// builder (ConfigSBuild.cpp) creates the controls in table order and lays each container out
// with Qt layouts: a label followed by an input share a row; every other control takes a row
// of its own, unless marked SameRow; a row marked NewColumn starts a column of rows right of
// the previous one. A row with a place (At) is put at that place in design pixels, times the
// zoom, outside the container's layout, for the controls that the editor moves by pixels.
#include <span>

namespace config {

enum class Kind : unsigned char {
    Label,       // QLabel
    Numeric,     // kit::TNumericEdit
    Combo,       // kit::TKeyComboBox (items in the caption, separated by '|')
    Check,       // QCheckBox
    Radio,       // QRadioButton
    Track,       // QSlider (horizontal)
    Memo,        // QPlainTextEdit
    Text,        // QLineEdit
    Grid,        // kit::TDrawGrid
    Image,       // config::TImage
    Shape,       // config::TShape
    Panel,       // config::TPanel
    PanelImage,  // kit::TPanelImage
    Group,       // QGroupBox
    ScrollBox,   // QScrollArea holding a plain widget
    Button,      // QPushButton
    ImageButton, // kit::TButtonImage
    UpDown,      // QSpinBox used as an up-down pair (its own value is not used)
};

struct Ctl {
    const char *name = nullptr;
    Kind kind = Kind::Label;
    const char *parent = nullptr; // a page or a container of the tables
    const char *caption = nullptr;
    int text = 0; // the Italian default of this text number when no caption
    double min = 0, max = 0, step = 0;
    int tag = 0;
    int code = -1, index = -1; // DataCode, DataIndex
    int group = 0;             // radio buttons of one group (0: the container's own)
    bool hidden = false;
    bool placed = false;
    bool newColumn = false; // starts a new column of the container's layout, right of the last
    bool sameRow = false;   // joins the row before it, whatever its kind
    int x = 0, y = 0, w = 0, h = 0;

    // A copy of the row with change(row) applied: the setters below, chained in the tables.
    template <class Change>
    constexpr Ctl with(Change change) const
    {
        Ctl c = *this;
        change(c);
        return c;
    }
    constexpr Ctl Range(double lo, double hi, double st) const
    {
        return with([&](Ctl &c) {
            c.min = lo;
            c.max = hi;
            c.step = st;
        });
    }
    constexpr Ctl Step(double st) const
    {
        return with([&](Ctl &c) { c.step = st; });
    }
    constexpr Ctl Tag(int t) const
    {
        return with([&](Ctl &c) { c.tag = t; });
    }
    constexpr Ctl Data(int dataCode, int dataIndex = -1) const
    {
        return with([&](Ctl &c) {
            c.code = dataCode;
            c.index = dataIndex;
        });
    }
    constexpr Ctl Index(int dataIndex) const
    {
        return with([&](Ctl &c) { c.index = dataIndex; });
    }
    constexpr Ctl Group(int g) const
    {
        return with([&](Ctl &c) { c.group = g; });
    }
    constexpr Ctl Hidden() const
    {
        return with([](Ctl &c) { c.hidden = true; });
    }
    constexpr Ctl SameRow() const
    {
        return with([](Ctl &c) { c.sameRow = true; });
    }
    constexpr Ctl NewColumn() const
    {
        return with([](Ctl &c) { c.newColumn = true; });
    }
    constexpr Ctl At(int left, int top, int width, int height) const
    {
        return with([&](Ctl &c) {
            c.placed = true;
            c.x = left;
            c.y = top;
            c.w = width;
            c.h = height;
        });
    }
};

constexpr Ctl make(const char *name, Kind k, const char *parent, const char *caption = nullptr, int text = 0)
{
    Ctl c;
    c.name = name;
    c.kind = k;
    c.parent = parent;
    c.caption = caption;
    c.text = text;
    return c;
}

// The 17 pages in the page stack's order, with their Italian captions.
struct PageRow {
    const char *name;
    const char *caption;
};
std::span<const PageRow> pageTable();

// Every control of the pages and of the status bar, containers before their children.
std::span<const Ctl> controlTable();

} // namespace config
