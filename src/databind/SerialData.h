#pragma once
// Data objects bound to ECU parameters.
//
// A data object stands for one ECU parameter (or an element, row, column or cell of one, or a
// value inside a live packet). It keeps the raw integer(s) the ECU stores, converts them to
// and from values in physical units, reads and writes them through the protocol object of a
// TVydConnection, keeps them in INI files, and tells its listeners (controls and other data
// objects) when they change, by the numbered messages of platform/WinMessage.h:
//   WM_SERIAL_DATA_CHANGED (wParam the object, lParam 0)   a read or write succeeded, a value
//                            was set from a file or a default, or a load failed (show again)
//   WM_SERIAL_DATA_RESIZED (wParam columns, lParam rows)   a matrix changed its dimensions
//   WM_SERIAL_DATA_STATUS  (wParam the object, lParam the status bits)  a read's non-zero status
// A control receives them synchronously through platform::sendMessage; a listening data object
// passes them on to its own listeners.
//
// Failures are reported through bool results, OnError, WM_SERIAL_DATA_STATUS and the
// conversion sentinels kNoTableEntry and kZeroDenominator; nothing throws.
//
// Thread: GUI thread only. Each exchange with the ECU holds TVydConnection::Lock from its first
// protocol call to the GetLastStatus that ends it; events and messages run after its release.
#include "databind/DataRefresher.h"
#include "databind/Transformations.h"
#include "kit/ProtocolObject.h"
#include "kit/VydConnection.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace transfer {
class IniFile;
}

// Conversion results that stand for "cannot be converted": no table (or no entry), and a zero
// denominator. Shown to listeners as values; never written to the ECU.
constexpr int kNoTableEntry = -10000001;
constexpr int kZeroDenominator = -10000002;
inline bool isConversionSentinel(int raw) { return raw == kNoTableEntry || raw == kZeroDenominator; }
inline bool isConversionSentinel(double v) { return v == double(kNoTableEntry) || v == double(kZeroDenominator); }

// Text to number accepting "." and "," as the decimal separator whatever the locale.
bool ParseUserDouble(const QString &text, double *value);

class TVydSerialData : public QObject {
    Q_OBJECT
    Q_PROPERTY(int DataLength READ DataLength WRITE SetDataLength)
    Q_PROPERTY(int DataMask READ DataMask WRITE SetDataMask)
    Q_PROPERTY(int SerialCode READ SerialCode WRITE SetSerialCode)
    Q_PROPERTY(bool Signed READ Signed WRITE SetSigned)
    Q_PROPERTY(TransformationType Transformation READ Transformation WRITE SetTransformation)
    Q_PROPERTY(QString MeasureUnit READ MeasureUnit WRITE SetMeasureUnit)
    Q_PROPERTY(double CoeffA READ CoeffA WRITE SetCoeffA STORED false)
    Q_PROPERTY(double CoeffB READ CoeffB WRITE SetCoeffB STORED false)
    Q_PROPERTY(double CoeffC READ CoeffC WRITE SetCoeffC STORED false)
    Q_PROPERTY(double CoeffD READ CoeffD WRITE SetCoeffD STORED false)
    Q_PROPERTY(QVariantList Coeffs READ Coeffs WRITE SetCoeffs)
    Q_PROPERTY(QVariantList ConversionTable READ ConversionTable WRITE SetConversionTable)
    Q_PROPERTY(double Precision READ Precision WRITE SetPrecision)
    Q_PROPERTY(double ValueMin READ ValueMin WRITE SetValueMin)
    Q_PROPERTY(double ValueMax READ ValueMax WRITE SetValueMax)
    Q_PROPERTY(bool DisableLimits READ DisableLimits WRITE SetDisableLimits)
    Q_PROPERTY(int DataGroup READ DataGroup WRITE SetDataGroup)
    Q_PROPERTY(bool OldReadFileMode READ OldReadFileMode WRITE SetOldReadFileMode)
    Q_PROPERTY(TVydSerialData *ExtCoeffA READ ExtCoeffA WRITE SetExtCoeffA)
    Q_PROPERTY(TVydSerialData *ExtCoeffB READ ExtCoeffB WRITE SetExtCoeffB)
    Q_PROPERTY(TVydSerialData *ExtCoeffC READ ExtCoeffC WRITE SetExtCoeffC)
    Q_PROPERTY(TVydSerialData *ExtCoeffD READ ExtCoeffD WRITE SetExtCoeffD)
    Q_PROPERTY(TBaseTransformation *TransformationA READ TransformationA WRITE SetTransformationA)
    Q_PROPERTY(TBaseTransformation *TransformationB READ TransformationB WRITE SetTransformationB)
    Q_PROPERTY(TBaseTransformation *TransformationC READ TransformationC WRITE SetTransformationC)
    Q_PROPERTY(TBaseTransformation *TransformationD READ TransformationD WRITE SetTransformationD)
    Q_PROPERTY(QString FileSection READ FileSection WRITE SetFileSection)
    Q_PROPERTY(QString FileKeyName READ FileKeyName WRITE SetFileKeyName)
    Q_PROPERTY(bool StoreUserValue READ StoreUserValue WRITE SetStoreUserValue)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
public:
    enum TransformationType { ttNone = 0, ttFormula, ttTabled, ttNonLinearTabled, ttCustom };
    Q_ENUM(TransformationType)

    // Events (a handler may change the arguments passed by reference).
    std::function<void(TVydSerialData *Sender)> OnSetData;
    std::function<void(TVydSerialData *Sender)> OnGetData;
    std::function<void(TVydSerialData *Sender, double &newValue, double prevValue, int RowIndex, int ColIndex,
                       bool &Abort)>
        BeforeSetData;
    std::function<void(TVydSerialData *Sender)> BeforeGetData;
    std::function<void(TVydSerialData *Sender, int ErrorCode, bool Writing)> OnError;
    std::function<void(TVydSerialData *Sender, double UserValue, int &ConvertedValue)> OnConvertToEcu;
    std::function<void(TVydSerialData *Sender, double UserValue, int &ConvertedValue, int Index)> OnConvertToEcuIndex;
    std::function<void(TVydSerialData *Sender, int EcuValue, double &ConvertedValue)> OnConvertToUser;
    std::function<void(TVydSerialData *Sender, int EcuValue, double &ConvertedValue, int Index)> OnConvertToUserIndex;

    ~TVydSerialData() override;

    // Properties ----------------------------------------------------------------------------
    // 1 or 2 bytes; a change empties the value, sets the full mask of the width, clears Valid.
    int DataLength() const { return m_dataLength; }
    void SetDataLength(int v);
    // Cut to the width; 0 or one run of 1 bits; a change empties the value and clears Valid.
    int DataMask() const { return m_dataMask; }
    void SetDataMask(int v);
    int SerialCode() const { return m_serialCode; }
    void SetSerialCode(int v);
    bool Signed() const { return m_signed; }
    void SetSigned(bool v);
    TransformationType Transformation() const { return m_transformation; }
    void SetTransformation(TransformationType v) { m_transformation = v; }
    QString MeasureUnit() const { return m_measureUnit; }
    void SetMeasureUnit(const QString &v) { m_measureUnit = v; }
    double CoeffA() const { return m_coeff[0]; }
    double CoeffB() const { return m_coeff[1]; }
    double CoeffC() const { return m_coeff[2]; }
    double CoeffD() const { return m_coeff[3]; }
    void SetCoeffA(double v) { m_coeff[0] = v; }
    void SetCoeffB(double v) { m_coeff[1] = v; }
    void SetCoeffC(double v) { m_coeff[2] = v; }
    void SetCoeffD(double v) { m_coeff[3] = v; }
    // Streamed form of the coefficients: four numbers A, B, C, D (a list of another length
    // is ignored).
    QVariantList Coeffs() const;
    void SetCoeffs(const QVariantList &v);
    // Streamed form of the table: n, then n ecu-side points, then n user-side points. Writing
    // first discards the table; n <= 0 (or a list too short for n) leaves none.
    QVariantList ConversionTable() const;
    void SetConversionTable(const QVariantList &v);
    // Rounding step of user values; 0 = none. Negative steps, and steps below 1e-9, are ignored.
    double Precision() const { return m_precision; }
    void SetPrecision(double v);
    // Limits of user values written; accepted in order only (min <= max) outside loading.
    double ValueMin() const { return m_valueMin; }
    void SetValueMin(double v);
    double ValueMax() const { return m_valueMax; }
    void SetValueMax(double v);
    bool DisableLimits() const { return m_disableLimits; }
    void SetDisableLimits(bool v) { m_disableLimits = v; }
    int DataGroup() const { return m_dataGroup; }
    void SetDataGroup(int v) { m_dataGroup = v; }
    bool OldReadFileMode() const { return m_oldReadFileMode; }
    void SetOldReadFileMode(bool v) { m_oldReadFileMode = v; }
    // External coefficients: only a TVydNumber other than this object is taken.
    TVydSerialData *ExtCoeffA() const { return m_ext[0]; }
    TVydSerialData *ExtCoeffB() const { return m_ext[1]; }
    TVydSerialData *ExtCoeffC() const { return m_ext[2]; }
    TVydSerialData *ExtCoeffD() const { return m_ext[3]; }
    void SetExtCoeffA(TVydSerialData *v) { setExtCoeff(0, v); }
    void SetExtCoeffB(TVydSerialData *v) { setExtCoeff(1, v); }
    void SetExtCoeffC(TVydSerialData *v) { setExtCoeff(2, v); }
    void SetExtCoeffD(TVydSerialData *v) { setExtCoeff(3, v); }
    TBaseTransformation *TransformationA() const { return m_trans[0]; }
    TBaseTransformation *TransformationB() const { return m_trans[1]; }
    TBaseTransformation *TransformationC() const { return m_trans[2]; }
    TBaseTransformation *TransformationD() const { return m_trans[3]; }
    void SetTransformationA(TBaseTransformation *v) { setTransformationAt(0, v); }
    void SetTransformationB(TBaseTransformation *v) { setTransformationAt(1, v); }
    void SetTransformationC(TBaseTransformation *v) { setTransformationAt(2, v); }
    void SetTransformationD(TBaseTransformation *v) { setTransformationAt(3, v); }
    QString FileSection() const { return m_fileSection; }
    void SetFileSection(const QString &v) { m_fileSection = v; }
    QString FileKeyName() const { return m_fileKeyName; }
    void SetFileKeyName(const QString &v) { m_fileKeyName = v; }
    bool StoreUserValue() const { return m_storeUserValue; }
    void SetStoreUserValue(bool v) { m_storeUserValue = v; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v) { m_readOnly = v; }
    // Where the protocol object comes from; a destroyed connection is forgotten.
    TVydConnection *Connection() const { return m_connection; }
    void SetConnection(TVydConnection *c) { m_connection = c; }

    // State ---------------------------------------------------------------------------------
    ParameterDescriptor Descriptor() const { return m_descr; }
    bool Valid() const { return m_valid; }
    bool Fresh() const { return m_fresh; }
    // The status bits that ended the last exchange (0 without one).
    int LastStatus() const { return m_lastStatus; }
    bool NotificationsOn() const { return m_notify; }
    void SetNotificationsOn(bool on) { m_notify = on; }

    // Loading from a declaration: between BeginLoad and Loaded the limits are taken in any
    // order; Loaded sets the value(s) from the default(s) without writing.
    void BeginLoad() { m_loading = true; }
    void Loaded();
    bool IsLoading() const { return m_loading; }

    // Conversions ---------------------------------------------------------------------------
    void GetCoefficients(double *a, double *b, double *c, double *d);
    double ConvertToUser(int raw);
    double ConvertToUserIndex(int raw, int index);
    // previous: the raw value in this object's storage that the result replaces, or null.
    // A sentinel comes back unmasked.
    int ConvertToEcu(double user, int *previous);
    int ConvertToEcuIndex(double user, int index, int *previous);
    // ConvertToEcu for a write: with a mask that is not full, nothing when the bits outside it
    // could not be read again (from the ECU; from memory without a connection), so that no write
    // wipes them. A sentinel comes back as it is.
    std::optional<int> ConvertForWrite(double user, int *previous);
    void ClearTable();

    // Listeners -----------------------------------------------------------------------------
    int AddListener(QObject *listener);
    void RemoveListener(QObject *listener);
    void Broadcast(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    int ListenerCount() const;

    // Operations ----------------------------------------------------------------------------
    virtual void AllocateData() = 0;
    virtual void FreeData() = 0;
    virtual bool Refresh() = 0;
    virtual void DoError(bool writing);
    virtual void DoGetData();
    virtual void DoSetData();
    virtual void DoBeforeGetData();
    virtual bool DoBeforeSetData(double *newValue, double prevValue, int row, int col);
    virtual void DoStatus(int status);
    virtual int DoConvertToEcu(double value);
    virtual int DoConvertToEcuIndex(double value, int index, int initial);
    virtual double DoConvertToUser(int value);
    virtual double DoConvertToUserIndex(int value, int index);
    virtual void SaveRaw() = 0;
    virtual void DiscardSavedRaw() = 0;
    virtual void RestoreRaw() = 0;
    virtual bool ForceRefresh();
    virtual bool WriteData() = 0;
    virtual bool SaveToIniSection(transfer::IniFile &ini, const QString &section);
    virtual bool LoadFromIniSection(transfer::IniFile &ini, const QString &section);
    virtual bool SaveToIni(transfer::IniFile &ini) = 0;
    virtual bool LoadFromIni(transfer::IniFile &ini) = 0;
    virtual void SetFromBuffer(const void *buffer) = 0;
    virtual bool LoadDefault(bool write) = 0;
    virtual bool LoadLegacyLine(transfer::IniFile &ini) = 0;
    virtual bool SaveLegacyLine(transfer::IniFile &ini) = 0;

protected:
    TVydSerialData(QObject *owner, int serialCode);

    // The protocol object when a connection is set and its library is loaded (loading it on
    // first use; the connection's failure box is shown once); else null.
    ProtocolObject *protocol();
    // The reading frame: DoBeforeGetData; when the link is open, reads() under the lock (it
    // returns the combined result and the status that ended it); offline, the value stays and
    // counts as valid until the link opens. Then the events and the status message.
    struct Exchange {
        bool ok = false;
        int status = 0;
    };
    bool readFrame(const std::function<Exchange(ProtocolObject *)> &reads);
    // Runs one write exchange under the lock; the status is read once at its end.
    Exchange writeExchange(ProtocolObject *p, const std::function<bool(ProtocolObject *)> &writes);
    // Runs calls until one fails or reports a non-zero status (multi-call reads).
    static Exchange readCalls(ProtocolObject *p, int calls, const std::function<bool(int)> &call);
    // A Valid value read while the link was closed: the next Refresh reads once it is open.
    bool validOnlyOffline();
    bool fullMask() const { return m_dataMask + 1 == (m_dataLength == 2 ? 65536 : 256); }
    int widthValue(const unsigned char *bytes) const;
    // Key and file checks of the INI operations: 1 go on, 0 nothing to do (true), -1 refuse.
    int fileNamesState() const;
    QString formatUser(double v) const;
    // Reads the user value or raw integer stored under key; nothing when missing or no number.
    std::optional<double> readUserKey(transfer::IniFile &ini, const QString &key) const;
    std::optional<int> readRawKey(transfer::IniFile &ini, const QString &key) const;
    // The legacy line: the fields after the tag, descriptor and mask, as raw values; nothing
    // when the key is missing or a field is no 32-bit hexadecimal number.
    std::optional<std::vector<int>> readLegacyFields(transfer::IniFile &ini, const QString &defaultLine);
    QString legacyHead(int tag, int cols, int rows) const;
    static QString hex(int v);
    // WM_SERIAL_DATA_CHANGED naming this object.
    void changed();

    // The element logic the vector and the matrix share, over their m_dim2 rows of m_dim1
    // elements counted row by row. Elements gives it one object's storage, file keys and
    // conversions; the values passed to set and writeMerged are counted the same way.
    struct Elements {
        std::function<int &(int)> raw;
        std::function<QString(int)> key;
        std::function<double(int raw, int element)> toUser;
        std::function<int(double user, int element, int *previous)> toEcu;
        std::function<void(const std::vector<int> &)> set;
        // The write of WriteMasked without its read-only test.
        std::function<bool(const std::vector<int> &)> writeMerged;
    };
    int elementCount() const { return m_dim1 * m_dim2; }
    // The frame of a write of every element: no conversion failure among the values, then
    // DoBeforeSetData (the object keeping its shape), the writes in one exchange, the values
    // kept and DoSetData. Offline the values are only kept (and the error event fires).
    bool writeElementValues(const Elements &e, const std::vector<int> &values,
                            const std::function<bool(ProtocolObject *)> &writes);
    // The bits outside the mask from current, the ones inside it from incoming.
    int mergedElement(int current, int incoming) const;
    // values with the bits outside the mask taken from a quiet reread (as they are with a full
    // mask); nothing when the reread fails or changes the object's shape.
    std::optional<std::vector<int>> mergedWithReread(const Elements &e, std::vector<int> values);
    bool loadDefaultElements(const Elements &e, const std::vector<double> &defaults, bool write);
    bool saveElements(transfer::IniFile &ini, const Elements &e);
    bool loadElements(transfer::IniFile &ini, const Elements &e);
    // The end of a legacy line's load: the line goes once its values are in; a refused one
    // stays, and the listeners hear that the values are what they were.
    bool legacyLoaded(transfer::IniFile &ini, bool ok);
    // The legacy line: tag, counts, then the values in the order given.
    bool saveLegacyElements(transfer::IniFile &ini, int tag, int cols, int rows, const std::vector<int> &values);

    int m_dim1 = 1;
    int m_dim2 = 1;
    int m_colIndex = -1;
    int m_rowIndex = -1;
    ParameterDescriptor m_descr = 0;
    bool m_valid = false;
    bool m_fresh = true;
    bool m_offlineValid = false;
    int m_lastStatus = 0;

private:
    void setExtCoeff(int i, TVydSerialData *v);
    void setTransformationAt(int i, TBaseTransformation *v);
    double convertToUser(int raw, int index, bool indexed);
    // rereadOk (when given) is cleared when the masked merge's read of the ECU failed.
    int convertToEcu(double user, int index, bool indexed, int *previous, bool *rereadOk = nullptr);

    int m_dataMask = 255;
    int m_dataLength = 1;
    int m_serialCode = 0;
    bool m_signed = false;
    TransformationType m_transformation = ttNone;
    QString m_measureUnit;
    double m_coeff[4] = {1, 0, 0, 1};
    double m_precision = 0;
    double m_valueMin = 0;
    double m_valueMax = 0;
    QPointer<TVydConnection> m_connection;
    std::vector<double> m_tableEcu;
    std::vector<double> m_tableUser;
    bool m_readOnly = false;
    bool m_storeUserValue = true;
    bool m_disableLimits = false;
    QString m_fileSection;
    QString m_fileKeyName;
    QList<QPointer<QObject>> m_listeners;
    int m_dataGroup = 0;
    bool m_notify = true;
    bool m_oldReadFileMode = false;
    bool m_loading = false;
    QPointer<TBaseTransformation> m_trans[4];
    QPointer<TVydSerialData> m_ext[4];
};

// One scalar parameter, an element of an array parameter, or a cell of a map.
class TVydNumber : public TVydSerialData {
    Q_OBJECT
    Q_PROPERTY(TNumberType Type READ Type WRITE SetType)
    Q_PROPERTY(int RowIndex READ RowIndex WRITE SetRowIndex)
    Q_PROPERTY(int ColIndex READ ColIndex WRITE SetColIndex)
    Q_PROPERTY(bool ByAddress READ ByAddress WRITE SetByAddress)
    Q_PROPERTY(int Address READ Address WRITE SetAddress)
    Q_PROPERTY(double DefaultValue READ DefaultValue WRITE SetDefaultValue)
public:
    enum TNumberType { ntSingle, ntVectorElement, ntMatrixElement };
    Q_ENUM(TNumberType)
    explicit TVydNumber(QObject *owner = nullptr, int serialCode = 0);

    TNumberType Type() const;
    void SetType(TNumberType t);
    int RowIndex() const { return m_rowIndex; }
    void SetRowIndex(int v);
    int ColIndex() const { return m_colIndex; }
    void SetColIndex(int v);
    bool ByAddress() const { return m_byAddress; }
    void SetByAddress(bool v) { m_byAddress = v; }
    int Address() const { return m_address; }
    void SetAddress(int v) { m_address = v; }
    double DefaultValue() const { return m_default; }
    void SetDefaultValue(double v) { m_default = v; }
    int RawValue() const { return m_raw; }

    double GetValue();
    bool SetValue(double v);
    bool SetRawValue(int v);
    bool WriteRaw(int v);

    void AllocateData() override;
    void FreeData() override {}
    bool Refresh() override;
    void SaveRaw() override { m_saved = m_raw; }
    void DiscardSavedRaw() override {}
    void RestoreRaw() override { m_raw = m_saved; }
    bool WriteData() override;
    bool SaveToIni(transfer::IniFile &ini) override;
    bool LoadFromIni(transfer::IniFile &ini) override;
    void SetFromBuffer(const void *buffer) override;
    bool LoadDefault(bool write) override;
    bool LoadLegacyLine(transfer::IniFile &ini) override;
    bool SaveLegacyLine(transfer::IniFile &ini) override;

private:
    // The ECU bits outside the mask merged with v (a fresh read); nothing when it fails. v
    // itself under a full mask.
    std::optional<int> mergeUnderMask(int v);
    QString key() const;

    int m_raw = 0;
    int m_saved = 0;
    bool m_byAddress = false;
    int m_address = 0;
    double m_default = 0;
};

// What the vector and the matrix keep alike: their raw values (Raw: one row, or rows of a
// matrix), the defaults, the copy SaveRaw keeps, the addressing, and the operations that only
// pass these to the shared element logic above. The classes below give it their reads, their
// writes and their elements.
template <class Raw, class Defaults>
class TVydElementData : public TVydSerialData {
public:
    bool ByAddress() const { return m_byAddress; }
    void SetByAddress(bool v) { m_byAddress = v; }
    int Address() const { return m_address; }
    void SetAddress(int v) { m_address = v; }
    bool SingleElementAccess() const { return m_single; }
    void SetSingleElementAccess(bool v) { m_single = v; }
    const Raw &RawValues() const { return m_raw; }

    virtual bool WriteValues(const Raw &values) = 0;
    bool WriteMasked(const Raw &values) { return !ReadOnly() && writeMerged(values); }

    void FreeData() override
    {
        m_raw.clear();
        m_defaults.clear();
    }
    bool Refresh() override
    {
        if (m_valid && !validOnlyOffline())
            return true;
        if (!Connection()) {
            m_valid = false;
            return false;
        }
        if (!protocol()) {
            DoError(false);
            m_valid = false;
            return false;
        }
        return readFrame([this](ProtocolObject *p) { return readValues(p); });
    }
    void SaveRaw() override { m_saved = m_raw; }
    void DiscardSavedRaw() override { m_saved.reset(); }
    void RestoreRaw() override
    {
        if (m_saved && m_saved->size() == m_raw.size())
            m_raw = *m_saved;
        m_saved.reset();
    }
    bool WriteData() override { return WriteValues(m_raw); }
    bool SaveToIni(transfer::IniFile &ini) override { return saveElements(ini, elements()); }
    bool LoadFromIni(transfer::IniFile &ini) override { return loadElements(ini, elements()); }
    void SetFromBuffer(const void *) override {}
    bool LoadLegacyLine(transfer::IniFile &ini) override
    {
        const int state = fileNamesState();
        if (state <= 0)
            return state == 0;
        const std::optional<std::vector<int>> f = readLegacyFields(ini, legacyDefaultLine());
        return legacyLoaded(ini, f && writeLegacyFields(*f));
    }

protected:
    TVydElementData(QObject *owner, int serialCode) : TVydSerialData(owner, serialCode)
    {
        m_descr = (m_descr & ~descr::CountMask) | descr::Array | (1 << descr::CountShift);
    }

    // The reads of Refresh, into m_raw, under the exchange's lock.
    virtual Exchange readValues(ProtocolObject *p) = 0;
    virtual Elements elements() = 0;
    // WriteMasked without the read-only test (LoadDefault writes whatever ReadOnly says).
    virtual bool writeMerged(const Raw &values) = 0;
    // The legacy line kept when the key is missing, and the write of a line's fields.
    virtual QString legacyDefaultLine() const = 0;
    virtual bool writeLegacyFields(const std::vector<int> &fields) = 0;

    Raw m_raw;
    Defaults m_defaults;
    std::optional<Raw> m_saved;
    bool m_byAddress = false;
    int m_address = 0;
    bool m_single = false;
};
using TVydVectorBase = TVydElementData<std::vector<int>, std::vector<double>>;
using TVydMatrixBase = TVydElementData<std::vector<std::vector<int>>, std::vector<std::vector<double>>>;

// An array parameter, or a row or a column of a map.
class TVydVector : public TVydVectorBase {
    Q_OBJECT
    Q_PROPERTY(int ArrayDimension READ ArrayDimension WRITE SetArrayDimension)
    Q_PROPERTY(TVectorType Type READ Type WRITE SetType)
    Q_PROPERTY(int RowIndex READ RowIndex WRITE SetRowIndex)
    Q_PROPERTY(int ColIndex READ ColIndex WRITE SetColIndex)
    Q_PROPERTY(bool ByAddress READ ByAddress WRITE SetByAddress)
    Q_PROPERTY(int Address READ Address WRITE SetAddress)
    Q_PROPERTY(bool SingleElementAccess READ SingleElementAccess WRITE SetSingleElementAccess)
    Q_PROPERTY(QVariantList DefaultValue READ DefaultValueList WRITE SetDefaultValueList)
public:
    enum TVectorType { vtSingle, vtMatrixRow, vtMatrixCol };
    Q_ENUM(TVectorType)
    explicit TVydVector(QObject *owner = nullptr, int serialCode = 0);

    // 1-255; other values and unchanged ones are ignored. A change zeroes the values and clears
    // Valid.
    int ArrayDimension() const { return m_dim1; }
    void SetArrayDimension(int v);
    TVectorType Type() const;
    void SetType(TVectorType t);
    int RowIndex() const { return m_rowIndex; }
    void SetRowIndex(int v);
    int ColIndex() const { return m_colIndex; }
    void SetColIndex(int v);
    // Streamed: the count, then that many values.
    QVariantList DefaultValueList() const;
    void SetDefaultValueList(const QVariantList &v);
    std::vector<double> &Defaults() { return m_defaults; }

    bool GetElementValue(int index, double *value);
    bool WriteValues(const std::vector<int> &values) override;

    void AllocateData() override;
    bool LoadDefault(bool write) override;
    bool SaveLegacyLine(transfer::IniFile &ini) override;

private:
    QString key(int i) const;
    Exchange readValues(ProtocolObject *p) override;
    Elements elements() override;
    bool writeMerged(const std::vector<int> &values) override;
    QString legacyDefaultLine() const override;
    bool writeLegacyFields(const std::vector<int> &fields) override;
};

// A map parameter (rows x columns), or one row or column of one treated as a 1-D map.
class TVydMatrix : public TVydMatrixBase {
    Q_OBJECT
    Q_PROPERTY(int ColCount READ ColCount WRITE SetColCount)
    Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount)
    Q_PROPERTY(TMatrixType Type READ Type WRITE SetType)
    Q_PROPERTY(bool ByAddress READ ByAddress WRITE SetByAddress)
    Q_PROPERTY(int Address READ Address WRITE SetAddress)
    Q_PROPERTY(bool SingleElementAccess READ SingleElementAccess WRITE SetSingleElementAccess)
    Q_PROPERTY(QVariantList DefaultValue READ DefaultValueList WRITE SetDefaultValueList)
public:
    enum TMatrixType { mtSingle, mtVector, mtMatrix };
    Q_ENUM(TMatrixType)
    using Rows = std::vector<std::vector<int>>;
    explicit TVydMatrix(QObject *owner = nullptr, int serialCode = 0);

    // 1-255; a change zeroes the values, clears Valid and sends WM_SERIAL_DATA_RESIZED.
    int ColCount() const { return m_dim1; }
    void SetColCount(int v);
    int RowCount() const { return m_dim2; }
    void SetRowCount(int v);
    TMatrixType Type() const;
    void SetType(TMatrixType t);
    // Streamed: rows, columns, then the values row by row.
    QVariantList DefaultValueList() const;
    void SetDefaultValueList(const QVariantList &v);

    bool GetCell(double *value, int row, int col);
    bool SetCell(double value, int row, int col);
    bool WriteValues(const Rows &values) override;

    void AllocateData() override;
    bool LoadDefault(bool write) override;
    bool SaveLegacyLine(transfer::IniFile &ini) override;

private:
    QString key(int r, int c) const;
    Exchange readValues(ProtocolObject *p) override;
    Elements elements() override;
    // The values of elements() (counted row by row) as rows of this matrix's shape.
    Rows rowsOf(const std::vector<int> &values) const;
    bool writeMerged(const Rows &values) override;
    QString legacyDefaultLine() const override;
    bool writeLegacyFields(const std::vector<int> &fields) override;
    void resized();
    bool cellInside(int r, int c) const { return r >= 0 && c >= 0 && r < m_dim2 && c < m_dim1; }
};

// One value taken from a live packet at a byte offset, refreshed by a TDataRefresher.
class TVydPacketData : public TVydSerialData {
    Q_OBJECT
    Q_PROPERTY(int TimeInterval READ TimeInterval WRITE SetTimeInterval)
    Q_PROPERTY(int Offset READ Offset WRITE SetOffset)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(TDataRefresher *DataRefresher READ DataRefresher WRITE SetDataRefresher)
public:
    explicit TVydPacketData(QObject *owner = nullptr, int serialCode = 0);
    ~TVydPacketData() override;

    // Below 20 ms ignored; while subscribed, subscribes again with the new interval.
    int TimeInterval() const { return m_interval; }
    void SetTimeInterval(int v);
    int Offset() const { return m_offset; }
    void SetOffset(int v) { m_offset = v; }
    bool Active() const { return m_active; }
    void SetActive(bool v);
    TDataRefresher *DataRefresher() const { return m_refresher; }
    void SetDataRefresher(TDataRefresher *r);
    bool Subscribed() const { return m_subscribed; }
    int RawValue() const { return m_raw; }
    double GetValue() { return ConvertToUser(m_raw); }

    void AllocateData() override { m_raw = 0; }
    void FreeData() override {}
    bool Refresh() override;
    void SaveRaw() override {}
    void DiscardSavedRaw() override {}
    void RestoreRaw() override {}
    bool WriteData() override { return false; }
    bool SaveToIni(transfer::IniFile &) override { return false; }
    bool LoadFromIni(transfer::IniFile &) override { return false; }
    // buffer: the received length (4 bytes, little-endian), then the packet bytes.
    void SetFromBuffer(const void *buffer) override;
    bool LoadDefault(bool) override { return false; }
    bool LoadLegacyLine(transfer::IniFile &) override { return false; }
    bool SaveLegacyLine(transfer::IniFile &) override { return false; }

private:
    void refresherGone();

    int m_raw = 0;
    bool m_active = false;
    int m_offset = 0;
    bool m_subscribed = false;
    int m_interval = 1000;
    QPointer<TDataRefresher> m_refresher;
    QMetaObject::Connection m_refresherGone;
};
