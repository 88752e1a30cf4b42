#pragma once

#include "model/Json.h"
#include "model/Uuid.h"
#include "model/Vorlagenordner.h"
#include "model/Zahlungsauftrag.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace pq {

// A payment order saved under a name for reuse, placed in a template folder or at the top level.
struct Vorlage
{
    QString id = Uuid::neu(); // UUID text, upper case
    QString name;
    std::optional<QString> ordnerID;
    Zahlungsauftrag auftrag;
    QDateTime angelegtAm = QDateTime::currentDateTimeUtc();

    bool operator==(const Vorlage&) const = default;

    // A template of an old order without kind counts as a transfer.
    Zahlungsauftrag::Art art() const { return auftrag.artOderUeberweisung(); }
};

namespace json {
template <> struct Codec<Vorlage>
{
    static void write(Writer& w, const Vorlage& v);
    static Vorlage read(const Value& v);
};
} // namespace json

} // namespace pq
