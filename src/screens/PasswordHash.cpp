/*
 * Turns a password into a salted, deliberately slow hash record and checks typed text against it.
 * Create draws a salt, derives a key and joins the fields; Matches splits them again, derives a
 * key from the typed text with the record's own salt and count, and compares the two. Stored text
 * without the scheme prefix is compared as the password itself, through digests.
 */
#include "screens/PasswordHash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <optional>
#include <stdexcept>

namespace PasswordHash {
namespace {

const QString Scheme = QStringLiteral("pbkdf2-sha256");
constexpr int SaltBytes = 16;
constexpr int KeyBytes = 32;
// Records from outside the application may name any count; beyond this one a check would hang.
constexpr int MostIterations = 10000000;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    // The key depends on these exact bytes; with another encoding, existing records of non-ASCII
    // passwords would no longer match.
    const QByteArray secret = password.toUtf8();
    QByteArray key(KeyBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(secret.constData(), static_cast<int>(secret.size()),
            reinterpret_cast<const unsigned char *>(salt.constData()), static_cast<int>(salt.size()),
            iterations, EVP_sha256(), KeyBytes, reinterpret_cast<unsigned char *>(key.data()))
        != 1)
        throw std::runtime_error("password hash could not be computed");
    return key;
}

bool equalInConstantTime(const QByteArray &a, const QByteArray &b)
{
    // The comparison reads the same number of bytes from both sides, so the sizes must agree
    // first.
    return a.size() == b.size()
        && CRYPTO_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

struct Record {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

std::optional<Record> parse(const QString &stored)
{
    // Base64 never contains '$', so a well-formed record splits into exactly four fields.
    const QStringList fields = stored.split(QLatin1Char('$'));
    if (fields.size() != 4 || fields[0] != Scheme)
        return std::nullopt;
    bool numeric = false;
    Record record;
    record.iterations = fields[1].toInt(&numeric);
    const auto salt
        = QByteArray::fromBase64Encoding(fields[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash
        = QByteArray::fromBase64Encoding(fields[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Text that is no number, or overflows int, leaves numeric false. A count of 600000 passes,
    // while 0 and 10000001 are refused before any hashing starts.
    if (!numeric || record.iterations < 1 || record.iterations > MostIterations || !salt || !hash
        || salt.decoded.isEmpty() || hash.decoded.size() != KeyBytes)
        return std::nullopt;
    record.salt = salt.decoded;
    record.hash = hash.decoded;
    return record;
}

} // namespace

QString Create(const QString &password)
{
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), SaltBytes) != 1)
        throw std::runtime_error("no random salt for the password hash");
    // The count travels with the record, so changing Iterations affects new records only and older
    // ones still verify.
    return QStringList { Scheme, QString::number(Iterations), QString::fromLatin1(salt.toBase64()),
        QString::fromLatin1(derive(password, salt, Iterations).toBase64()) }
        .join(QLatin1Char('$'));
}

bool IsRecord(const QString &stored)
{
    return stored.startsWith(Scheme + QLatin1Char('$'));
}

bool Matches(const QString &stored, const QString &typed)
{
    // The hash leaves state of the crypto library with the thread; freed here, since the checks run
    // on pool threads that may still be alive when the process ends.
    struct ThreadStateRelease {
        ~ThreadStateRelease() { OPENSSL_thread_stop(); }
    } release;
    if (!IsRecord(stored)) {
        // Digests first, so texts of different lengths compare in the same time.
        const auto digest = [](const QString &text) {
            return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
        };
        return equalInConstantTime(digest(stored), digest(typed));
    }
    // A malformed record matches nothing; it does not fall back to the plain text comparison
    // above.
    const std::optional<Record> record = parse(stored);
    return record && equalInConstantTime(derive(typed, record->salt, record->iterations), record->hash);
}

} // namespace PasswordHash
