#include "fuzz/Fuzzziel.h"

#include "model/Database.h"
#include "model/Json.h"
#include "store/SampleData.h"

namespace pq::fuzz {

namespace {

QList<QByteArray> beispiele()
{
    Database gefuellt = Database::empty();
    gefuellt.root = SampleData::root();
    return { json::encode(gefuellt), json::encode(Database::empty(false)) };
}

} // namespace

const Ziel ziel {
    .name = QStringLiteral("datenbank"),
    // The test data hold no database of ours; the sample accounts and an empty one are written.
    .erzeugt = beispiele,
    .pruefe =
        [](QByteArrayView daten) {
            const Database gelesen = json::decode<Database>(daten);
            // Whatever the program accepts it must save and read back as it was: the next
            // save writes exactly this document, so a difference is lost data.
            PQ_FUZZ_PRUEFE(json::decode<Database>(json::encode(gelesen)) == gelesen);
        },
};

} // namespace pq::fuzz
