// Benchmarks of the configuration file store on a full-size configuration.
#include "transfer/ConfigFileStore.h"
#include "transfer/FileIo.h"

#include <QTemporaryDir>
#include <QTest>

using namespace transfer;

namespace {
struct Key {
    QString section;
    QString key;
};

// A configuration shaped like a whole save: 29 sections, about 1,600 keys, map cells,
// arrays, texts and the chained "Prt0" keys.
QByteArray fullConfiguration(std::vector<Key> *keys)
{
    static const char *const sections[] = {"Generale",
                                           "Temperatura",
                                           "MappaCoefficientiK",
                                           "RiferimentiTempiK",
                                           "RiferimentiGiriK",
                                           "TempiKOpenLoop",
                                           "Lambda",
                                           "RiferimentiGiri",
                                           "Sez0001",
                                           "Accensione-Cambio",
                                           "Iniezione",
                                           "TPS",
                                           "Diagnosi",
                                           "SensoreDiLivello",
                                           "Arricchimento",
                                           "Emulazione",
                                           "Sez0002",
                                           "Sez0004",
                                           "PressioneDifferenziale",
                                           "Sez0005",
                                           "Sez0006",
                                           "Sez0003",
                                           "RiferimentiMAP",
                                           "TInjDefault",
                                           "AutoTaratura",
                                           "TInjFiltro",
                                           "Anticipo",
                                           "AutoCalibrazioneAvanzata",
                                           "Sez0000"};
    QByteArray text;
    int n = 0;
    for (const char *s : sections) {
        text += QByteArray("[") + s + "]\r\n";
        const bool map = QByteArray(s) == "MappaCoefficientiK" || QByteArray(s) == "Sez0002";
        const int count = map ? 13 * 12 : 45;
        for (int i = 0; i < count; ++i, ++n) {
            QByteArray key;
            if (map)
                key = (QByteArray(s) == "Sez0002" ? "Prt0" : "K") + QByteArray::number(i / 12) + "_"
                    + QByteArray::number(i % 12);
            else
                key = "Valore " + QByteArray::number(i);
            text += key + "=" + QByteArray::number((n * 37) % 4096 - 100) + "\r\n";
            keys->push_back({QString::fromLatin1(s), QString::fromLatin1(key)});
        }
    }
    return text;
}
} // namespace

class BenchIni : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void rawReadAndWrite();
    void load();
    void save();
    void lookupEveryKey();

private:
    QTemporaryDir m_dir;
    QByteArray m_plain;
    std::vector<Key> m_keys;
    QString m_scrambled;
    ConfigFileStore m_store;
};

void BenchIni::initTestCase()
{
    qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
    m_plain = fullConfiguration(&m_keys);
    qInfo("configuration: %zu keys, %lld bytes", m_keys.size(), qlonglong(m_plain.size()));
    QVERIFY(m_store.SetQntxPass("Bench pass"));
    const QString plainPath = m_dir.filePath("plain.ini");
    m_scrambled = m_dir.filePath("config.gas");
    QVERIFY(fileio::writeFile(plainPath, m_plain));
    QVERIFY(m_store.EncodeQntxFile(plainPath, m_scrambled));
    m_store.SetQntxFileName(m_scrambled);
}

void BenchIni::rawReadAndWrite()
{
    const QString out = m_dir.filePath("raw.bin");
    QBENCHMARK
    {
        QByteArray data;
        QVERIFY(fileio::readFile(m_scrambled, &data));
        QVERIFY(fileio::replaceFile(out, data));
    }
}

void BenchIni::load()
{
    QBENCHMARK
    {
        m_store.OpenQntxFile(true);
        int v = 0, found = 0;
        for (const Key &k : m_keys)
            found += m_store.QntxReadInteger(&v, k.key, k.section);
        QCOMPARE(found, int(m_keys.size()));
        m_store.DiscardQntxFile();
    }
}

void BenchIni::save()
{
    const QString target = m_dir.filePath("saved.gas");
    m_store.SetQntxFileName(target);
    QBENCHMARK
    {
        m_store.OpenQntxFile(false);
        int n = 0;
        for (const Key &k : m_keys)
            m_store.QntxWriteInteger(n++, k.key, k.section);
        m_store.CloseQntxFile(false);
    }
    m_store.SetQntxFileName(m_scrambled);
}

void BenchIni::lookupEveryKey()
{
    IniFile ini;
    ini.parse(m_plain);
    QBENCHMARK
    {
        int found = 0;
        for (const Key &k : m_keys)
            found += ini.valueExists(k.section, k.key);
        QCOMPARE(found, int(m_keys.size()));
    }
}

QTEST_GUILESS_MAIN(BenchIni)
#include "bench_ini.moc"
