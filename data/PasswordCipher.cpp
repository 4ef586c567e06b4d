/*
 * Both public functions call one loop, run, with the caller's three constants. An empty input
 * gives an empty output, and every output byte is written, so the uninitialised buffer ends up
 * fully filled.
 */
#include "data/PasswordCipher.h"

namespace {

enum class Direction { Encrypt, Decrypt };

QByteArray run(const QByteArray& input, quint16 startKey, quint16 multiplier, quint16 addend, Direction direction)
{
    QByteArray output(input.size(), Qt::Uninitialized);
    quint16 key = startKey;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const quint8 in = quint8(input[i]);
        const quint8 out = in ^ quint8(key >> 8);
        output[i] = char(out);
        // Both directions advance the key by the cipher byte, so they run the same key sequence.
        const quint8 cipherByte = direction == Direction::Encrypt ? out : in;
        // The sum is widened and then cut back to 16 bits, so the key wraps modulo 65536: key
        // 65535, byte 1, multiplier 1 and addend 0 give 0.
        key = quint16((quint32(cipherByte) + key) * multiplier + addend);
    }
    return output;
}

} // namespace

QByteArray EncryptText(const QByteArray& plain, quint16 startKey, quint16 multiplier, quint16 addend)
{
    return run(plain, startKey, multiplier, addend, Direction::Encrypt);
}

QByteArray DecryptText(const QByteArray& cipher, quint16 startKey, quint16 multiplier, quint16 addend)
{
    return run(cipher, startKey, multiplier, addend, Direction::Decrypt);
}
