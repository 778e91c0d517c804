#include "transfer/QntxScrambler.h"

#include "transfer/QntxEdition.h"

#include <algorithm>

namespace transfer {

namespace {
constexpr int CR = '\r';
constexpr int LF = '\n';

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
} // namespace

QntxCipherState::QntxCipherState(QByteArray pass) : m_pass(std::move(pass)), m_counter(edition::kQntxCounterStart)
{
    Q_ASSERT(!m_pass.isEmpty());
    // The key at a position depends on it only through position % length and position % 5:
    // it repeats every length * 5 bytes.
    const qsizetype period = m_pass.size() * 5;
    m_keys.resize(period);
    for (qsizetype i = 0; i < period; ++i) {
        const quint8 p = quint8(m_pass[i % m_pass.size()]);
        m_keys[i] = char(quint8((unsigned(p) << unsigned(i % 5)) & 0xFFu));
    }
}

// The cipher state of one pass over a piece, held in locals: the output is written through a
// char pointer, which could alias the members and would make every member a memory access.
struct QntxCipherState::Run {
    const quint8 *keys;
    qsizetype period, pos;
    bool chained;
    int h1, h2, h3;
    quint8 counter;

    quint8 nextKey()
    {
        const quint8 k = keys[pos];
        if (++pos == period)
            pos = 0;
        return k;
    }
    bool startsChain(int p) const { return !chained && h3 == 'P' && h2 == 'r' && h1 == 't' && p == '0'; }
    void push(int p)
    {
        h3 = h2;
        h2 = h1;
        h1 = p;
    }
    // The last plain bytes of a run [from, to) of plain become the history.
    void pushRun(const char *plain, qsizetype from, qsizetype to)
    {
        for (qsizetype k = std::max(from, to - 3); k < to; ++k)
            push(quint8(plain[k]));
    }
};

QntxCipherState::Run QntxCipherState::startRun() const
{
    return {reinterpret_cast<const quint8 *>(m_keys.constData()), m_keys.size(), m_pos, m_chained, m_h1, m_h2, m_h3,
            m_counter};
}

void QntxCipherState::endRun(const Run &r)
{
    m_pos = r.pos;
    m_chained = r.chained;
    m_h1 = r.h1;
    m_h2 = r.h2;
    m_h3 = r.h3;
    m_counter = r.counter;
}

void QntxScrambler::scramble(QByteArrayView plain, QByteArray &out)
{
    if (m_pass.isEmpty())
        return;
    Run r = startRun();
    // Room for the bytes, and for the repeated line ends as they come.
    qsizetype used = out.size();
    out.resize(used + plain.size() + 16);
    char *d = out.data() + used;
    char *end = out.data() + out.size();
    const char *in = plain.data();
    const qsizetype n = plain.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (end - d < n - i + 3) {
            used = d - out.constData();
            out.resize(used + n - i + n / 16 + 16);
            d = out.data() + used;
            end = out.data() + out.size();
        }
        if (!r.chained) {
            // In simple mode only a '0' can change the mode: the bytes before it go straight.
            const qsizetype from = i;
            while (i < n && in[i] != '0')
                *d++ = char(quint8(in[i++]) ^ r.nextKey());
            r.pushRun(in, from, i);
            if (i == n)
                break;
        }
        const int p = quint8(in[i]);
        if (r.chained) {
            *d++ = char(p ^ r.h1 ^ r.counter ^ r.nextKey());
            --r.counter;
        } else {
            *d++ = char(p ^ r.nextKey());
        }
        if (r.startsChain(p)) {
            r.chained = true;
        } else if (r.chained && r.h1 == CR && p == LF) {
            *d++ = char(CR ^ r.nextKey());
            *d++ = char(LF ^ r.nextKey());
            r.chained = false;
        }
        r.push(p);
    }
    out.resize(d - out.constData());
    endRun(r);
}

void QntxUnscrambler::unscramble(QByteArrayView body, QByteArray &out)
{
    if (m_pass.isEmpty())
        return;
    Run r = startRun();
    int skip = m_skip, first = m_first, savedH2 = m_savedH2;
    // At most one plain byte per body byte.
    const qsizetype start = out.size();
    out.resize(start + body.size());
    char *d = out.data() + start;
    const char *in = body.data();
    const qsizetype n = body.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (!r.chained && skip == 0) {
            // In simple mode only a plain '0' can change the mode: the bytes before it go straight.
            char *from = d;
            while (i < n) {
                const char p = char(quint8(in[i]) ^ r.keys[r.pos]);
                if (p == '0')
                    break;
                *d++ = p;
                r.nextKey();
                ++i;
            }
            r.pushRun(from, 0, d - from);
            if (i == n)
                break;
        }
        const int s = quint8(in[i]);
        if (skip > 0) {
            const int p = s ^ r.nextKey();
            if (--skip == 1) {
                first = p;
            } else {
                r.h3 = savedH2;
                r.h2 = first;
                r.h1 = p;
            }
            continue;
        }
        int p;
        if (r.chained) {
            p = (s ^ r.h1 ^ r.counter ^ r.nextKey()) & 0xFF;
            --r.counter;
        } else {
            p = s ^ r.nextKey();
        }
        *d++ = char(p);
        if (r.startsChain(p)) {
            r.chained = true;
        } else if (r.chained && r.h1 == CR && p == LF) {
            r.chained = false;
            skip = 2;
            savedH2 = r.h2;
        }
        r.push(p);
    }
    out.resize(d - out.constData());
    endRun(r);
    m_skip = skip;
    m_first = first;
    m_savedH2 = savedH2;
}

QByteArray scrambleBody(const QByteArray &pass, QByteArrayView plain)
{
    QByteArray out;
    if (pass.isEmpty())
        return out;
    out.reserve(plain.size() + plain.size() / 16 + 16);
    QntxScrambler s(pass);
    s.scramble(plain, out);
    return out;
}

QByteArray unscrambleBody(const QByteArray &pass, QByteArrayView body)
{
    QByteArray out;
    if (pass.isEmpty())
        return out;
    out.reserve(body.size());
    QntxUnscrambler u(pass);
    u.unscramble(body, out);
    return out;
}

qsizetype qntxBodyStart(QByteArrayView data)
{
    if (data.startsWith(kQntxEncryptedMarker))
        return qMin(kQntxBodyOffset, data.size());
    return 0;
}

qsizetype qntxPlainStart(QByteArrayView data)
{
    qsizetype i = 0;
    while (i < data.size() && isSpace(data[i]))
        ++i;
    const qsizetype wordStart = i;
    // The first word, at most 30 characters.
    while (i < data.size() && i - wordStart < 30 && !isSpace(data[i]))
        ++i;
    if (data.sliced(wordStart, i - wordStart) != kQntxDecryptedMarker)
        return 0;
    while (i < data.size() && isSpace(data[i]))
        ++i;
    return i;
}

} // namespace transfer
