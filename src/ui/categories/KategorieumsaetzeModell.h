#pragma once

#include "model/BankAccount.h"
#include "model/BankDirectory.h"
#include "model/Category.h"
#include "model/KontoDruck.h"
#include "model/PostingFilter.h"
#include "model/Umsatzfilter.h"
#include "ui/account/Umsatzquelle.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QTimeZone>
#include <functional>
#include <memory>
#include <optional>

namespace pq {

class Einstellungen;
class UIState;

// The postings of one category (or of none) from all accounts, without widgets: gathered once
// per change of the accounts into one prepared filter, newest first and each with the name of
// its account; every change of the page's own filter (a keystroke) only tests them. Totals are
// kept per currency. Feeds the shared posting list through Umsatzquelle.
class KategorieumsaetzeModell : public QObject, public Umsatzquelle
{
    Q_OBJECT

public:
    using Uhr = std::function<QDateTime()>;
    using Assign = std::function<void(const QString& postingID, const std::optional<QString>& categoryID)>;

    // One listed posting.
    struct Eintrag
    {
        Posting posting;
        QString kontoname;
        QString waehrung; // the currency of the account holding it
    };

    // `kategorie` absent: the postings without a category.
    KategorieumsaetzeModell(std::optional<Category> kategorie, UIState& ui, Einstellungen& einstellungen,
        Assign assign, Uhr uhr = {}, QTimeZone zone = QTimeZone::systemTimeZone(), QObject* parent = nullptr);
    ~KategorieumsaetzeModell() override;

    // Where statements go; null prints nothing. It must outlive this model.
    void setzeDrucker(Kontodrucker* drucker) { m_drucker = drucker; }
    Kontodrucker* drucker() const { return m_drucker; }
    UIState& ui() { return m_ui; }
    Einstellungen& einstellungen() { return m_einstellungen; }

    // The accounts to search, in this order. The postings are gathered again only when an
    // account or its list of postings changed.
    void setzeKonten(const QList<BankAccount>& konten);
    // The targets of the row menu; the page's own category is taken from them when it is there.
    void setzeKategorien(const QList<Category>& kategorien);

    const std::optional<Category>& kategorie() const { return m_kategorie; }
    // The category's name, or "Unkategorisiert".
    QString titel() const;
    const PostingFilter& filter() const { return m_filter; }
    void setzeFilter(const PostingFilter& filter);

    // Derived values, made once per change of accounts, filter or day.
    // The page currency: that of the first account, "EUR" without accounts.
    QString waehrung() const;
    QList<Eintrag> eintraege() const;
    qsizetype anzahl() const { return ergebnis().gebuchte; }
    // The postings of the category over all accounts, whatever the filter.
    qsizetype insgesamt() const { return m_umsatzfilter->postings().size(); }
    // The listed postings' totals, one per currency: "EUR" first, then by code.
    const QList<std::pair<QString, Decimal>>& summen() const;
    // The totals as money texts joined by " · "; a zero in the page currency when nothing is listed.
    QString summenText() const;
    QString anzahlText() const;
    // How many times the postings were gathered; for the tests that prove a keystroke does not.
    qsizetype gesammelt() const { return m_gesammelt; }

    // Printing.
    KontoDruck::Auszug auszug() const;
    void drucken();

    // What the posting list reads.
    Umsatzlistensignale& listensignale() override { return m_listensignale; }
    bool hatListe() const override { return true; }
    std::shared_ptr<const Umsatzfilter> geteilterUmsatzfilter() const override { return m_umsatzfilter; }
    const Ergebnis& ergebnis() const override;
    QString listenwaehrung() const override { return waehrung(); }
    QDateTime jetzt() const override { return m_uhr(); }
    const QTimeZone& zone() const override { return m_zone; }
    const QList<Category>& kategorien() const override { return m_kategorien; }
    const BankDirectory& verzeichnis() const override { return m_verzeichnis; }
    bool showDailyBalance() const override { return false; }
    const QSet<Umsatzkennung>& neueUmsaetze() const override { return m_keineNeuen; }
    const QSet<QString>& markiert() const override { return m_keine; }
    const std::optional<QString>& offenerUmsatz() const override { return m_offen; }
    bool druckmarken() const override { return false; }
    QString kontoname(qsizetype nummer) const override;
    // Rows neither open nor carry marks here.
    void umschalte(const QString&) override { }
    void klick(const QString&) override { }
    void doppelklick(const QString&) override { }
    QList<Menueintrag> zeilenMenue(const QString& postingID) override;

Q_SIGNALS:
    // The listed postings, their totals or the title changed.
    void geaendert();
    void filterChanged();

private:
    void sammle();
    void neu();
    QString kontowaehrung(qsizetype nummer) const;

    std::optional<Category> m_kategorie;
    UIState& m_ui;
    Einstellungen& m_einstellungen;
    Assign m_assign;
    Uhr m_uhr;
    QTimeZone m_zone;
    Kontodrucker* m_drucker = nullptr;
    BankDirectory m_verzeichnis;
    Umsatzlistensignale m_listensignale;
    QSet<QString> m_keine;
    QSet<Umsatzkennung> m_keineNeuen;
    std::optional<QString> m_offen;

    QList<BankAccount> m_konten;
    QList<Category> m_kategorien;
    PostingFilter m_filter;
    qsizetype m_gesammelt = 0;

    // The category's postings in listing order (newest first; the same moment keeps account
    // order, then stored order), with their accounts and days.
    std::shared_ptr<const Umsatzfilter> m_umsatzfilter;
    QList<qsizetype> m_konto; // per posting: its account in m_konten
    QList<qint64> m_tag; // per posting: its day in the zone, as a Julian day

    struct Zwischenstand
    {
        std::shared_ptr<const Umsatzfilter> quelle;
        PostingFilter filter;
        QDate tag;
        Ergebnis ergebnis;
        QList<std::pair<QString, Decimal>> summen;
    };
    mutable std::optional<Zwischenstand> m_zwischenstand;
    const Zwischenstand& stand() const;
};

} // namespace pq
