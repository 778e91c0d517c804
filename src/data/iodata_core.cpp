// TStreamDati: construction, destruction, message texts, validity flags and the protocol
// object in force.
#include "data/iodata.h"
#include "kit/Settings.h"

#include "data/AppServices.h"
#include "data/Edition.h"
#include "data/LanguageFile.h"
#include "data/dict/ParamDictionary.h"
#include "kit/ItalianTexts.h"
#include "kit/Translator.h"
#include "kit/VydConnection.h"
#include "kit/VydRegistryData.h"
#include "platform/MessageBoxes.h"
#include "platform/Paths.h"
#include "platform/Services.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <stdexcept>
#include <string>

// Global pointer to the live instance. The constructor sets it, and the destructor clears it only
// while it still points at that instance.
TStreamDati *StreamDati = nullptr;

namespace {

// Message box text for when no usable language file can be opened. It is converted from Latin-1 by
// showStartupFailure.
const char *const kNoLanguageFiles = "It is not possible to start the program,\nvery important language files "
                                     "missing.\nReinstall the program and tray again.";
// Message box text for when the protocol library does not load or loads without a protocol object.
const char *const kNoProtocolLibrary = "It is not possible to start the program,\nvery important communication "
                                       "files missing.\nReinstall the program and tray again.";

// Answers every exchange as failed: the module without a protocol object.
class NoProtocol final : public ProtocolObject {
public:
    int GetComPort() override { return 0; }
    void SetComPort(int) override {}
    void SetLinkOption1(int) override {}
    void SetLinkOption2(int) override {}
    void SetLinkOption3(int) override {}
    void Shutdown() override {}
    void SetCaption(const char16_t *) override {}
    void SetMessageText(const char16_t *, int) override {}
    void SetNotifyWindow(void *) override {}
    void BeginReconnect() override {}
    void EndReconnect() override {}
    void InitLink() override {}
    void SetTimeout(int) override {}
    bool ReadEcuInfo(EcuInfoRecord *) override { return false; }
    bool Connect() override { return false; }
    void Disconnect() override {}
    // The count is zeroed before failing, so a caller that reads *count after a false return sees
    // no bytes.
    bool Command(int, std::uint8_t *, int *count, int) override
    {
        if (count)
            *count = 0;
        return false;
    }
    bool ReadParameter(ParameterDescriptor, std::int32_t *) override { return false; }
    bool ReadParameterRow(ParameterDescriptor, std::int32_t *, int) override { return false; }
    bool ReadParameterCell(ParameterDescriptor, std::int32_t *, int, int) override { return false; }
    // As with Command, the length is zeroed so a failed read reports an empty packet.
    bool ReadPacket(int, std::uint8_t *, int *length) override
    {
        if (length)
            *length = 0;
        return false;
    }
    bool ReadAtAddress(ParameterDescriptor, int, std::int32_t *) override { return false; }
    bool WriteParameter(ParameterDescriptor, const std::int32_t *) override { return false; }
    bool WriteValue(ParameterDescriptor, std::int32_t) override { return false; }
    bool WriteElement(ParameterDescriptor, int, std::int32_t) override { return false; }
    bool WriteCell(ParameterDescriptor, int, int, std::int32_t) override { return false; }
    bool WriteRow(ParameterDescriptor, const std::int32_t *, int) override { return false; }
    bool WriteAtAddress(ParameterDescriptor, int, std::int32_t) override { return false; }
    // Returns -1 as the element size, since no element size is known without a link.
    std::int8_t GetElementSize(ParameterDescriptor, int) override { return -1; }
    bool OpenAndIdentify(EcuIdRecord *) override { return false; }
    bool CheckApplication() override { return false; }
    bool IsConnected() override { return false; }
    // Reports a closed link, so status checks made after any failed call through this object see
    // LinkClosed.
    int GetLastStatus() override { return status::LinkClosed; }
    bool IsDevicePresent() override { return false; }
    void DeviceAction() override {}
    // Programming fails with -1 without touching the file or buffer.
    int ProgramFromFile(const char *, int, int, int) override { return -1; }
    int ProgramFromMemory(const std::uint8_t *, int, int, int) override { return -1; }
};

// The one shared fallback that Proto() returns whenever there is no library protocol object.
// Callers can therefore always call through a reference with no null check.
NoProtocol g_noProtocol;

// Shows an error box with no parent window, using the edition's application name as its title.
void showStartupFailure(const char *text)
{
    platform::messageBoxes().show(nullptr, QString::fromLatin1(text), edition::appName(), platform::mb::IconError);
}

// The built-in identity, kept scrambled by a chained exclusive-or.
std::array<std::int32_t, 20> builtInIdentity()
{
    static const std::uint8_t stored[20] = {0x75, 0x3c, 0x6e, 0x2b, 0x7f, 0x3a, 0x69, 0x2c, 0x78, 0x4a,
                                            0x7a, 0x48, 0x79, 0x4b, 0x7b, 0x4e, 0x7e, 0x4f, 0x7c, 0x4c};
    constexpr std::uint8_t mask = 0x5a;
    std::array<std::int32_t, 20> id{};
    // The first identity value is its stored byte XORed with the fixed mask. Each later value is
    // its stored byte XORed with the low byte of the value just recovered, so the values must be
    // rebuilt in order.
    id[0] = stored[0] ^ mask;
    for (int i = 1; i < 20; ++i)
        id[size_t(i)] = (stored[i] ^ std::uint8_t(id[size_t(i - 1)])) & 0xFF;
    return id;
}

} // namespace

// The steps depend on their order. The settings store is loaded before the language choice reads
// LanguageName and before the link takes ComPort. StreamDati is published before any method that
// may go through it. The timer starts last. Startup failures do not throw: each one shows a
// message box and sets VydRegistryData->Tag from 1 to 0.
TStreamDati::TStreamDati(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("StreamDati"));
    // 1. The components, as declared.
    TimerIO = new QTimer(this);
    TimerIO->setObjectName(QStringLiteral("TimerIO"));
    // Every 3000 ms the timer calls TimerIOTimer, but only after start() at the end of
    // construction.
    TimerIO->setInterval(3000);
    connect(TimerIO, &QTimer::timeout, this, &TStreamDati::TimerIOTimer);
    VydConnection = new TVydConnection(this);
    VydConnection->setObjectName(QStringLiteral("VydConnection"));
    // This is the default protocol library name. The language-file edition replaces it before
    // LoadLibrary is reached.
    VydConnection->SetDllName(QStringLiteral("ZadovUvi.dll"));
    VydConnection->SetAutoLoadLibrary(true);
    VydRegistryData = new TVydRegistryData(this);
    VydRegistryData->setObjectName(QStringLiteral("VydRegistryData"));
    VydRegistryData->Tag = 1;
    // Defaults given to the store: two quoted text entries and five numeric ones.
    VydRegistryData->StreamDataLists({QStringLiteral("MainPath=\"\""), QStringLiteral("LanguageName=\"\"")},
                                     {QStringLiteral("ComPort=0"), QStringLiteral("Language=0"),
                                      QStringLiteral("WinColor=-1"), QStringLiteral("WinPosition=0"),
                                      QStringLiteral("Zoom=100")});
    Translator = new TTranslator(this);
    Translator->setObjectName(QStringLiteral("Translator"));
    Translator->SetDllName(QStringLiteral("Languages.dll"));
    // The translator is a later child: it is still there when the store's destructor saves.
    VydRegistryData->OnWriteFailed = [tr = QPointer<TTranslator>(Translator)] {
        settings::reportWriteFailure([tr](int n) { return tr ? tr->GetText(n) : italian::text(n); });
    };
    // Published here, before Load, SetImageDefaults and AfterCreate, so code reached through the
    // global during the rest of construction already finds this instance.
    StreamDati = this;

    // 2-5. Settings and the edition's texts.
    VydRegistryData->KeyName = QStringLiteral("\\Software\\") + QString::fromLatin1(persRegKey());
    // Loading has to come before the LanguageName and ComPort reads below, or those reads would
    // only see the defaults.
    VydRegistryData->Load();
    if (IsLanguageFileEdition()) {
        VydConnection->SetDllName(QStringLiteral("MorvikEcu.dll"));
        const QDir folder(platform::paths::programFolder());
        const QString named = VydRegistryData->GetString(QString(settings::LanguageName));
        // The setting names a file in the program's folder: a bare file name only.
        const bool plainName = !named.isEmpty() && QFileInfo(named).fileName() == named;
        // Stores the file in m_languageFile only after it loads and holds every message. A
        // rejected file leaves m_languageFile as it was.
        auto open = [this](const QString &path) {
            auto file = std::make_unique<LanguageFile>();
            // A damaged file (cut, empty, garbage) counts as missing: its texts would be empty.
            if (!QFileInfo(path).isFile() || !file->load(path) || !file->holdsEveryMessage())
                return false;
            m_languageFile = std::move(file);
            return true;
        };
        // The order of tries is: the named file, then English.ini, which then becomes the saved
        // setting. If neither opens, the failure message is shown and Tag is cleared.
        if (plainName && open(folder.filePath(named))) {
            // opened
        } else if (open(folder.filePath(QStringLiteral("English.ini")))) {
            VydRegistryData->SetString(QString(settings::LanguageName), QStringLiteral("English.ini"));
            // Saved at once, so the next start opens the fallback directly.
            VydRegistryData->Save();
        } else {
            showStartupFailure(kNoLanguageFiles);
            VydRegistryData->Tag = 0;
        }
    } else {
        // Editions without language files take their texts by number from the language library
        // through Translator.
        Translator->LoadLanguageDll();
    }

    // 6. The protocol library and its link settings.
    if (VydConnection->LoadLibrary() && VydConnection->Protocol) {
        ProtocolObject *p = VydConnection->Protocol;
        // The port comes from the loaded settings. All link options and the timeout are set before
        // InitLink, which runs last.
        p->SetComPort(VydRegistryData->GetInteger(QString(settings::ComPort)));
        p->SetLinkOption1(5);
        p->SetTimeout(1200);
        p->SetLinkOption3(0);
        p->SetLinkOption2(0);
        p->InitLink();
    } else {
        showStartupFailure(kNoProtocolLibrary);
        VydRegistryData->Tag = 0;
    }

    // 7. Configuration file store.
    CurrentFileName = "default";
    // The result is ignored. An empty persPass, or one longer than QntxPassMax, leaves QntxPass
    // unchanged.
    SetQntxPass(persPass());
    TempIniOpen = false;

    // 8. Flags and the transfer total.
    WriteThrough = true;
    UseExtendedLayout = false;
    // With a 12-row K-map from persDefRowKMap, the total is 3307 + 24 × 13 = 3619.
    TransferTotal = ComputeTransferTotal(persDefRowKMap());

    // 9-10.
    SetImageDefaults();
    // The image is reset to defaults before AfterCreate, and the timer starts only after both. The
    // first TimerIOTimer tick therefore sees a fully set-up object.
    AfterCreate();
    TimerIO->start();
}

TStreamDati::~TStreamDati()
{
    // The timer is stopped first, so no tick can run while the object is being torn down.
    TimerIO->stop();
    // The language file is released here, before the child components are destroyed.
    m_languageFile.reset();
    // Cleared only if the global still names this object, so a different live instance stays
    // published.
    if (StreamDati == this)
        StreamDati = nullptr;
    // The components are children: the settings are saved, the protocol library unloaded and
    // the language library freed as they are destroyed.
}

bool TStreamDati::IsLanguageFileEdition() const { return edition::has(edition::Feature::LanguageFileEdition); }

// On rejection it returns false and keeps the previous pass.
bool TStreamDati::SetQntxPass(const QByteArray &pass)
{
    // The scrambler cycles through the pass text: it cannot use an empty one, and a longer one
    // cut short would scramble with another pass than the one asked for.
    if (pass.isEmpty() || pass.size() > QntxPassMax)
        return false;
    QntxPass = pass;
    return true;
}

// With 12 rows: 3307 + 24 × (12 + 1) = 3307 + 312 = 3619.
std::uint32_t TStreamDati::ComputeTransferTotal(int rows)
{
    // The fixed part covers every transfer item of both layouts except the two K-map-shaped
    // maps (84 and 216), which count 12 bytes per row for rows + 1 rows each.
    return 3307u + 24u * std::uint32_t(rows + 1);
}

// Resets the whole image to the built-in defaults: identity, the "Standard" description, a 12 × 12
// K-map, a tick period of 2560, the validity map and the poll state. It also clears the
// identity-changed, busy and modified marks.
void TStreamDati::SetImageDefaults()
{
    Image.clear();
    PreviousIdentity = builtInIdentity();
    // Identity starts as a copy of PreviousIdentity, so the two match until an identity change is
    // recorded.
    std::copy(PreviousIdentity.begin(), PreviousIdentity.end(), Identity.begin());
    std::int32_t *descr = Slot("DescrizAuto");
    // 128 is bit 0x80, the bit GetNameFlag tests, so the default description counts as the
    // official name.
    descr[0] = 128;
    descr[1] = 0;
    const char *standard = "Standard";
    // The text goes one character per element, starting at element 2.
    for (int i = 0; standard[i]; ++i)
        descr[2 + i] = standard[i];
    ConfigName = "Standard";
    NoteText.clear();
    ClearMapComparison();
    KMapRows = 12;
    KMapCols = 12;
    Slot("TickPeriod")[0] = 2560;
    AutoMarkers = edition::has(edition::Feature::AutoMarkers);
    ErrorsPresent = false;
    // The map is emptied first, so only the groups below exist. IsParamValid answers false for any
    // other group.
    m_valid.clear();
    // These groups start invalid and must be marked valid before they are trusted. The groups in
    // the next list start valid.
    for (const char *g : {"TipiLambda", "Counter181", "AdaptationTable", "CutoffParams"})
        m_valid[g] = false;
    for (const char *g : {"EcuCapabilities", "SmagrimentoExtra", "SogliaLetturaGiri", "InjectorHeating",
                          "InjectorHeatingTemps", "InjectionPair232", "Sez4Map208", "ServiceBlock"})
        m_valid[g] = true;
    // Poll state is reset: full buffer size, zeroed contents, and the identity descriptor as the
    // next target.
    PollSize = PollBufferSize;
    PollBuffer.fill(0);
    IdentityChanged = false;
    PollTarget = IdentityDescriptor;
    LastPollTarget = 0;
    TransferBusy = false;
    Modified = false;
}

// A group that was never set reads as invalid.
bool TStreamDati::IsParamValid(std::string_view group) const
{
    auto it = m_valid.find(group);
    return it != m_valid.end() && it->second;
}

// Adds the group if it is not yet present.
void TStreamDati::SetParamValid(std::string_view group, bool valid) { m_valid[std::string(group)] = valid; }

// Returns an empty text when no language file is open.
QString TStreamDati::ReadLanguageText(const QString &section, const QString &key) const
{
    return m_languageFile ? m_languageFile->readString(section, key) : QString();
}

// In the language-file edition, texts are read by key from the MessStrings section. Otherwise they
// are read by number from Translator. The caption and six message texts are then handed to the
// protocol object.
void TStreamDati::LoadMessages()
{
    const bool fromFile = IsLanguageFileEdition();
    auto text = [&](const char *key, int number) {
        return fromFile ? ReadLanguageText(QStringLiteral("MessStrings"), QString::fromLatin1(key))
                        : Translator->GetText(number, 0);
    };
    MessErrReadFile = text("MessErrReadFile", 473);
    MessErrReadResource = text("MessErrReadResource", 474);
    MessErrInitLoadSave = text("MessErrInitLoadSave", 475);
    MessErrEndLoadSave = text("MessErrEndLoadSave", 476);
    MessDllErrReply = text("MessDllErrReply", 468);
    MessErrInjNotComp0 = text("MessErrInjNotComp0", 530);
    MessErrInjNotComp1 = text("MessErrInjNotComp1", 531);
    MessErrConn = text("MessErrConn", 31);
    MessRetray = text("MessRetray", 63);
    MessContinue = text("MessContinue", 222);

    // This may be the fallback object, whose setters ignore the texts.
    ProtocolObject &p = Proto();
    const QString caption = edition::appName();
    // The UTF-16 data of the QString is passed as char16_t through a cast.
    p.SetCaption(reinterpret_cast<const char16_t *>(caption.utf16()));
    static const struct {
        const char *key;
        int number;
    } ids[6] = {{"MessDllErrSettings", 467}, {"MessDllErrReply", 468},   {"MessDllErrReconn", 469},
                {"MessDllErrFailed", 470},   {"MessDllErrDisconn", 471}, {"MessDllErrAutoReconn", 472}};
    // The loop index is the message slot given to SetMessageText. The table order therefore fixes
    // which text fills slots 0 to 5.
    for (int id = 0; id < 6; ++id) {
        const QString t = text(ids[id].key, ids[id].number);
        p.SetMessageText(reinterpret_cast<const char16_t *>(t.utf16()), id);
    }
}

// Never returns null: without a library protocol object it returns the shared failing fallback.
ProtocolObject &TStreamDati::Proto() const
{
    ProtocolObject *p = VydConnection ? VydConnection->Protocol : nullptr;
    return p ? *p : static_cast<ProtocolObject &>(g_noProtocol);
}

// True only when the library supplied a protocol object. Proto() stays usable either way.
bool TStreamDati::HasProtocol() const { return VydConnection && VydConnection->Protocol; }

// Maps n through ParameterIdTable and ORs the caller's descriptor bits into the result.
std::int32_t TStreamDati::Desc(int n, int bits) { return descr::number(ParameterIdTable[descr::number(n)]) | bits; }

namespace {
// Looks first for the row of the given layout, then for the row without a layout. A slot found in
// neither throws std::out_of_range.
const paramdict::Entry &slotRow(const char *slot, bool extended)
{
    const paramdict::Entry *e = paramdict::findSlot(slot, extended);
    if (!e)
        e = paramdict::findSlot(slot);
    if (!e)
        throw std::out_of_range(std::string("no parameter row for slot ") + slot);
    return *e;
}
} // namespace

// Uses the row's own descriptor bits.
std::int32_t TStreamDati::SlotDesc(const char *slot) const
{
    const paramdict::Entry &e = slotRow(slot, UseExtendedLayout);
    return Desc(e.number, e.descriptorBits());
}

// Builds the bits from the row's width, sign and element count, so the descriptor covers every
// element. WriteSlotBit uses it to write a slot whole.
std::int32_t TStreamDati::WholeSlotDesc(const char *slot) const
{
    const paramdict::Entry &e = slotRow(slot, UseExtendedLayout);
    return Desc(e.number, descr::bits(e.wide, e.isSigned, e.elementCount()));
}
