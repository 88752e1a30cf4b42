#pragma once

#include "model/Bankenliste.h"

#include <QList>
#include <QString>

namespace pq {

// One component the program uses, as the about window lists it; identified by its name.
struct Credit
{
    QString name;
    QString herkunft; // maker or source
    QString lizenz;
    QString hinweis; // what the program uses it for

    bool operator==(const Credit&) const = default;
};

// The texts of the about window: the copyright notice and the component list.
namespace Credits {

QString copyright();

// The credit for the bank list in use, read from the shared directory's header each time,
// so a replaced list shows its own source, count and date.
Credit institutsliste();
// The same for a given list header.
Credit institutsliste(const Bankenliste::Kopf& kopf);

// The bank list's credit first, then the fixed entries; built anew on every call.
QList<Credit> bestandteile();

} // namespace Credits
} // namespace pq
