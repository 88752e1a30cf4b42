#include "fuzz/Fuzzziel.h"

#include "model/Json.h"
#include "platform/Krypto.h"
#include "platform/PasswordKey.h"
#include "store/EncryptedStore.h"

namespace pq::fuzz {

namespace {

const QString passwort = QStringLiteral("Fuzz-Passwort");
// Few rounds, so that the fuzzer can open the data key of its inputs quickly; real files use
// PasswordKey::defaultIterations.
constexpr quint32 wenigeRunden = 1000;

QList<QByteArray> beispiel()
{
    const QByteArray datenschluessel(Krypto::schluesselLaenge, '\x42');
    EncryptedStore::StoreHeader kopf;
    kopf.kdf = QStringLiteral("PBKDF2-HMAC-SHA256");
    kopf.iterations = wenigeRunden;
    kopf.salt = QByteArray(16, '\x17');
    kopf.wrappedKey = Krypto::versiegele(PasswordKey::derive(passwort, kopf.salt, kopf.iterations), datenschluessel);
    return { EncryptedStore::baue(kopf, Krypto::versiegele(datenschluessel, json::encode(Database::empty()))) };
}

} // namespace

const Ziel ziel {
    .name = QStringLiteral("verschluesselte_datei"),
    .erzeugt = beispiel,
    .pruefe =
        [](QByteArrayView daten) {
            const EncryptedStore::Teile teile = EncryptedStore::parse(daten.toByteArray());
            // The container writes back to bytes that split into the same parts.
            const EncryptedStore::Teile wieder
                = EncryptedStore::parse(EncryptedStore::baue(teile.kopf, teile.nutzlast));
            PQ_FUZZ_PRUEFE(wieder.kopf == teile.kopf && wieder.nutzlast == teile.nutzlast);
            // Unlocking reads the wrapped key and then the sealed document; with many rounds
            // the key derivation alone would take the fuzzer's time.
            if (teile.kopf.iterations <= wenigeRunden)
                EncryptedStore::load(teile, EncryptedStore::dataKey(teile, passwort));
        },
};

} // namespace pq::fuzz
