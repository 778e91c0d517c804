// gw_textgen: builds the text tables of the language library from the readable tables.
//
//   gw_textgen --library <out.cpp> --program <out.inc> --fallback <italiano.txt>
//              [--ini <table.txt> <Language.ini>]... <language.txt>...
//
// Table format: one text a line, "<number>[+]<TAB><text>"; lines starting with '#' and empty
// lines are skipped; \n, \t and \\ are escapes. A '+' marks a text that only the language
// library holds. The first language file also gives the program's own table (texts without
// '+'). A number a language lacks takes the fallback language's text (the program's own
// Italian, so that a window never mixes two foreign languages). Numbers run 0-1999.
// Each --ini writes the language file of one table (section MessStrings, 15 keys).
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kMaxStrings = 2000;

struct Table {
    QString file;
    QMap<int, QString> texts; // number -> text
    QMap<int, bool> libraryOnly;
};

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "gw_textgen: %s\n", qPrintable(message));
    std::exit(1);
}

QString unescape(const QString &raw, const QString &where)
{
    QString out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (++i >= raw.size())
            fail(where + ": lone backslash at the end");
        switch (raw[i].unicode()) {
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case '\\': out += u'\\'; break;
        default: fail(where + ": unknown escape \\" + raw[i]);
        }
    }
    return out;
}

Table readTable(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail("cannot read " + path);
    Table t;
    t.file = path;
    int lineNo = 0;
    for (const QByteArray &rawLine : f.readAll().split('\n')) {
        ++lineNo;
        QString line = QString::fromUtf8(rawLine);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QString where = path + ":" + QString::number(lineNo);
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0)
            fail(where + ": no TAB after the number");
        QString key = line.left(tab);
        const bool libOnly = key.endsWith(u'+');
        if (libOnly)
            key.chop(1);
        bool ok = false;
        const int n = key.toInt(&ok);
        if (!ok || n < 0 || n >= kMaxStrings)
            fail(where + ": bad text number '" + key + "'");
        if (t.texts.contains(n))
            fail(where + ": text " + key + " given twice");
        t.texts[n] = unescape(line.mid(tab + 1), where);
        t.libraryOnly[n] = libOnly;
    }
    return t;
}

QString cString(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const char ch : text.toUtf8()) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == '"' || b == '\\')
            out += QStringLiteral("\\") + QChar(b);
        else if (b >= 0x20 && b < 0x7F && b != '?')
            out += QChar(b);
        else
            out += QStringLiteral("\\%1").arg(b, 3, 8, QChar(u'0'));
    }
    return out + u'"';
}

// The text in Windows-1252, the code page of language files; fails on a character that the
// code page cannot hold.
QByteArray toCp1252(const QString &text, const QString &where)
{
    static const struct {
        char16_t u;
        unsigned char b;
    } kHigh[] = {{0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
                 {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
                 {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
                 {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
                 {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F}};
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += char(u);
            continue;
        }
        const auto *hit = std::find_if(std::begin(kHigh), std::end(kHigh), [u](const auto &e) { return e.u == u; });
        if (hit == std::end(kHigh))
            fail(where + ": character U+" + QString::number(u, 16) + " has no Windows-1252 code");
        out += char(hit->b);
    }
    return out;
}

void write(const QString &path, const QByteArray &data)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        fail("cannot write " + path);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString library, program, fallbackPath;
    QStringList languages;
    QList<QPair<QString, QString>> inis; // table, language file
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        auto value = [&]() {
            if (args.isEmpty())
                fail(a + " needs a value");
            return args.takeFirst();
        };
        if (a == "--library")
            library = value();
        else if (a == "--program")
            program = value();
        else if (a == "--ini") {
            const QString table = value();
            inis.append({table, value()});
        } else if (a == "--fallback")
            fallbackPath = value();
        else
            languages << a;
    }
    if (library.isEmpty() || program.isEmpty() || fallbackPath.isEmpty() || languages.isEmpty())
        fail(
            "usage: gw_textgen --library <cpp> --program <inc> --fallback <table> [--ini <table> <ini>]... <table>...");

    const Table fallback = readTable(fallbackPath);
    QList<Table> tables;
    for (const QString &l : languages)
        tables << readTable(l);

    // The language library's table.
    QString cpp;
    QTextStream s(&cpp);
    s << "// Generated by gw_textgen from standins/languages/texts. Do not edit.\n"
      << "#include \"LanguageTable.h\"\n\nnamespace langtable {\nnamespace {\n";
    for (int i = 0; i < tables.size(); ++i) {
        QMap<int, QString> merged = fallback.texts;
        for (auto it = tables[i].texts.cbegin(); it != tables[i].texts.cend(); ++it)
            merged[it.key()] = it.value();
        s << "constexpr Text kLanguage" << i << "[] = {\n";
        for (auto it = merged.cbegin(); it != merged.cend(); ++it)
            s << "    {" << it.key() << ", " << cString(it.value()) << "},\n";
        s << "};\n";
    }
    s << "} // namespace\n\nconst Language kLanguages[] = {\n";
    for (int i = 0; i < tables.size(); ++i)
        s << "    {kLanguage" << i << ", int(sizeof kLanguage" << i << " / sizeof kLanguage" << i << "[0])},\n";
    s << "};\nconst int kLanguageCount = " << tables.size() << ";\n} // namespace langtable\n";
    s.flush();
    write(library, cpp.toUtf8());

    // The program's own Italian table: entries {number, "utf-8"}, in number order.
    QString inc;
    QTextStream p(&inc);
    p << "// Generated by gw_textgen from " << QFileInfo(tables[0].file).fileName()
      << ": the program's own texts. Do not edit.\n";
    for (auto it = tables[0].texts.cbegin(); it != tables[0].texts.cend(); ++it)
        if (!tables[0].libraryOnly[it.key()])
            p << "{" << it.key() << ", " << cString(it.value()) << "},\n";
    p.flush();
    write(program, inc.toUtf8());

    // The language files of the language-file edition: section MessStrings, 15 keys, in
    // Windows-1252 with CR LF line ends.
    static const struct {
        const char *key;
        int number;
    } kMessKeys[] = {
        {"MessErrReadFile", 473},    {"MessErrReadResource", 474}, {"MessErrInitLoadSave", 475},
        {"MessErrEndLoadSave", 476}, {"MessDllErrReply", 468},     {"MessErrInjNotComp0", 530},
        {"MessErrInjNotComp1", 531}, {"MessErrConn", 31},          {"MessRetray", 63},
        {"MessContinue", 222},       {"MessDllErrSettings", 467},  {"MessDllErrReconn", 469},
        {"MessDllErrFailed", 470},   {"MessDllErrDisconn", 471},   {"MessDllErrAutoReconn", 472},
    };
    for (const auto &[tablePath, iniPath] : inis) {
        const Table table = readTable(tablePath);
        QByteArray out = "[MessStrings]\r\n";
        for (const auto &k : kMessKeys) {
            if (!table.texts.contains(k.number))
                fail(tablePath + ": text " + QString::number(k.number) + " missing for " + k.key);
            QString v = table.texts[k.number];
            v.replace(u'\n', QStringLiteral("\\n"));
            out += QByteArray(k.key) + '=' + toCp1252(v, tablePath) + "\r\n";
        }
        write(iniPath, out);
    }
    return 0;
}
