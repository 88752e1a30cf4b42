#pragma once

#include "model/BankDirectory.h"
#include "model/Category.h"
#include "model/Umsatzfilter.h"
#include "ui/common/Menueintrag.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <memory>
#include <optional>

namespace pq {

// The changes a posting list follows; a page that feeds a list owns one and emits through it.
class Umsatzlistensignale : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    // The rows changed (postings, filter or day).
    void listeChanged();
    void kategorienChanged();
    // Something only painted changed: marks, new postings, the daily-balance switch.
    void darstellungChanged();
    void offenerUmsatzChanged();
};

// What a posting list (Umsatzlistenmodell, Umsatzdelegate, Umsatzliste) reads of the page it
// shows: the rows, the categories, clock and zone, the marks, the open row and the row menu.
// The account page and the postings of one category implement it.
class Umsatzquelle
{
public:
    // The rows for one filter on one day: sections of indices into the shared filter's
    // postings, and the pending postings listed above them.
    struct Ergebnis
    {
        QList<Umsatzfilter::Abschnitt> abschnitte;
        QList<Posting> vorgemerkt;
        qsizetype gebuchte = 0;
    };

    virtual ~Umsatzquelle() = default;

    virtual Umsatzlistensignale& listensignale() = 0;
    // Whether there is anything to list at all (the account page before its first account: no).
    virtual bool hatListe() const = 0;
    virtual std::shared_ptr<const Umsatzfilter> geteilterUmsatzfilter() const = 0;
    virtual const Ergebnis& ergebnis() const = 0;
    // The currency of the day headings' balances.
    virtual QString listenwaehrung() const = 0;
    virtual QDateTime jetzt() const = 0;
    virtual const QTimeZone& zone() const = 0;
    virtual const QList<Category>& kategorien() const = 0;
    virtual const BankDirectory& verzeichnis() const = 0;
    virtual bool showDailyBalance() const = 0;
    virtual const QSet<Umsatzkennung>& neueUmsaetze() const = 0;
    virtual const QSet<QString>& markiert() const = 0;
    virtual const std::optional<QString>& offenerUmsatz() const = 0;
    // Whether rows carry the print-mark check box.
    virtual bool druckmarken() const { return true; }
    // The name of the account that holds posting `nummer` of the shared filter; empty: the
    // rows show no account.
    virtual QString kontoname(qsizetype nummer) const
    {
        Q_UNUSED(nummer);
        return {};
    }
    virtual void umschalte(const QString& postingID) = 0;
    virtual void klick(const QString& postingID) = 0;
    virtual void doppelklick(const QString& postingID) = 0;
    virtual QList<Menueintrag> zeilenMenue(const QString& postingID) = 0;
};

} // namespace pq
