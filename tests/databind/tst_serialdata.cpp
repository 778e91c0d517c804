// Data objects without an ECU: conversions, property rules, listeners and the two file forms.
#include "DatabindFixture.h"

#include "transfer/IniFile.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <limits>

using Conv = TVydSerialData::TransformationType;

namespace {
// A transformation that doubles its input.
class Doubler : public TBaseTransformation {
public:
    // Writes twice the input to *r and returns 0. As transformation A it turns the external
    // coefficient 3 into 6 in customConversionsAndCoefficients.
    int Transform(double v, double *r) override
    {
        *r = v * 2;
        return 0;
    }
};

// The length is set before the mask because SetDataLength(2) resets the mask to 0xFFFF
// (propertyRules checks this), so setting the length after the mask could overwrite a narrower
// mask such as 0xF0.
void setUp(TVydNumber &n, Conv t, int len, int mask, bool isSigned, const QVariantList &coeffs,
           const QVariantList &table, double precision)
{
    n.SetDataLength(len);
    n.SetDataMask(mask);
    n.SetSigned(isSigned);
    n.SetTransformation(t);
    n.SetCoeffs(coeffs);
    n.SetConversionTable(table);
    n.SetPrecision(precision);
}

// The coefficients are a, b, c, d, and every formula row fits user = (a*raw + b) / (c*raw + d).
// {1,0,0,1} gives user = raw, and it is also what a number with no coefficients set reports from
// Coeffs().
const QVariantList kIdentity{1.0, 0.0, 0.0, 1.0};
} // namespace

class TestSerialData : public QObject {
    Q_OBJECT
    platform::CoreTestServices services;

private slots:
    // Each row sets up a one- or two-byte number, then gives a raw ECU integer and the expected
    // user value. Tables stream a count N, then N raw points, then N user points, so {2, 3.0, 3.0,
    // 7.0, 8.0} maps raw 3 to 7 and again to 8.
    void rawToUser_data()
    {
        QTest::addColumn<int>("conv");
        QTest::addColumn<int>("len");
        QTest::addColumn<int>("mask");
        QTest::addColumn<bool>("isSigned");
        QTest::addColumn<QVariantList>("coeffs");
        QTest::addColumn<QVariantList>("table");
        QTest::addColumn<double>("precision");
        QTest::addColumn<int>("raw");
        QTest::addColumn<double>("user");
        const QVariantList none;
        // 0x5A & 0xF0 = 0x50 = 80: the masked bits keep their position and are not shifted down to
        // 5.
        QTest::newRow("mask not shifted")
            << int(Conv::ttNone) << 1 << 0xF0 << false << kIdentity << none << 0.0 << 0x5A << 80.0;
        // With one signed byte, 0xFF reads as -1; with two signed bytes, 0xFFFE reads as -2.
        QTest::newRow("signed 8") << int(Conv::ttNone) << 1 << 0xFF << true << kIdentity << none << 0.0 << 0xFF << -1.0;
        QTest::newRow("signed 16") << int(Conv::ttNone) << 2 << 0xFFFF << true << kIdentity << none << 0.0 << 0xFFFE
                                   << -2.0;
        QTest::newRow("formula identity")
            << int(Conv::ttFormula) << 1 << 0xFF << false << kIdentity << none << 0.0 << 10 << 10.0;
        QTest::newRow("formula 2x+5") << int(Conv::ttFormula) << 1 << 0xFF << false << QVariantList{2.0, 5.0, 0.0, 1.0}
                                      << none << 0.0 << 10 << 25.0;
        // Here c*raw + d = 0*10 + 0 = 0, so no division is done and -10000002 comes back instead.
        QTest::newRow("formula zero denominator")
            << int(Conv::ttFormula) << 1 << 0xFF << false << QVariantList{1.0, 0.0, 0.0, 0.0} << none << 0.0 << 10
            << -10000002.0;
        // With no table at all the result is -10000001, the same value given when a raw point has
        // no entry.
        QTest::newRow("table missing") << int(Conv::ttTabled) << 1 << 0xFF << false << kIdentity << none << 0.0 << 3
                                       << -10000001.0;
        // Raw point 3 appears twice; the later pair wins, so the result is 8 rather than 7.
        QTest::newRow("table later equal point") << int(Conv::ttTabled) << 1 << 0xFF << false << kIdentity
                                                 << QVariantList{2, 3.0, 3.0, 7.0, 8.0} << 0.0 << 3 << 8.0;
        QTest::newRow("table no entry") << int(Conv::ttTabled) << 1 << 0xFF << false << kIdentity
                                        << QVariantList{1, 3.0, 7.0} << 0.0 << 4 << -10000001.0;
        // Raw 15 lies past the last point 10. The last segment's slope (100 - 0)/(10 - 0) = 10 is
        // extended, giving 0 + 15*10 = 150.
        QTest::newRow("interpolated beyond the end") << int(Conv::ttNonLinearTabled) << 1 << 0xFF << false << kIdentity
                                                     << QVariantList{2, 0.0, 10.0, 0.0, 100.0} << 0.0 << 15 << 150.0;
        // One point cannot form a segment, so interpolation gives the failure value.
        QTest::newRow("interpolated one point") << int(Conv::ttNonLinearTabled) << 1 << 0xFF << false << kIdentity
                                                << QVariantList{1, 0.0, 0.0} << 0.0 << 15 << -10000001.0;
        // Equal raw points would divide by zero; instead the first point's user value, 50, is
        // returned.
        QTest::newRow("interpolated equal neighbours")
            << int(Conv::ttNonLinearTabled) << 1 << 0xFF << false << kIdentity << QVariantList{2, 5.0, 5.0, 50.0, 60.0}
            << 0.0 << 5 << 50.0;
        // 125/100 = 1.25 lies exactly halfway between the 0.5 steps 1.0 and 1.5, and the tie
        // rounds up to 1.5. The next row's 1.24 rounds down to 1.0.
        QTest::newRow("precision tie up") << int(Conv::ttFormula) << 1 << 0xFF << false
                                          << QVariantList{1.0, 0.0, 0.0, 100.0} << none << 0.5 << 125 << 1.5;
        QTest::newRow("precision down") << int(Conv::ttFormula) << 1 << 0xFF << false
                                        << QVariantList{1.0, 0.0, 0.0, 100.0} << none << 0.5 << 124 << 1.0;
        // Signed 0x83 is -125, which gives -1.25. The tie rounds up toward -1.0, not away from
        // zero.
        QTest::newRow("precision negative tie up") << int(Conv::ttFormula) << 1 << 0xFF << true
                                                   << QVariantList{1.0, 0.0, 0.0, 100.0} << none << 0.5 << 0x83 << -1.0;
        // Precision 0.3 is not applied to the failure value, which stays exactly -10000001.
        QTest::newRow("sentinel not rounded")
            << int(Conv::ttTabled) << 1 << 0xFF << false << kIdentity << none << 0.3 << 3 << -10000001.0;
    }
    // A fresh number is built for each row, so no state carries over between rows.
    void rawToUser()
    {
        QFETCH(int, conv);
        QFETCH(int, len);
        QFETCH(int, mask);
        QFETCH(bool, isSigned);
        QFETCH(QVariantList, coeffs);
        QFETCH(QVariantList, table);
        QFETCH(double, precision);
        QFETCH(int, raw);
        QFETCH(double, user);
        TVydNumber n;
        setUp(n, Conv(conv), len, mask, isSigned, coeffs, table, precision);
        QCOMPARE(n.ConvertToUser(raw), user);
    }

    // These rows go the other way, from user value to raw integer. min and max are the value
    // limits; min = max = 0 leaves only the data width to bound the result.
    void userToRaw_data()
    {
        QTest::addColumn<int>("conv");
        QTest::addColumn<int>("len");
        QTest::addColumn<bool>("isSigned");
        QTest::addColumn<QVariantList>("coeffs");
        QTest::addColumn<QVariantList>("table");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<bool>("noLimits");
        QTest::addColumn<double>("user");
        QTest::addColumn<int>("raw");
        const QVariantList none;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Without a conversion the fraction is cut toward zero: 25.7 gives 25 and -3.7 gives -3.
        QTest::newRow("none truncates") << int(Conv::ttNone) << 1 << false << kIdentity << none << 0.0 << 0.0 << false
                                        << 25.7 << 25;
        QTest::newRow("none negative") << int(Conv::ttNone) << 1 << true << kIdentity << none << 0.0 << 0.0 << false
                                       << -3.7 << -3;
        // This inverts (2*raw + 5)/1: (25 - 5)/2 = 10.
        QTest::newRow("formula inverse") << int(Conv::ttFormula) << 1 << false << QVariantList{2.0, 5.0, 0.0, 1.0}
                                         << none << 0.0 << 0.0 << false << 25.0 << 10;
        // raw = 2*user, so 2.5 and -2.5 both round half away from zero, to 3 and -3.
        QTest::newRow("formula half away up") << int(Conv::ttFormula) << 1 << true << QVariantList{1.0, 0.0, 0.0, 2.0}
                                              << none << 0.0 << 0.0 << false << 1.25 << 3;
        QTest::newRow("formula half away down") << int(Conv::ttFormula) << 1 << true << QVariantList{1.0, 0.0, 0.0, 2.0}
                                                << none << 0.0 << 0.0 << false << -1.25 << -3;
        // With a = 0 the formula has no inverse, so -10000002 is returned, as in the
        // zero-denominator case of the other direction.
        QTest::newRow("formula zero denominator")
            << int(Conv::ttFormula) << 1 << false << QVariantList{0.0, 0.0, 0.0, 1.0} << none << 0.0 << 0.0 << false
            << 5.0 << -10000002;
        // User 7 appears at raw points 3 and 4, and the first match, 3, is chosen. In raw-to-user,
        // by contrast, the later equal point wins.
        QTest::newRow("table first equal user point")
            << int(Conv::ttTabled) << 1 << false << kIdentity << QVariantList{2, 3.0, 4.0, 7.0, 7.0} << 0.0 << 0.0
            << false << 7.0 << 3;
        QTest::newRow("table no entry") << int(Conv::ttTabled) << 1 << false << kIdentity << QVariantList{1, 3.0, 7.0}
                                        << 0.0 << 0.0 << false << 8.0 << -10000001;
        // 50 lies between user points 0 and 100, so raw = 0 + 50*10/100 = 5.
        QTest::newRow("interpolated") << int(Conv::ttNonLinearTabled) << 1 << false << kIdentity
                                      << QVariantList{2, 0.0, 10.0, 0.0, 100.0} << 0.0 << 0.0 << false << 50.0 << 5;
        QTest::newRow("interpolated one point") << int(Conv::ttNonLinearTabled) << 1 << false << kIdentity
                                                << QVariantList{1, 0.0, 0.0} << 0.0 << 0.0 << false << 5.0 << -10000001;
        // The limits 10..20 clamp 25 down to 20 and, in the next row, 5 up to 10.
        QTest::newRow("above the limit") << int(Conv::ttNone) << 1 << false << kIdentity << none << 10.0 << 20.0
                                         << false << 25.0 << 20;
        QTest::newRow("below the limit") << int(Conv::ttNone) << 1 << false << kIdentity << none << 10.0 << 20.0
                                         << false << 5.0 << 10;
        // A min of 0 with a nonzero max still limits: 150 is clamped to 100.
        QTest::newRow("above the limit from 0")
            << int(Conv::ttNone) << 1 << false << kIdentity << none << 0.0 << 100.0 << false << 150.0 << 100;
        // With limits disabled, 25 passes the configured range 10..20 unchanged.
        QTest::newRow("limits disabled") << int(Conv::ttNone) << 1 << false << kIdentity << none << 10.0 << 20.0 << true
                                         << 25.0 << 25;
        // With no limits, the data width saturates the result: 300 becomes 255 in one unsigned
        // byte, 1e300 becomes 65535 in two bytes, and -300 becomes -128 in one signed byte.
        QTest::newRow("no limits saturates 8u")
            << int(Conv::ttNone) << 1 << false << kIdentity << none << 0.0 << 0.0 << false << 300.0 << 255;
        QTest::newRow("huge saturates 16u")
            << int(Conv::ttNone) << 2 << false << kIdentity << none << 0.0 << 0.0 << false << 1e300 << 65535;
        QTest::newRow("saturates 8s") << int(Conv::ttNone) << 1 << true << kIdentity << none << 0.0 << 0.0 << false
                                      << -300.0 << -128;
        // NaN gives the failure value -10000001 instead of saturating.
        QTest::newRow("not a number") << int(Conv::ttNone) << 1 << false << kIdentity << none << 0.0 << 0.0 << false
                                      << nan << -10000001;
    }
    void userToRaw()
    {
        QFETCH(int, conv);
        QFETCH(int, len);
        QFETCH(bool, isSigned);
        QFETCH(QVariantList, coeffs);
        QFETCH(QVariantList, table);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(bool, noLimits);
        QFETCH(double, user);
        QFETCH(int, raw);
        TVydNumber n;
        // The mask fills the whole data length, so masking never alters the converted raw value in
        // these rows.
        setUp(n, Conv(conv), len, len == 2 ? 0xFFFF : 0xFF, isSigned, coeffs, table, 0);
        // Max is set before min because propertyRules shows that a min above the current max
        // (still 0) is not taken; the other order would lose min 10.
        n.SetValueMax(max);
        n.SetValueMin(min);
        n.SetDisableLimits(noLimits);
        QCOMPARE(n.ConvertToEcu(user, nullptr), raw);
    }

    // The masked merge rereads the ECU's bits; a failed reread leaves only the new bits.
    void maskedMerge()
    {
        TVydNumber n; // no connection: the reread answers from memory
        n.SetDataMask(0xF0);
        int previous = 0x0F;
        // 0x5A keeps its 0xF0 bits (0x50) and takes the 0x0F bits from previous: 0x50 | 0x0F =
        // 0x5F.
        QCOMPARE(n.ConvertToEcu(0x5A, &previous), 0x5F);
        TVydVector v; // no connection: a vector's reread fails
        v.SetDataMask(0xF0);
        // The reread fails, so only the new bits are left: 0x5A & 0xF0 = 0x50.
        QCOMPARE(v.ConvertToEcuIndex(0x5A, 0, &previous), 0x50);
        // Without a previous value nothing is merged, and 0x5A comes back whole.
        QCOMPARE(v.ConvertToEcuIndex(0x5A, 0, nullptr), 0x5A);
    }

    void customConversionsAndCoefficients()
    {
        TVydNumber n;
        n.SetTransformation(Conv::ttCustom);
        // With ttCustom these handlers do the conversion, so raw 4 becomes 4*3 = 12.
        n.OnConvertToUser = [](TVydSerialData *, int raw, double &v) { v = raw * 3; };
        n.OnConvertToEcuIndex = [](TVydSerialData *, double, int &v, int index) { v += index; };
        QCOMPARE(n.ConvertToUser(4), 12.0);
        int previous = 40;
        // The handler's v arrives holding *previous (40) and adds index 2, giving 42. With a null
        // previous it starts from 0 and gives 2.
        QCOMPARE(n.ConvertToEcuIndex(1.0, 2, &previous), 42);
        QCOMPARE(n.ConvertToEcuIndex(1.0, 2, nullptr), 2);
        // External coefficients: only another number; a transformation only with one.
        TVydNumber a;
        // LoadDefault(false) puts the default 3 into a's memory value, which later feeds f's
        // coefficient a.
        a.SetDefaultValue(3);
        a.LoadDefault(false);
        TVydVector notANumber;
        Doubler twice;
        TVydNumber f;
        f.SetTransformation(Conv::ttFormula);
        f.SetTransformationA(&twice);
        double ca = 0;
        // Before any external coefficient is set, coefficient a stays at its default 1.
        f.GetCoefficients(&ca, nullptr, nullptr, nullptr);
        QCOMPARE(ca, 1.0);
        // A vector and f itself are both refused as external coefficient sources, so ExtCoeffA
        // stays null.
        f.SetExtCoeffA(&notANumber);
        f.SetExtCoeffA(&f);
        QVERIFY(!f.ExtCoeffA());
        // Once a is accepted, it counts exactly one listener.
        f.SetExtCoeffA(&a);
        QCOMPARE(a.ListenerCount(), 1);
        // Coefficient a is now Doubler applied to a's value, 3*2 = 6, so ConvertToUser(2) = (6*2 +
        // 0)/(0*2 + 1) = 12.
        f.GetCoefficients(&ca, nullptr, nullptr, nullptr);
        QCOMPARE(ca, 6.0);
        QCOMPARE(f.ConvertToUser(2), 12.0);
    }

    void propertyRules()
    {
        // 300 does not fit in a byte; the serial code keeps 300 - 256 = 44, which is also the
        // whole descriptor of an unsigned one-byte number.
        TVydNumber n(nullptr, 300);
        QCOMPARE(n.SerialCode(), 44);
        QCOMPARE(n.Descriptor(), 44);
        // 0x1FF is cut to the one-byte width, 0xFF. A single run of ones such as 0x3C is kept as
        // given.
        n.SetDataMask(0x1FF);
        QCOMPARE(n.DataMask(), 0xFF);
        n.SetDataMask(0x3C);
        QCOMPARE(n.DataMask(), 0x3C);
        // Length 3 is refused and the length stays 1.
        n.SetDataLength(3);
        QCOMPARE(n.DataLength(), 1);
        // Length 2 widens the mask to 0xFFFF and adds 0x200 to the descriptor. Signed then adds
        // 0x400, giving 44 | 0x600.
        n.SetDataLength(2);
        QCOMPARE(n.DataMask(), 0xFFFF);
        QCOMPARE(n.Descriptor(), 44 | 0x200);
        n.SetDataMask(0x0F0F); // two runs of ones
        QCOMPARE(n.DataMask(), 0xFFFF);
        n.SetSigned(true);
        QCOMPARE(n.Descriptor(), 44 | 0x600);
        // A negative serial code is ignored.
        n.SetSerialCode(-1);
        QCOMPARE(n.SerialCode(), 44);
        // After both a negative precision and a vanishingly small one, the precision is 0.
        n.SetPrecision(-1);
        n.SetPrecision(1e-12);
        QCOMPARE(n.Precision(), 0.0);
        // Min 10 is above the current max 0 and is not taken; once max is 20, the same call works.
        n.SetValueMin(10);
        QCOMPARE(n.ValueMin(), 0.0);
        n.SetValueMax(20);
        n.SetValueMin(10);
        QCOMPARE(n.ValueMin(), 10.0);
        // Between BeginLoad and Loaded the min/max order check is held back, so min 10 set before
        // max 20 survives. Loaded then puts the default 15 into the raw value.
        TVydNumber loaded;
        loaded.BeginLoad();
        loaded.SetValueMin(10);
        loaded.SetValueMax(20);
        loaded.SetDefaultValue(15);
        loaded.Loaded();
        QCOMPARE(loaded.ValueMin(), 10.0);
        QCOMPARE(loaded.RawValue(), 15);
        // Streamed lists.
        loaded.SetConversionTable({2, 1.0, 2.0, 10.0, 20.0});
        QCOMPARE(loaded.ConversionTable(), (QVariantList{2, 1.0, 2.0, 10.0, 20.0}));
        // An empty table streams as the single element {0}. The coefficients stay the identity
        // because none were set.
        loaded.SetConversionTable({0});
        QCOMPARE(loaded.ConversionTable(), QVariantList{0});
        QCOMPARE(loaded.Coeffs(), kIdentity);
    }

    void indexViewsAndDimensions()
    {
        TVydNumber n;
        // A column index needs a row index first; on its own it is refused and stays -1.
        n.SetColIndex(2);
        QCOMPARE(n.ColIndex(), -1);
        n.SetRowIndex(3);
        n.SetColIndex(2);
        // Row and column indexes together make the number a matrix element.
        QCOMPARE(n.Type(), TVydNumber::ntMatrixElement);
        // Clearing the row index also clears the column index and returns the type to single.
        n.SetRowIndex(-1);
        QCOMPARE(n.ColIndex(), -1);
        QCOMPARE(n.Type(), TVydNumber::ntSingle);

        TVydVector v;
        v.SetType(TVydVector::vtMatrixRow);
        v.SetRowIndex(5);
        // A matrix-row vector takes a row index but refuses a column index.
        v.SetColIndex(1);
        QCOMPARE(v.RowIndex(), 5);
        QCOMPARE(v.ColIndex(), -1);
        // The mask 0xFF100 keeps bit 0x100 and the dimension field from bit 12; dimension 1 gives
        // 0x1000.
        QCOMPARE(v.Descriptor() & 0xFF100, 0x1100);
        v.SetArrayDimension(300); // above 255: ignored, not cut to 44
        // After 300 and then 0, the dimension is still 1.
        v.SetArrayDimension(0);
        QCOMPARE(v.ArrayDimension(), 1);
        v.SetArrayDimension(100);
        QCOMPARE(v.Descriptor() & 0xFF100, (100 << 12) | 0x100);
        // Default lists stream a count, then the values, so element 2 is the third value, 3.0.
        v.SetDefaultValueList({3, 1.0, 2.0, 3.0});
        QCOMPARE(v.Defaults()[2], 3.0);

        MessageSink sink;
        TVydMatrix m;
        m.AddListener(&sink);
        // Switching to a full matrix gives 5 columns by 4 rows and puts the column count at bit 12
        // of the descriptor. It also sends exactly one resize message, with w = columns and l =
        // rows.
        m.SetType(TVydMatrix::mtMatrix);
        QCOMPARE(m.ColCount(), 5);
        QCOMPARE(m.RowCount(), 4);
        QCOMPARE(m.Descriptor() & 0xFF000, 5 << 12);
        QCOMPARE(sink.got.size(), 1);
        QCOMPARE(sink.got[0].message, platform::WM_SERIAL_DATA_RESIZED);
        QCOMPARE(int(sink.got[0].w), 5);
        QCOMPARE(int(sink.got[0].l), 4);
        // As a vector, the matrix keeps its 5 columns and drops to one row; a later 256 columns is
        // refused.
        m.SetType(TVydMatrix::mtVector);
        QCOMPARE(m.ColCount(), 5);
        QCOMPARE(m.RowCount(), 1);
        m.SetColCount(256);
        QCOMPARE(m.ColCount(), 5);
        // Matrix default lists start with the row count and the column count. With 1 row of 5
        // columns, the sixth value is dropped.
        m.SetDefaultValueList({1, 5, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0});
        QCOMPARE(m.DefaultValueList(), (QVariantList{1, 5, 1.0, 2.0, 3.0, 4.0, 5.0}));
    }

    void listeners()
    {
        TVydNumber source;
        TVydNumber relay;
        MessageSink direct, behindRelay;
        // AddListener returns the listener's index. Adding direct again returns its existing index
        // 0 and adds no duplicate, so direct gets one message per broadcast.
        QCOMPARE(source.AddListener(&direct), 0);
        QCOMPARE(source.AddListener(&relay), 1);
        QCOMPARE(source.AddListener(&direct), 0);
        // relay is itself a data object listening to source, and it passes source's message on to
        // behindRelay with w unchanged.
        relay.AddListener(&behindRelay);
        source.Broadcast(platform::WM_SERIAL_DATA_CHANGED, std::uintptr_t(&source), 0);
        QCOMPARE(direct.got.size(), 1);
        QCOMPARE(behindRelay.got.size(), 1);
        QCOMPARE(behindRelay.got[0].w, std::uintptr_t(&source));
        // With relay's notifications off the forwarding stops, so behindRelay's count stays 1.
        relay.SetNotificationsOn(false);
        source.Broadcast(platform::WM_SERIAL_DATA_CHANGED, std::uintptr_t(&source), 0);
        QCOMPARE(behindRelay.got.size(), 1);

        // Removed during a broadcast, or destroyed: never called.
        auto *later = new MessageSink;
        auto *doomed = new MessageSink;
        TVydNumber s2;
        MessageSink first;
        // During the broadcast, the first listener removes later and destroys doomed. Neither is
        // called afterwards, and only first stays registered.
        first.onMessage = [&](const MessageSink::Msg &) {
            s2.RemoveListener(later);
            delete doomed;
            doomed = nullptr;
        };
        s2.AddListener(&first);
        s2.AddListener(doomed);
        s2.AddListener(later);
        s2.Broadcast(platform::WM_SERIAL_DATA_CHANGED, 0, 0);
        QCOMPARE(later->got.size(), 0);
        QCOMPARE(s2.ListenerCount(), 1);
        // s2 never owned later, so the test frees it once it is out of the list.
        delete later;

        // A read-only number refuses writes; its controls are told to show the old value.
        TVydNumber ro;
        ro.SetReadOnly(true);
        MessageSink shown;
        ro.AddListener(&shown);
        // The refused SetValue still sends one change message, so controls show the unchanged
        // value. SetRawValue is refused too, and the raw value stays 0.
        QVERIFY(!ro.SetValue(3));
        QCOMPARE(shown.count(platform::WM_SERIAL_DATA_CHANGED), 1);
        QVERIFY(!ro.SetRawValue(3));
        QCOMPARE(ro.RawValue(), 0);
    }

    // Values in memory only (no connection): every key of the key table, and the way back.
    void iniKeys_data()
    {
        // kind picks the object: n with an optional row index (3) and column index (2), v with an
        // optional type suffix r or c, or m followed by columns x rows (m3x1 is 3 columns by 1
        // row). keys lists the expected key names in order.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("number single") << "n" << QStringList{"K"};
        QTest::newRow("number element") << "n3" << QStringList{"K3"};
        // A cell key joins row and column with an underscore, row first.
        QTest::newRow("number cell") << "n3_2" << QStringList{"K3_2"};
        QTest::newRow("vector single") << "v" << QStringList{"K0", "K1", "K2"};
        // A matrix-row vector fixes row 2 and numbers the columns; a column vector fixes column 1
        // and numbers the rows.
        QTest::newRow("vector row") << "vr" << QStringList{"K2_0", "K2_1", "K2_2"};
        QTest::newRow("vector column") << "vc" << QStringList{"K0_1", "K1_1", "K2_1"};
        // A 1x1 matrix uses the bare key, a single row or column uses one index, and only a full
        // matrix uses row_column keys.
        QTest::newRow("matrix 1x1") << "m1x1" << QStringList{"K"};
        QTest::newRow("matrix one row") << "m3x1" << QStringList{"K0", "K1", "K2"};
        QTest::newRow("matrix one column") << "m1x3" << QStringList{"K0", "K1", "K2"};
        QTest::newRow("matrix full") << "m2x2" << QStringList{"K0_0", "K0_1", "K1_0", "K1_1"};
    }
    void iniKeys()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, keys);
        std::unique_ptr<TVydSerialData> o;
        if (kind.startsWith('n')) {
            auto *n = new TVydNumber;
            if (kind.size() > 1)
                n->SetRowIndex(3);
            if (kind.size() > 2)
                n->SetColIndex(2);
            n->SetDefaultValue(7);
            o.reset(n);
        } else if (kind.startsWith('v')) {
            auto *v = new TVydVector;
            v->SetArrayDimension(3);
            if (kind == "vr") {
                v->SetType(TVydVector::vtMatrixRow);
                v->SetRowIndex(2);
            } else if (kind == "vc") {
                v->SetType(TVydVector::vtMatrixCol);
                v->SetColIndex(1);
            }
            v->SetDefaultValueList({3, 7.0, 8.0, 9.0});
            o.reset(v);
        } else {
            auto *m = new TVydMatrix;
            // kind.mid(1, 1) is the column count and kind.mid(3, 1) the row count.
            m->SetColCount(kind.mid(1, 1).toInt());
            m->SetRowCount(kind.mid(3, 1).toInt());
            m->SetDefaultValueList({2, 3, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0});
            o.reset(m);
        }
        // The defaults go into memory. Each object's first value is 7, which with user = raw/2 is
        // saved as 3.5.
        QVERIFY(o->LoadDefault(false));
        o->SetFileSection(QStringLiteral("S"));
        o->SetFileKeyName(QStringLiteral("K"));
        o->SetTransformation(Conv::ttFormula);
        o->SetCoeffs({1.0, 0.0, 0.0, 2.0});
        transfer::IniFile ini;
        QVERIFY(o->SaveToIni(ini));
        QCOMPARE(ini.keyNames(QStringLiteral("S")), keys);
        QCOMPARE(ini.readString("S", keys[0], {}), QStringLiteral("3.5"));
        // Back: the file's user values become raw values again (written to memory).
        ini.writeString("S", keys[0], QStringLiteral("10,5"));
        QVERIFY(o->LoadFromIni(ini));
        transfer::IniFile again;
        QVERIFY(o->SaveToIni(again));
        QCOMPARE(again.readString("S", keys[0], {}), QStringLiteral("10.5"));
    }

    void iniRulesAndLocale()
    {
        // Under a German default locale, both a dot and a comma parse; text that is not a number
        // fails.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        double v = 0;
        QVERIFY(ParseUserDouble(QStringLiteral("1.5"), &v));
        QCOMPARE(v, 1.5);
        QVERIFY(ParseUserDouble(QStringLiteral("2,25"), &v));
        QCOMPARE(v, 2.25);
        QVERIFY(!ParseUserDouble(QStringLiteral("abc"), &v));
        TVydNumber n;
        n.SetTransformation(Conv::ttFormula);
        n.SetCoeffs({1.0, 0.0, 0.0, 2.0});
        n.SetDefaultValue(1.5);
        n.LoadDefault(false);
        n.SetFileSection("S");
        n.SetFileKeyName("K");
        transfer::IniFile ini;
        // Raw 3 (1.5 * 2) is saved as 1.5 with a dot even under the German locale.
        QVERIFY(n.SaveToIni(ini));
        QCOMPARE(ini.readString("S", "K", {}), QStringLiteral("1.5"));
        // The C locale is restored so that later tests parse and format as before.
        QLocale::setDefault(QLocale::c());

        // Raw integers: a text that is no integer is refused, and the controls are told.
        MessageSink sink;
        n.AddListener(&sink);
        // With user values off, the file holds raw integers; trailing text is refused and one
        // change message is sent.
        n.SetStoreUserValue(false);
        ini.writeString("S", "K", "12abc");
        QVERIFY(!n.LoadFromIni(ini));
        QCOMPARE(sink.count(platform::WM_SERIAL_DATA_CHANGED), 1);
        // Surrounding spaces are accepted; -12 in one signed byte equals 0xF4 - 0x100.
        ini.writeString("S", "K", " -12 ");
        n.SetSigned(true);
        QVERIFY(n.LoadFromIni(ini));
        QCOMPARE(n.RawValue(), 0xF4 - 0x100);
        // A missing key makes the load fail.
        ini.deleteKey("S", "K");
        QVERIFY(!n.LoadFromIni(ini));

        // Both names empty: nothing to do. One of them: refused, file untouched.
        transfer::IniFile untouched;
        // With both names empty, the save succeeds without writing. With only a key name, both
        // save forms fail and the file stays unmodified.
        n.SetFileSection(QString());
        n.SetFileKeyName(QString());
        QVERIFY(n.SaveToIni(untouched));
        n.SetFileKeyName("K");
        QVERIFY(!n.SaveToIni(untouched));
        QVERIFY(!n.SaveLegacyLine(untouched));
        QVERIFY(!untouched.isModified());
        // The section of a section-scoped save is put back.
        QVERIFY(n.SaveToIniSection(untouched, "Other"));
        QCOMPARE(n.FileSection(), QString());
        QVERIFY(untouched.valueExists("Other", "K"));
    }

    // A value that cannot be converted is not saved (it would load back as an ordinary one).
    void sentinelNotSaved()
    {
        TVydNumber n;
        // Raw 0 has no entry in the one-point table {3 -> 30}, so no user value can be formed. The
        // save fails and writes nothing, and the load then finds no key and leaves raw 0.
        n.SetTransformation(Conv::ttTabled);
        n.SetConversionTable({1, 3.0, 30.0});
        n.SetFileSection("S");
        n.SetFileKeyName("K");
        transfer::IniFile ini;
        QVERIFY(!n.SaveToIni(ini));
        QVERIFY(!ini.valueExists("S", "K"));
        QVERIFY(!n.LoadFromIni(ini));
        QCOMPARE(n.RawValue(), 0);
    }

    void legacyLines()
    {
        transfer::IniFile ini;
        // The number has serial code 6, is signed, has row index 4 and holds raw -2 in memory. In
        // the saved line, 406 is 6 | 0x400 as in Descriptor(), and -2 appears as the 32-bit
        // FFFFFFFE.
        TVydNumber n(nullptr, 6);
        n.SetSigned(true);
        n.SetFileSection("S");
        n.SetFileKeyName("L");
        n.SetRowIndex(4);
        QVERIFY(n.SetRawValue(-2)); // memory only
        QVERIFY(n.SaveLegacyLine(ini));
        QCOMPARE(ini.readString("S", "L", {}), QStringLiteral("F1 406 FF 1 4 FFFFFFFE"));
        QVERIFY(n.SetRawValue(5));
        // The load replaces the 5 with -2 and deletes the key.
        QVERIFY(n.LoadLegacyLine(ini));
        QCOMPARE(n.RawValue(), -2);
        QVERIFY(!ini.valueExists("S", "L"));

        // 13 is 0xD, the low byte of the 310D field. The values 1 4, 2 5, 3 6 pair each column's
        // rows.
        TVydMatrix m(nullptr, 13);
        m.SetColCount(3);
        m.SetRowCount(2);
        m.SetFileSection("S");
        m.SetFileKeyName("M");
        QVERIFY(m.WriteValues({{1, 2, 3}, {4, 5, 6}}));
        QVERIFY(m.SaveLegacyLine(ini));
        // Column by column.
        QCOMPARE(ini.readString("S", "M", {}), QStringLiteral("F8 310D FF 3 2 1 4 2 5 3 6"));
        // After zeroing, the load rebuilds the row-major rows from the column-major line.
        QVERIFY(m.WriteValues({{0, 0, 0}, {0, 0, 0}}));
        QVERIFY(m.LoadLegacyLine(ini));
        QCOMPARE(m.RawValues(), (TVydMatrix::Rows{{1, 2, 3}, {4, 5, 6}}));
    }

    // Lines that do not fit the object are refused whole: nothing written, key kept, controls told.
    void legacyLinesRefused_data()
    {
        // Each line clashes with its object: a 14x14 count against 3x2, three of six matrix
        // values, five of eight vector values, a token XY that is not hex, nine hex digits beyond
        // 32 bits, or a number line without a value.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("line");
        QTest::newRow("matrix of other counts") << "m"
                                                << "F8 0 FF 14 14 1 2 3 4";
        QTest::newRow("matrix values missing") << "m"
                                               << "F8 0 FF 3 2 1 2 3";
        QTest::newRow("vector values missing") << "v"
                                               << "F3 0 FF 1 1 1 2 3 4 5";
        QTest::newRow("no hexadecimal number") << "v"
                                               << "F3 0 FF 1 1 1 2 3 4 5 6 7 XY";
        QTest::newRow("beyond 32 bits") << "v"
                                        << "F3 0 FF 1 1 1 2 3 4 5 6 7 123456789";
        QTest::newRow("number without value") << "n"
                                              << "F0 0 FF 1 1";
    }
    void legacyLinesRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, line);
        std::unique_ptr<TVydSerialData> o;
        // The 3x2 matrix and the 8-element vector are the shapes that each row's counts are
        // measured against.
        if (kind == "m") {
            auto *m = new TVydMatrix;
            m->SetColCount(3);
            m->SetRowCount(2);
            o.reset(m);
        } else if (kind == "v") {
            auto *v = new TVydVector;
            v->SetArrayDimension(8);
            o.reset(v);
        } else {
            o.reset(new TVydNumber);
        }
        o->SetFileSection("S");
        o->SetFileKeyName("L");
        MessageSink sink;
        o->AddListener(&sink);
        int errors = 0;
        o->OnError = [&](TVydSerialData *, int, bool) { ++errors; };
        transfer::IniFile ini;
        ini.writeString("S", "L", line);
        QVERIFY(!o->LoadLegacyLine(ini));
        QVERIFY(ini.valueExists("S", "L"));
        QCOMPARE(sink.count(platform::WM_SERIAL_DATA_CHANGED), 1);
        QCOMPARE(errors, 0); // nothing was written, not even to memory
    }
};

QTEST_MAIN(TestSerialData)
#include "tst_serialdata.moc"
