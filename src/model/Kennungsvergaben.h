#pragma once

#include "model/Posting.h"

#include <QHash>
#include <QString>

namespace pq {

// The content-id assigners of one read, one per account. A fetch that brings several
// documents (camt pages) passes the same instance to every read, so that the second of
// two identical postings on different pages still gets an id of its own.
class Kennungsvergaben
{
public:
    Kennungsvergabe& fuer(const QString& konto) { return m_vergaben[konto]; }

private:
    QHash<QString, Kennungsvergabe> m_vergaben;
};

} // namespace pq
