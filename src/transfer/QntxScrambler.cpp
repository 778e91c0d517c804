#include "transfer/QntxScrambler.h"

#include "transfer/QntxEdition.h"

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

void QntxScrambler::scramble(QByteArrayView plain, QByteArray &out)
{
    if (m_pass.isEmpty())
        return;
    for (char ch : plain) {
        const int p = quint8(ch);
        if (m_chained) {
            out.append(char(p ^ m_h1 ^ m_counter ^ key()));
            --m_counter;
        } else {
            out.append(char(p ^ key()));
        }
        advance(1);
        if (startsChain(p)) {
            m_chained = true;
        } else if (m_chained && m_h1 == CR && p == LF) {
            out.append(char(CR ^ key()));
            out.append(char(LF ^ key(1)));
            advance(2);
            m_chained = false;
        }
        m_h3 = m_h2;
        m_h2 = m_h1;
        m_h1 = p;
    }
}

void QntxUnscrambler::unscramble(QByteArrayView body, QByteArray &out)
{
    if (m_pass.isEmpty())
        return;
    for (char ch : body) {
        const int s = quint8(ch);
        if (m_skip > 0) {
            const int p = s ^ key();
            advance(1);
            if (--m_skip == 1) {
                m_first = p;
            } else {
                m_h3 = m_savedH2;
                m_h2 = m_first;
                m_h1 = p;
            }
            continue;
        }
        int p;
        if (m_chained) {
            p = (s ^ m_h1 ^ m_counter ^ key()) & 0xFF;
            --m_counter;
        } else {
            p = s ^ key();
        }
        advance(1);
        out.append(char(p));
        if (startsChain(p)) {
            m_chained = true;
        } else if (m_chained && m_h1 == CR && p == LF) {
            m_chained = false;
            m_skip = 2;
            m_savedH2 = m_h2;
        }
        m_h3 = m_h2;
        m_h2 = m_h1;
        m_h1 = p;
    }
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
