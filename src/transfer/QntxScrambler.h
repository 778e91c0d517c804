#pragma once
// The byte scrambler of configuration files.
//
// A scrambled file is the marker line "ENCRYPTED_QNTX_FILE" CR LF followed by the body: the
// plain INI text scrambled byte by byte with the pass text. Data without the marker line is
// a body from its first byte. The plain copy the program works on starts with the line
// "DECRYPTED_QNTX_FILE" CR LF, which scrambling drops again.
//
// Key byte of body position i: (P[i mod L] << (i mod 5)) & 0xFF, P the pass text of L bytes.
// Simple mode XORs the key byte. After the four plain bytes "Prt0" the rest of the line up to
// and including its CR LF is scrambled in chained mode (also XOR the previous plain byte and a
// running counter that decreases after each chained byte and runs on over the whole body);
// a chained line end is followed by the line end once more in simple mode, which the
// unscrambler reads and drops. Positions count every body byte, repeated line ends included.
//
// Both classes are streaming: feed the body in pieces of any size. Pure logic, no I/O.
#include <QByteArray>
#include <QByteArrayView>

namespace transfer {

inline constexpr QByteArrayView kQntxEncryptedMarker = "ENCRYPTED_QNTX_FILE";
inline constexpr QByteArrayView kQntxDecryptedMarker = "DECRYPTED_QNTX_FILE";
// Marker line length with its CR LF: where the body of a marked file starts.
inline constexpr qsizetype kQntxBodyOffset = 21;

class QntxCipherState {
protected:
    // pass must not be empty.
    explicit QntxCipherState(QByteArray pass);
    QByteArray m_pass;
    // The key bytes of one whole period (the pass's length times the five shifts).
    QByteArray m_keys;
    qsizetype m_pos = 0; // the position in the stream, modulo the key's period
    bool m_chained = false;
    int m_h1 = -1, m_h2 = -1, m_h3 = -1; // last three plain bytes, -1 = none yet
    quint8 m_counter;

    // The state above copied out for one pass over a piece, and back.
    struct Run;
    Run startRun() const;
    void endRun(const Run &r);
};

class QntxScrambler : public QntxCipherState {
public:
    explicit QntxScrambler(QByteArray pass) : QntxCipherState(std::move(pass)) {}
    // Appends the body bytes of the plain bytes to out.
    void scramble(QByteArrayView plain, QByteArray &out);
};

class QntxUnscrambler : public QntxCipherState {
public:
    explicit QntxUnscrambler(QByteArray pass) : QntxCipherState(std::move(pass)) {}
    // Appends the plain bytes of the body bytes to out. A body that ends inside a repeated
    // line end simply ends.
    void unscramble(QByteArrayView body, QByteArray &out);

private:
    int m_skip = 0;     // bytes of a repeated line end still to read
    int m_first = -1;   // first byte of the repeated line end
    int m_savedH2 = -1; // h2 before the chained line end
};

// Whole-buffer helpers. scrambleBody/unscrambleBody work on a body (no marker line).
QByteArray scrambleBody(const QByteArray &pass, QByteArrayView plain);
QByteArray unscrambleBody(const QByteArray &pass, QByteArrayView body);
// Where the body of scrambled data starts: after the marker line, or at 0 without it.
qsizetype qntxBodyStart(QByteArrayView data);
// Where the plain text of a plain copy starts: after a leading "DECRYPTED_QNTX_FILE" word and
// all the blanks and line ends that follow it, or at 0 when the first word is another one.
qsizetype qntxPlainStart(QByteArrayView data);

} // namespace transfer
